// A host that enters a frame with unusual GL state of its own: blending and scissor on, a viewport
// offset inside a larger target, different framebuffers for drawing and reading, its own textures
// on units 0 and 1, unit 3 active, its own program, vertex array and array buffer bound. Afterwards
// framebuffers, viewport, blend and scissor are exactly as before; program, active unit, the 2D
// textures of units 0 and 1 and the vertex array are reset to 0 / GL_TEXTURE0. The picture lands in
// the host's viewport, blended when the host blends, replacing every pixel when it does not.
//
// The state the effect's own draws depend on (culling, polygon mode, sampler objects, the colour
// mask inside detection, ...) is set up by the effect whatever the host left: each case draws the
// picture a plain host gets, with only the channels the host masked keeping what it had there.
#include "FrameScene.h"
#include "FrameStateExpectation.h"
#include "HostProgram.h"
#include "PluginFixture.h"
#include "ScopedGlObject.h"

#include <cctype>
#include <cmath>
#include <string>

using namespace lumivale;
using namespace lumivale::host;
using namespace lumivale::test;

namespace
{
constexpr uint32_t kTargetW = 96, kTargetH = 72;
constexpr GLint kViewX = 16, kViewY = 12;
constexpr uint32_t kW = 64, kH = 48; // the viewport and the picture
const uint8_t kBackground[4] = {51, 102, 153, 255};

// Fixture parameter: "Fit To Content" on (detection runs and must put the host's state back) or off.
class HostState : public PluginFixture, public testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        target = RenderTarget::Create(kTargetW, kTargetH);
        readTarget = RenderTarget::Create(8, 8);
        const std::vector<uint8_t> grey(4 * 4 * 4, 90);
        hostTexture0 = InputTexture::Create(4, 4, 4, 4, grey.data());
        hostTexture1 = InputTexture::Create(4, 4, 4, 4, grey.data());
        input = VariedPicture(kW, kH, false);
        inputTexture = MakeInput(input);

        hostProgram = CreateHostProgram();
        ASSERT_TRUE(hostProgram) << "the host's own program did not link";
        hostVertexArray = ffglex::GLVertexArray::Create();
        hostBuffer = ffglex::GLBuffer::Create();

        instance = Instantiate(kW, kH);
        SetParameters(*host, instance, {{kFitToContent, GetParam() ? 1.0f : 0.0f}});
    }

    void TearDown() override
    {
        // Back to a plain context for the next test in this executable.
        ResetFrameStateToDefaults();
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBlendFunc(GL_ONE, GL_ZERO);
        glUseProgram(0);
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0})
        {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        hostProgram.Delete();
        hostVertexArray.Delete();
        hostBuffer.Delete();
        PluginFixture::TearDown();
    }

    // The state the host enters the frame with; the target is first filled with the background.
    void EnterAsHost(bool blend)
    {
        target.Clear(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, readTarget.Framebuffer());
        glViewport(kViewX, kViewY, kW, kH);
        if (blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, kTargetW, kTargetH); // the whole target, so the picture stays checkable
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, hostTexture0.Handle());
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, hostTexture1.Handle());
        glActiveTexture(GL_TEXTURE3);
        glUseProgram(hostProgram.Name());
        glBindVertexArray(hostVertexArray.Name());
        glBindBuffer(GL_ARRAY_BUFFER, hostBuffer.Name());
    }

    // Runs one frame from the host's state and checks the state it leaves.
    void RunFrameAndCheckState()
    {
        while (glGetError() != GL_NO_ERROR)
        {
        }
        const FrameState before = FrameState::Capture();
        ffgl::FFGLTextureStruct texture = inputTexture.Struct();
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
        ASSERT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const FrameState after = FrameState::Capture();
        const FrameState expected = ExpectedAfterFrame(before);
        EXPECT_TRUE(after == expected) << after.DescribeDifferences(expected);
        EXPECT_NE(before.Value(GL_TEXTURE_BINDING_2D, 1), "0")
            << "the host's unit 1 texture was not in place";
    }

    // Background outside the viewport (exact); inside, the input pixel as blend() combines it with the
    // background, to within tolerance codes.
    ExpectedPicture Expect(double (*blend)(double source, double sourceAlpha, double background),
                           uint8_t tolerance) const
    {
        ExpectedPicture expected = ExpectedPicture::WithTolerance(Picture::Blank(kTargetW, kTargetH), 0);
        for (uint32_t y = 0; y < kTargetH; ++y)
            for (uint32_t x = 0; x < kTargetW; ++x)
            {
                uint8_t* e = expected.picture.At(x, y);
                std::copy(kBackground, kBackground + 4, e);
                const bool inside =
                    x >= uint32_t(kViewX) && x < kViewX + kW && y >= uint32_t(kViewY) && y < kViewY + kH;
                if (!inside)
                    continue;
                const uint8_t* s = input.At(x - kViewX, y - kViewY);
                for (int c = 0; c < 4; ++c)
                    e[c] = static_cast<uint8_t>(std::lround(blend(s[c], s[3] / 255.0, kBackground[c])));
                expected.tolerance[static_cast<size_t>(y) * kTargetW + x] = tolerance;
            }
        return expected;
    }

    RenderTarget target, readTarget;
    InputTexture hostTexture0, hostTexture1, inputTexture;
    Picture input;
    ffglex::GLProgram hostProgram;
    ffglex::GLVertexArray hostVertexArray;
    ffglex::GLBuffer hostBuffer;
    void* instance = nullptr;
};
} // namespace

