// Inputs the plugMain fuzzer (fuzz/) found to break the plug-in, replayed through the built plug-in
// as a host would send them. The raw reproducers live in fuzz/regressions/.
#include "GlState.h"
#include "GlTextures.h"
#include "PluginFixture.h"

#include "plugin/ParamTable.h"

#include <GL/glew.h>

using namespace lumivale;
using namespace lumivale::host;
using namespace ffgl;

namespace
{
class FuzzRegressions : public test::PluginFixture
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

// The visible size became the size of the detection textures: a picture described as 8 x 1e9 made
// llvmpipe smash its stack in glTexImage2D. No texture can be larger than GL_MAX_TEXTURE_SIZE, so
// such a frame is refused, with content detection on or off, and the host's state is untouched.
TEST_F(FuzzRegressions, PictureLargerThanTheLargestTextureIsRefused)
{
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    ASSERT_GT(maxSize, 0);
    const auto limit = static_cast<uint32_t>(maxSize);
    const std::vector<uint8_t> sentinel = target.ReadRgba8();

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
            const GlState before = GlState::Capture();
            EXPECT_FALSE(Frame(texture));
            const GlState after = GlState::Capture();
            EXPECT_EQ(before, after) << before.DescribeDifferences(after);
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
