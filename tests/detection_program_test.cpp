// Content detection through MaskRenderer::DetectContent: the rectangle left in the bounds texture for
// known inputs (strided sampling, the 8-bit threshold, padding, tiny and empty pictures), and the
// host state a run must leave behind.
#include "FrameStateExpectation.h"
#include "GlTextures.h"
#include "render/MaskRenderer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

using namespace lumivale;
using namespace lumivale::host;
using lumivale::test::ExpectedAfterFrame;
using lumivale::test::FrameState;

namespace
{
using Bounds = std::array<float, 4>; // minX, minY, maxX, maxY

// A rectangle of texels with one alpha code (colour equal to alpha: premultiplied grey).
struct Patch
{
    uint32_t x, y, width, height;
    uint8_t alpha;
};

struct Picture
{
    uint32_t width, height;                 // visible
    uint32_t hardwareWidth, hardwareHeight; // of the GL texture
    uint8_t background;                     // alpha code of the visible area outside the patches
    std::vector<Patch> patches;
    bool opaquePadding; // the hardware texels outside the visible area
};

// An RGBA8 texture of the hardware size, described to the renderer with the visible size only.
InputTexture MakeTexture(const Picture& p, ffgl::FFGLTextureStruct& description)
{
    std::vector<uint8_t> texels(static_cast<size_t>(p.hardwareWidth) * p.hardwareHeight * 4,
                                p.opaquePadding ? 255 : 0);
    const auto fill = [&](uint32_t x, uint32_t y, uint8_t alpha)
    {
        for (int c = 0; c < 4; ++c)
            texels[(static_cast<size_t>(y) * p.hardwareWidth + x) * 4 + static_cast<size_t>(c)] = alpha;
    };
    for (uint32_t y = 0; y < p.height; ++y)
        for (uint32_t x = 0; x < p.width; ++x)
            fill(x, y, p.background);
    for (const Patch& patch : p.patches)
        for (uint32_t y = patch.y; y < patch.y + patch.height; ++y)
            for (uint32_t x = patch.x; x < patch.x + patch.width; ++x)
                fill(x, y, patch.alpha);
    InputTexture texture = InputTexture::Create(p.hardwareWidth, p.hardwareHeight, p.hardwareWidth,
                                                p.hardwareHeight, texels.data(), TextureFilter::Nearest);
    description = texture.Struct();
    description.Width = p.width;
    description.Height = p.height;
    return texture;
}

class Detection : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(renderer.CreateGLResources()); }
    void TearDown() override { renderer.ReleaseGLResources(); }

    // A value no run writes, so a run that leaves the texel alone cannot pass for a right answer.
    void PoisonBounds()
    {
        const float poison[4] = {-7.0f, -7.0f, -7.0f, -7.0f};
        glBindTexture(GL_TEXTURE_2D, renderer.BoundsTexture());
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_FLOAT, poison);
        glBindTexture(GL_TEXTURE_2D, 0);
    }

    Bounds ReadBounds()
    {
        Bounds texel{};
        glBindTexture(GL_TEXTURE_2D, renderer.BoundsTexture());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_FLOAT, texel.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        return texel;
    }

    Bounds Detect(const Picture& picture)
    {
        ffgl::FFGLTextureStruct description{};
        const InputTexture input = MakeTexture(picture, description);
        PoisonBounds();
        renderer.DetectContent(renderer.OpenFrame(), description);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        return ReadBounds();
    }

    MaskRenderer renderer;
};
} // namespace

