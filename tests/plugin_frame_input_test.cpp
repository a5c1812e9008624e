// Frames a host may send that the effect must refuse: each answers FF_FAIL, draws nothing and
// leaves the GL state as it found it. A good frame afterwards draws as usual.
#include "FrameStateExpectation.h"
#include "GlTextures.h"
#include "PluginFixture.h"
#include "params/ParamTable.h"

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

    bool Frame(FFGLTextureStruct texture)
    {
        FFGLTextureStruct* textures[] = {&texture};
        ProcessOpenGLStruct frame{1, textures, target.Framebuffer()};
        return host->ProcessOpenGL(instance, &frame).Succeeded();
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
    FFGLTextureStruct noTexture = input.Struct();
    noTexture.Handle = 0; // names no texture: there is no picture to draw

    FFGLTextureStruct* none[] = {nullptr};
    FFGLTextureStruct* withZeroWidth[] = {&zeroWidth};
    FFGLTextureStruct* withZeroHeight[] = {&zeroHeight};
    FFGLTextureStruct* withNarrowHardware[] = {&narrowHardware};
    FFGLTextureStruct* withNoHardware[] = {&noHardware};
    FFGLTextureStruct* withNoTexture[] = {&noTexture};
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
        {"texture 0", {1, withNoTexture, target.Framebuffer()}},
    };
    while (glGetError() != GL_NO_ERROR)
    {
    }
    const test::FrameState before = test::FrameState::Capture();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ProcessOpenGLStruct frame = c.frame;
        EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Failed());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        EXPECT_EQ(target.ReadRgba8(), Sentinel());
        const test::FrameState after = test::FrameState::Capture();
        EXPECT_TRUE(before == after) << before.DescribeDifferences(after);
    }

    ProcessOpenGLStruct frame{1, withGood, target.Framebuffer()};
    EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
    EXPECT_EQ(target.ReadRgba8(), std::vector<uint8_t>(8 * 6 * 4, 200)) << "neutral defaults copy the input";
}

// Found by the plugMain fuzzer (its input is in fuzz/regressions/gl/). The visible size became the
// size of the detection textures: a picture described as 8 x 1e9 made llvmpipe smash its stack in
// glTexImage2D. No texture can be larger than GL_MAX_TEXTURE_SIZE, so
// such a frame is refused, with content detection on or off, and the host's state is untouched.
TEST_F(FrameInput, PictureLargerThanTheLargestTextureIsRefused)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const auto limit = static_cast<uint32_t>(maxSize);
    const std::vector<uint8_t> sentinel = Sentinel();

    struct Case
    {
        const char* what;
        uint32_t width, height;
    };
    const Case cases[] = {
        {"height 1e9 (the fuzzer's input)", 8, 1000000000},
        {"one past the largest width", limit + 1, 6},
        {"one past the largest height", 8, limit + 1},
        {"width 2^31 - 1", 0x7FFFFFFF, 6},
        {"width 2^32 - 1", 0xFFFFFFFF, 6},
    };
    for (const float fit : {1.0f, 0.0f})
    {
        ASSERT_TRUE(host->SetParameter(instance, kFitToContent, fit).Succeeded());
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.what << ", fit to content " << fit);
            FFGLTextureStruct texture = input.Struct();
            texture.Width = texture.HardwareWidth = c.width;
            texture.Height = texture.HardwareHeight = c.height;
            const test::FrameState before = test::FrameState::Capture();
            EXPECT_FALSE(Frame(texture));
            const test::FrameState after = test::FrameState::Capture();
            EXPECT_TRUE(before == after) << before.DescribeDifferences(after);
            EXPECT_EQ(target.ReadRgba8(), sentinel);
        }
    }

    // The largest size is still drawn, with detection, and so is the real picture afterwards.
    ASSERT_TRUE(host->SetParameter(instance, kFitToContent, 1.0f).Succeeded());
    FFGLTextureStruct largest = input.Struct();
    largest.Width = largest.HardwareWidth = limit;
    EXPECT_TRUE(Frame(largest));
    EXPECT_TRUE(Frame(input.Struct()));
    EXPECT_NE(target.ReadRgba8(), sentinel);
}