TEST_P(HostState, BlendingOnIsKeptAndTheOutputBlended)
{
    EnterAsHost(true);
    RunFrameAndCheckState();
    // Neutral settings draw the input unchanged (premultiplied, straight from the texture); the host's
    // SRC_ALPHA, ONE_MINUS_SRC_ALPHA then gives source x alpha + background x (1 - alpha) in every
    // channel. Tolerance +-1 code for the blender's 8-bit arithmetic; exact outside the viewport.
    const Picture output{kTargetW, kTargetH, target.ReadRgba8()};
    EXPECT_TRUE(PictureMatches(
        "blend_on", output, Expect([](double s, double a, double b) { return s * a + b * (1.0 - a); }, 1)));
    // One value spelled out: the picture's pixel (0, 0) has alpha 40 and red 0 over red 51.
    EXPECT_NEAR(output.At(kViewX, kViewY)[0], 51.0 * (1.0 - 40.0 / 255.0), 1.0);
}

TEST_P(HostState, BlendingOffReplacesEveryPixelOfTheViewport)
{
    EnterAsHost(false);
    RunFrameAndCheckState();
    // Tolerance 0: every pixel of the viewport is the input's, the rest is the background.
    const Picture output{kTargetW, kTargetH, target.ReadRgba8()};
    EXPECT_TRUE(PictureMatches("blend_off", output, Expect([](double s, double, double) { return s; }, 0)));
}