TEST_F(Detection, FindsTheRectangleThatHoldsPicture)
{
    struct Case
    {
        const char* name;
        Picture picture;
        Bounds expected;
    };
    // Steps: 1280 wide -> every 3rd column in the row pass; 720 high -> every 2nd row in the column
    // pass; 1080 high -> every 3rd row. The last row and column are always looked at.
    const Case cases[] = {
        {"opaque 400 x 300 block at (100, 50)",
         {1280, 720, 1280, 720, 0, {{100, 50, 400, 300, 255}}, false},
         {100, 50, 499, 349}},
        {"single pixels on the left edge and the right edge, step 1",
         {64, 48, 64, 48, 0, {{0, 10, 1, 1, 255}, {63, 40, 1, 1, 255}}, false},
         {0, 10, 63, 40}},
        {"alpha code 5 everywhere is no content", {1280, 720, 1280, 720, 5, {}, false}, {0, 0, 1279, 719}},
        {"one pixel of code 6 at a position both passes sample",
         {1280, 720, 1280, 720, 5, {{300, 200, 1, 1, 6}}, false},
         {300, 200, 300, 200}},
        {"one pixel of code 6 in a column the row pass skips",
         {1280, 720, 1280, 720, 5, {{301, 200, 1, 1, 6}}, false},
         {0, 0, 1279, 719}},
        {"1080 rows: opaque pixel in row 1, which the column pass skips",
         {400, 1080, 400, 1080, 0, {{123, 1, 1, 1, 255}}, false},
         {0, 0, 399, 1079}},
        {"1080 rows: opaque pixel in the top row, always sampled",
         {400, 1080, 400, 1080, 0, {{123, 1079, 1, 1, 255}}, false},
         {123, 1079, 123, 1079}},
        {"fully transparent 1920 x 1080", {1920, 1080, 1920, 1080, 0, {}, false}, {0, 0, 1919, 1079}},
        {"1 x 1 without content", {1, 1, 1, 1, 0, {}, false}, {0, 0, 0, 0}},
        {"1 x 1 with content", {1, 1, 1, 1, 255, {}, false}, {0, 0, 0, 0}},
        {"opaque hardware padding beside a smaller picture does not count",
         {100, 60, 128, 64, 0, {{20, 10, 20, 20, 255}}, true},
         {20, 10, 39, 29}},
        {"opaque hardware padding around an empty picture", {100, 60, 128, 64, 0, {}, true}, {0, 0, 99, 59}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Bounds got = Detect(c.picture);
        EXPECT_EQ(got, c.expected) << "got (" << got[0] << ", " << got[1] << ", " << got[2] << ", " << got[3]
                                   << ")";
    }
}

TEST_F(Detection, RestoresTheHostStateAndUnbindsItsOwn)
{
    // Two different framebuffers for drawing and reading, an off-centre viewport and scissor box, an
    // unusual blend function, textures on units 0 and 1, unit 1 active and a program in use.
    const RenderTarget drawTarget = RenderTarget::Create(40, 30);
    const RenderTarget readTarget = RenderTarget::Create(40, 30);
    ffgl::FFGLTextureStruct description{};
    const InputTexture input = MakeTexture({64, 48, 64, 48, 0, {{5, 6, 7, 8, 255}}, false}, description);
    const InputTexture unit0Texture = InputTexture::Create(2, 2, 2, 2, nullptr);
    const InputTexture unit1Texture = InputTexture::Create(2, 2, 2, 2, nullptr);

    struct Case
    {
        bool blend, scissor;
    };
    for (const Case c : {Case{true, true}, Case{false, false}, Case{true, false}, Case{false, true}})
    {
        SCOPED_TRACE(testing::Message() << "blend " << c.blend << ", scissor " << c.scissor);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawTarget.Framebuffer());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readTarget.Framebuffer());
        glViewport(3, 5, 17, 11);
        glScissor(1, 2, 9, 7);
        c.blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
        c.scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
        glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_DST_ALPHA);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, unit0Texture.Handle());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, unit1Texture.Handle());
        glUseProgram(renderer.MaskShader().GetGLID());
        const FrameState before = FrameState::Capture();

        PoisonBounds(); // binds and unbinds on unit 1, the active one
        glBindTexture(GL_TEXTURE_2D, unit1Texture.Handle());
        renderer.DetectContent(renderer.OpenFrame(), description);
        const FrameState after = FrameState::Capture();

        // Framebuffers, viewport, blend and scissor come back exactly; program, unit and the two
        // units' textures are reset to 0 / GL_TEXTURE0 rather than restored.
        const FrameState expected = ExpectedAfterFrame(before);
        EXPECT_TRUE(after == expected) << after.DescribeDifferences(expected);
        EXPECT_EQ(ReadBounds(), (Bounds{5, 6, 11, 13})) << "measured while the host state was unusual";
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glBlendFunc(GL_ONE, GL_ZERO);
}
