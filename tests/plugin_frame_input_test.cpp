// Frames a host may send that the effect must refuse: each answers FF_FAIL, draws nothing and
// leaves the GL state as it found it. A good frame afterwards draws as usual.
#include "GlState.h"
#include "GlTextures.h"
#include "PluginFixture.h"

#include <GL/glew.h>

using namespace lumivale;
using namespace lumivale::host;
using namespace ffgl;

namespace
{
class FrameInput : public test::PluginFixture
{
protected:
    void SetUp() override
    {
        test::PluginFixture::SetUp();
        target = RenderTarget::Create(8, 6);
        std::vector<uint8_t> pixels(8 * 6 * 4, 200);
        input = InputTexture::Create(8, 6, 8, 6, pixels.data(), TextureFilter::Nearest);
        instance = Instantiate(8, 6);
        target.Bind();
        target.Clear(0.0f, 0.0f, 1.0f, 1.0f); // a sentinel no frame of the effect would draw
    }

    std::vector<uint8_t> Sentinel() const
    {
        std::vector<uint8_t> pixels(8 * 6 * 4, 0);
        for (size_t i = 0; i < pixels.size(); i += 4)
            pixels[i + 2] = pixels[i + 3] = 255;
        return pixels;
    }

    RenderTarget target;
    InputTexture input;
    void* instance = nullptr;
};
} // namespace

TEST_F(FrameInput, UnusableFramesFailAndDrawNothing)
{
    FFGLTextureStruct zeroWidth = input.Struct();
    zeroWidth.Width = 0;
    FFGLTextureStruct zeroHeight = input.Struct();
    zeroHeight.Height = 0;
    FFGLTextureStruct narrowHardware = input.Struct();
    narrowHardware.HardwareWidth = 7;
    FFGLTextureStruct noHardware = input.Struct();
    noHardware.HardwareHeight = 0;

    FFGLTextureStruct* none[] = {nullptr};
    FFGLTextureStruct* withZeroWidth[] = {&zeroWidth};
    FFGLTextureStruct* withZeroHeight[] = {&zeroHeight};
    FFGLTextureStruct* withNarrowHardware[] = {&narrowHardware};
    FFGLTextureStruct* withNoHardware[] = {&noHardware};
    FFGLTextureStruct good = input.Struct();
    FFGLTextureStruct* withGood[] = {&good};

    struct Case
    {
        const char* what;
        ProcessOpenGLStruct frame;
    };
    const Case cases[] = {
        {"no input textures", {0, withGood, target.Framebuffer()}},
        {"null texture array", {1, nullptr, target.Framebuffer()}},
        {"null first texture", {1, none, target.Framebuffer()}},
        {"zero width", {1, withZeroWidth, target.Framebuffer()}},
        {"zero height", {1, withZeroHeight, target.Framebuffer()}},
        {"hardware narrower than the picture", {1, withNarrowHardware, target.Framebuffer()}},
        {"zero hardware height", {1, withNoHardware, target.Framebuffer()}},
    };
    const GlState before = GlState::Capture();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProcessOpenGLStruct frame = c.frame;
        EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Failed());
        EXPECT_EQ(target.ReadRgba8(), Sentinel());
        const GlState after = GlState::Capture();
        EXPECT_EQ(before, after) << before.DescribeDifferences(after);
    }

    ProcessOpenGLStruct frame{1, withGood, target.Framebuffer()};
    EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
    EXPECT_EQ(target.ReadRgba8(), std::vector<uint8_t>(8 * 6 * 4, 200)) << "neutral defaults copy the input";
}