// Host state that once broke the picture, measured with "Fit To Content" on and off: culling gave
// nothing, a sampler object with a mipmap filter an empty input and bounds, polygon mode lines, and a
// colour mask (alpha or red off) made detection measure the wrong rectangle. With it the other state
// a full-viewport quad depends on. The input has transparent margins and the feather is wide, so a
// wrongly measured rectangle moves the ramp and shows; each case has a new instance, whose first
// measurement it is. The host's target has depth and stencil buffers, so those tests can fail.
TEST_P(HostState, StateTheDrawsDependOnIsTheEffectsOwn)
{
    const Picture block = BlockPicture(kW, kH, 10, 8, 41, 37);
    const InputTexture blockTexture = MakeInput(block);
    const std::initializer_list<std::pair<ParamIndex, float>> settings = {
        {kFitToContent, GetParam() ? 1.0f : 0.0f}, {kFeather, 0.4f}};
    void* clean = Instantiate(kW, kH);
    SetParameters(*host, clean, settings);
    const auto depthStencil = ScopedGlObject<ffglex::GLRenderbuffer>::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil.Name());
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kTargetW, kTargetH);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil.Name());
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    // The clean picture: a plain host with the same viewport, so the dither is the same.
    const RenderTarget reference = RenderTarget::Create(kTargetW, kTargetH);
    reference.Clear(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, reference.Framebuffer());
    glViewport(kViewX, kViewY, kW, kH);
    {
        ffgl::FFGLTextureStruct texture = blockTexture.Struct();
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, reference.Framebuffer()};
        ASSERT_TRUE(host->ProcessOpenGL(clean, &frame).Succeeded());
    }
    const Picture cleanPicture{kTargetW, kTargetH, reference.ReadRgba8()};

    const auto mipmapSampler = ScopedGlObject<ffglex::GLSampler>::Create();
    glSamplerParameteri(mipmapSampler.Name(), GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    struct Case
    {
        const char* name;
        void (*enter)(GLuint sampler);
        bool colourMask[4];
    };
    const Case cases[] = {
        {"back faces culled, counter-clockwise front",
         [](GLuint)
         {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_BACK);
             glFrontFace(GL_CCW);
         },
         {true, true, true, true}},
        {"front faces culled, clockwise front",
         [](GLuint)
         {
             glEnable(GL_CULL_FACE);
             glCullFace(GL_FRONT);
             glFrontFace(GL_CW);
         },
         {true, true, true, true}},
        {"sampler with a mipmap filter on units 0 and 1",
         [](GLuint sampler)
         {
             glBindSampler(0, sampler);
             glBindSampler(1, sampler);
         },
         {true, true, true, true}},
        {"polygon mode lines",
         [](GLuint) { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
         {true, true, true, true}},
        {"colour writes without alpha",
         [](GLuint) { glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_FALSE); },
         {true, true, true, false}},
        {"colour writes without red",
         [](GLuint) { glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE); },
         {false, true, true, true}},
        {"rasterizer discard", [](GLuint) { glEnable(GL_RASTERIZER_DISCARD); }, {true, true, true, true}},
        {"logic op XOR",
         [](GLuint)
         {
             glEnable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_XOR);
         },
         {true, true, true, true}},
        {"depth and stencil tests that never pass",
         [](GLuint)
         {
             glEnable(GL_DEPTH_TEST);
             glDepthFunc(GL_NEVER);
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_NEVER, 0, 0xFF);
         },
         {true, true, true, true}},
        {"clip distances 0 and 7 enabled",
         [](GLuint)
         {
             glEnable(GL_CLIP_DISTANCE0);
             glEnable(GL_CLIP_DISTANCE0 + 7);
         },
         {true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        void* fresh = Instantiate(kW, kH);
        SetParameters(*host, fresh, settings);
        EnterAsHost(false);
        ffgl::FFGLTextureStruct texture = blockTexture.Struct();
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
        c.enter(mipmapSampler.Name());
        while (glGetError() != GL_NO_ERROR)
        {
        }
        const FrameState before = FrameState::Capture();
        ASSERT_TRUE(host->ProcessOpenGL(fresh, &frame).Succeeded());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        const FrameState after = FrameState::Capture();
        Deinstantiate(fresh);
        EXPECT_TRUE(after == ExpectedAfterFrame(before))
            << after.DescribeDifferences(ExpectedAfterFrame(before));
        ResetFrameStateToDefaults();

        // The clean picture in the viewport, but the background in every channel the host masked.
        ExpectedPicture expected = ExpectedPicture::WithTolerance(cleanPicture, 0);
        for (uint32_t y = 0; y < kTargetH; ++y)
            for (uint32_t x = 0; x < kTargetW; ++x)
                for (int ch = 0; ch < 4; ++ch)
                    if (!c.colourMask[ch])
                        expected.picture.At(x, y)[ch] = kBackground[ch];
        std::string scene = c.name;
        for (char& ch : scene)
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        EXPECT_TRUE(PictureMatches(scene, Picture{kTargetW, kTargetH, target.ReadRgba8()}, expected));
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// A host that uses a viewport array and per-draw-buffer blend, scissor and colour-mask switches:
// index 1 differs from index 0 in every one. Detection changes and restores index 0 only, so
// nothing comes back flattened into index 0's values.
TEST_P(HostState, IndexedStateOfOtherIndicesIsLeftAlone)
{
    EnterAsHost(false);
    glViewportIndexedf(1, 5.0f, 6.0f, 7.0f, 8.0f);
    glScissorIndexed(1, 2, 3, 4, 5);
    glDisablei(GL_BLEND, 0);
    glEnablei(GL_BLEND, 1);
    glEnablei(GL_SCISSOR_TEST, 0);
    glDisablei(GL_SCISSOR_TEST, 1);
    glColorMaski(1, GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    const FrameState drawBefore = FrameState::Capture();
    RunFrameAndCheckState();
    const FrameState drawAfter = FrameState::Capture();
    EXPECT_TRUE(drawAfter == ExpectedAfterFrame(drawBefore))
        << drawAfter.DescribeDifferences(ExpectedAfterFrame(drawBefore));
    EXPECT_EQ(drawAfter.Value(GL_VIEWPORT, 1), "5,6,7,8");
    EXPECT_EQ(drawAfter.Value(GL_BLEND, 1), "1");
    EXPECT_EQ(drawAfter.Value(GL_SCISSOR_TEST, 1), "0");
    ResetFrameStateToDefaults();
    // The picture in viewport 0, unblended.
    const Picture output{kTargetW, kTargetH, target.ReadRgba8()};
    EXPECT_TRUE(PictureMatches("indexed", output, Expect([](double s, double, double) { return s; }, 0)));
}

// A multisampled host framebuffer with the coverage switches on: alpha to coverage would turn the
// mask's alpha into a share of samples, alpha to one would make the picture opaque, and a sample
// coverage of 0 or a sample mask of 0 would drop every sample. Resolved, the picture is the one a
// plain host gets on the same framebuffer.
TEST_P(HostState, MultisampleCoverageSwitchesDoNotReachThePicture)
{
    const Picture block = BlockPicture(kW, kH, 10, 8, 41, 37);
    const InputTexture blockTexture = MakeInput(block);
    void* clean = Instantiate(kW, kH);
    for (void* which : {instance, clean})
        SetParameters(*host, which, {{kFitToContent, GetParam() ? 1.0f : 0.0f}, {kFeather, 0.4f}});

    const auto renderbuffer = ScopedGlObject<ffglex::GLRenderbuffer>::Create();
    const auto framebuffer = ScopedGlObject<ffglex::GLFramebuffer>::Create();
    glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer.Name());
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kW, kH);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, renderbuffer.Name());
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    const RenderTarget resolved = RenderTarget::Create(kW, kH);

    // One frame into the multisampled framebuffer, resolved into a plain target and read back.
    const auto frameOn = [&](void* which, bool switchesOn)
    {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
        glViewport(0, 0, kW, kH);
        glClearColor(kBackground[0] / 255.0f, kBackground[1] / 255.0f, kBackground[2] / 255.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        if (switchesOn)
        {
            for (GLenum cap :
                 {GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_COVERAGE, GL_SAMPLE_MASK})
                glEnable(cap);
            glSampleCoverage(0.0f, GL_FALSE);
            glSampleMaski(0, 0);
        }
        const FrameState drawBefore = FrameState::Capture();
        ffgl::FFGLTextureStruct texture = blockTexture.Struct();
        ffgl::FFGLTextureStruct* inputs[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, inputs, framebuffer.Name()};
        EXPECT_TRUE(host->ProcessOpenGL(which, &frame).Succeeded());
        const FrameState drawAfter = FrameState::Capture();
        EXPECT_TRUE(drawAfter == ExpectedAfterFrame(drawBefore))
            << drawAfter.DescribeDifferences(ExpectedAfterFrame(drawBefore));
        ResetFrameStateToDefaults();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Name());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved.Framebuffer());
        glBlitFramebuffer(0, 0, kW, kH, 0, 0, kW, kH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return Picture{kW, kH, resolved.ReadRgba8()};
    };
    const Picture expected = frameOn(clean, false);
    const Picture actual = frameOn(instance, true);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(PictureMatches("multisampled", actual, ExpectedPicture::WithTolerance(expected, 0)));
}

INSTANTIATE_TEST_SUITE_P(FitToContent, HostState, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "on" : "off"; });
