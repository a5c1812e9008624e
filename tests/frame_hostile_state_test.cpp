// Frames entered with hostile GL state drawn at random, many frames in a row: blending with unusual
// factors, equations and a constant colour; a scissor box; a depth test that passes, with or without
// depth writes; a viewport offset; a separate read framebuffer; the host's textures on units 0 to 3
// and another unit active; a program, a vertex array with an element buffer, an array buffer, a
// uniform buffer and a small pixel-unpack buffer bound; odd unpack alignments; a GL error pending.
// "Fit To Content" goes on and off and the input size changes now and then, so the detection
// textures are made again under that state.
//
// After every frame: each piece of state is what the effect promises (restored, or reset to 0 /
// GL_TEXTURE0), a pending error is still pending and no new one was raised, and the target holds the
// effect's clean picture combined with the background by the host's blend state, inside viewport and
// scissor box only, the background exactly everywhere else.
//
// Left out of the mix: state the effect never touches but that its own detection and mask draws
// depend on. A colour write mask without alpha or red, face culling of back faces (the quad winds
// clockwise) and a host sampler object on unit 0 or 1 each give a wrong picture, so they are not
// hostile state the effect copes with.
//
// The draws are seeded: LUMIVALE_HOSTILE_SEED picks another seed, LUMIVALE_HOSTILE_FRAMES another
// number of frames (a long run). The seed in use is printed, so a failure can be replayed.
#include "FrameScene.h"
#include "GlState.h"
#include "HostProgram.h"
#include "PluginFixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <random>
#include <sstream>
#include <string>

using namespace lumivale;
using namespace lumivale::host;
using namespace lumivale::test;

namespace
{
constexpr uint32_t kTargetW = 112, kTargetH = 84;
constexpr uint32_t kDefaultSeed = 20240611;
constexpr uint32_t kDefaultFrames = 600;
// Under blending the expected value is computed in double from the 8-bit clean picture; the
// blender works on the unquantised colour in 8-bit fixed point, so one code either way.
constexpr uint8_t kBlendCodes = 1;
// Smaller than any profile texture's data, so a glTexImage2D that took "no data" as an offset into
// it would fail.
constexpr GLsizeiptr kUnpackBufferBytes = 4;

uint32_t EnvNumber(const char* name, uint32_t fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? static_cast<uint32_t>(std::strtoul(text, nullptr, 0))
                                            : fallback;
}

// Deterministic on every platform: mt19937's sequence is fixed by the standard, the reductions here
// are our own.
class Draw
{
public:
    explicit Draw(uint32_t seed) : engine(seed) {}
    uint32_t Below(uint32_t n) { return static_cast<uint32_t>(engine() % n); }
    bool Chance(uint32_t percent) { return Below(100) < percent; }
    template <typename T, size_t N> T From(const std::array<T, N>& choices) { return choices[Below(N)]; }
    float Code() { return static_cast<float>(Below(256)) / 255.0f; } // a value a target holds exactly

private:
    std::mt19937 engine;
};

// The driver compiles a variant of a program for every blend and depth state it is drawn under, so
// the frames draw from a fixed list of states rather than from every combination: among them every
// blend factor (the constant ones with a random glBlendColor), every equation for colour and alpha,
// and depth tests that pass (the quad lies at depth 0.5) with writes on and off.
struct BlendState
{
    GLenum factors[4]; // source and destination colour, source and destination alpha
    GLenum equations[2];
};
const std::array<BlendState, 11> kBlendStates = {{
    {{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA}, {GL_FUNC_ADD, GL_FUNC_ADD}},
    {{GL_CONSTANT_COLOR, GL_ONE_MINUS_CONSTANT_COLOR, GL_CONSTANT_ALPHA, GL_ONE_MINUS_CONSTANT_ALPHA},
     {GL_FUNC_ADD, GL_FUNC_SUBTRACT}},
    {{GL_DST_COLOR, GL_ZERO, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA}, {GL_FUNC_ADD, GL_FUNC_REVERSE_SUBTRACT}},
    {{GL_ONE, GL_ONE, GL_ONE, GL_ONE}, {GL_FUNC_SUBTRACT, GL_FUNC_ADD}},
    {{GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR, GL_SRC_ALPHA_SATURATE, GL_DST_ALPHA},
     {GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD}},
    {{GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_COLOR, GL_ZERO, GL_ONE}, {GL_FUNC_ADD, GL_MAX}},
    {{GL_ONE_MINUS_CONSTANT_ALPHA, GL_ONE, GL_ONE, GL_ZERO}, {GL_MIN, GL_MIN}},
    {{GL_ONE, GL_ZERO, GL_ZERO, GL_ONE}, {GL_MAX, GL_MIN}},
    {{GL_ONE_MINUS_DST_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_CONSTANT_COLOR},
     {GL_FUNC_SUBTRACT, GL_FUNC_REVERSE_SUBTRACT}},
    {{GL_CONSTANT_ALPHA, GL_ONE_MINUS_DST_COLOR, GL_SRC_COLOR, GL_ONE_MINUS_DST_ALPHA},
     {GL_FUNC_ADD, GL_MAX}},
    {{GL_ZERO, GL_ONE_MINUS_CONSTANT_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_CONSTANT_COLOR},
     {GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_SUBTRACT}},
}};

// A depth function, the value the depth buffer is cleared to so that the quad passes, and writes.
struct DepthState
{
    GLenum function;
    double clear;
    bool writes;
};
const std::array<DepthState, 3> kDepthStates = {
    {{GL_LESS, 1.0, true}, {GL_ALWAYS, 0.25, false}, {GL_GREATER, 0.0, true}}};

const std::array<GLenum, 3> kPendingErrors = {GL_INVALID_ENUM, GL_INVALID_VALUE, GL_INVALID_OPERATION};

// One call that leaves exactly this error pending and changes no state.
void RaiseError(GLenum error)
{
    GLint ignored = 0;
    switch (error)
    {
    case GL_INVALID_ENUM:
        glGetIntegerv(0, &ignored);
        break;
    case GL_INVALID_VALUE:
        glLineWidth(-1.0f);
        break;
    default:
        glEndQuery(GL_SAMPLES_PASSED); // no query active
        break;
    }
}

// One blend factor of OpenGL's table for channel c (0..3) of source s, destination d, constant k.
double Factor(GLenum factor, const double s[4], const double d[4], const double k[4], int c)
{
    switch (factor)
    {
    case GL_ZERO:
        return 0;
    case GL_ONE:
        return 1;
    case GL_SRC_COLOR:
        return s[c];
    case GL_ONE_MINUS_SRC_COLOR:
        return 1 - s[c];
    case GL_DST_COLOR:
        return d[c];
    case GL_ONE_MINUS_DST_COLOR:
        return 1 - d[c];
    case GL_SRC_ALPHA:
        return s[3];
    case GL_ONE_MINUS_SRC_ALPHA:
        return 1 - s[3];
    case GL_DST_ALPHA:
        return d[3];
    case GL_ONE_MINUS_DST_ALPHA:
        return 1 - d[3];
    case GL_CONSTANT_COLOR:
        return k[c];
    case GL_ONE_MINUS_CONSTANT_COLOR:
        return 1 - k[c];
    case GL_CONSTANT_ALPHA:
        return k[3];
    case GL_ONE_MINUS_CONSTANT_ALPHA:
        return 1 - k[3];
    default: // GL_SRC_ALPHA_SATURATE
        return c == 3 ? 1 : std::min(s[3], 1 - d[3]);
    }
}

// What the blender writes for source pixel source over destination pixel background.
void Blend(const GlState& state, const uint8_t source[4], const uint8_t background[4], uint8_t out[4])
{
    double s[4], d[4];
    for (int c = 0; c < 4; ++c)
    {
        s[c] = source[c] / 255.0;
        d[c] = background[c] / 255.0;
    }
    const double k[4] = {state.blendColor[0], state.blendColor[1], state.blendColor[2], state.blendColor[3]};
    for (int c = 0; c < 4; ++c)
    {
        const bool colour = c < 3;
        const GLenum equation = colour ? state.blendEquationRgb : state.blendEquationAlpha;
        const double a = s[c] * Factor(colour ? state.blendSrcRgb : state.blendSrcAlpha, s, d, k, c);
        const double b = d[c] * Factor(colour ? state.blendDstRgb : state.blendDstAlpha, s, d, k, c);
        double v = 0;
        switch (equation)
        {
        case GL_FUNC_ADD:
            v = a + b;
            break;
        case GL_FUNC_SUBTRACT:
            v = a - b;
            break;
        case GL_FUNC_REVERSE_SUBTRACT:
            v = b - a;
            break;
        case GL_MIN:
            v = std::min(s[c], d[c]);
            break;
        default: // GL_MAX
            v = std::max(s[c], d[c]);
            break;
        }
        out[c] = static_cast<uint8_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
    }
}

struct Box
{
    int32_t x, y, w, h;
    bool Holds(int32_t px, int32_t py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

// One input the host may hand over: transparent margins around a block (so detection has work), or
// translucent picture everywhere, some in a larger hardware texture.
struct HostInput
{
    InputTexture texture;
    uint32_t width, height;
};

// How often each hostile piece was in a frame, so a run shows what it covered.
struct Coverage
{
    uint32_t frames = 0, fitOn = 0, recreated = 0, recreatedUnderUnpackBuffer = 0, blend = 0, scissor = 0,
             depth = 0, pendingError = 0, otherReadFramebuffer = 0, activeUnitAbove1 = 0, program = 0,
             vertexArray = 0, unpackBuffer = 0, uniformBuffer = 0;

    std::string Describe() const
    {
        std::ostringstream out;
        out << frames << " frames: fit on " << fitOn << ", detection textures re-created " << recreated
            << " (with a pixel-unpack buffer bound " << recreatedUnderUnpackBuffer << "), blend " << blend
            << ", scissor " << scissor << ", depth test " << depth << ", pending error " << pendingError
            << ", other read framebuffer " << otherReadFramebuffer << ", unit above 1 active "
            << activeUnitAbove1 << ", host program " << program << ", host vertex array " << vertexArray
            << ", pixel-unpack buffer " << unpackBuffer << ", uniform buffer " << uniformBuffer;
        return out.str();
    }
};

class HostileState : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        target = RenderTarget::Create(kTargetW, kTargetH);
        reference = RenderTarget::Create(kTargetW, kTargetH);
        readTarget = RenderTarget::Create(8, 8);
        // The host's target has a depth and stencil buffer of its own.
        glGenRenderbuffers(1, &depthBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kTargetW, kTargetH);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
        ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
        glBindFramebuffer(GL_FRAMEBUFFER, 0);

        const std::vector<uint8_t> grey(4 * 4 * 4, 90);
        for (InputTexture& texture : hostTextures)
            texture = InputTexture::Create(4, 4, 4, 4, grey.data());
        AddInput(BlockPicture(64, 48, 10, 8, 41, 37), 64, 48);
        AddInput(VariedPicture(40, 30, false), 40, 30);
        AddInput(BlockPicture(97, 61, 30, 2, 90, 40), 128, 64);
        AddInput(BlockPicture(130, 20, 0, 5, 60, 19), 130, 20);
        AddInput(VariedPicture(1, 1, false), 1, 1);

        hostProgram = CreateHostProgram();
        ASSERT_NE(hostProgram, 0u) << "the host's own program did not link";

        // The host's vertex array holds an element buffer of its own, which must still be there.
        glGenVertexArrays(1, &hostVertexArray);
        GLuint buffers[4] = {};
        glGenBuffers(4, buffers);
        hostArrayBuffer = buffers[0];
        hostElementBuffer = buffers[1];
        hostUniformBuffer = buffers[2];
        hostUnpackBuffer = buffers[3];
        glBindBuffer(GL_ARRAY_BUFFER, hostArrayBuffer);
        glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindVertexArray(hostVertexArray);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hostElementBuffer);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        glBindVertexArray(0);
        glBindBuffer(GL_UNIFORM_BUFFER, hostUniformBuffer);
        glBufferData(GL_UNIFORM_BUFFER, 256, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostUnpackBuffer);
        glBufferData(GL_PIXEL_UNPACK_BUFFER, kUnpackBufferBytes, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setting up the host's objects";
    }

    void TearDown() override
    {
        BackToPlainState();
        glDeleteProgram(hostProgram);
        glDeleteVertexArrays(1, &hostVertexArray);
        const GLuint buffers[4] = {hostArrayBuffer, hostElementBuffer, hostUniformBuffer, hostUnpackBuffer};
        glDeleteBuffers(4, buffers);
        glDeleteRenderbuffers(1, &depthBuffer);
        PluginFixture::TearDown();
    }

    void AddInput(const Picture& picture, uint32_t hardwareW, uint32_t hardwareH)
    {
        inputs.push_back({InputTexture::Create(picture.width, picture.height, hardwareW, hardwareH,
                                               picture.rgba.data(), TextureFilter::Nearest),
                          picture.width, picture.height});
    }

    // Everything a hostile frame may change, back to GL's defaults.
    static void BackToPlainState()
    {
        glDisable(GL_BLEND);
        glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glBlendColor(0, 0, 0, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glUseProgram(0);
        glBindVertexArray(0);
        for (GLenum binding : {GL_ARRAY_BUFFER, GL_UNIFORM_BUFFER, GL_PIXEL_UNPACK_BUFFER})
            glBindBuffer(binding, 0);
        for (GLenum unit = GL_TEXTURE0; unit < GL_TEXTURE0 + 8; ++unit)
        {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, 0);
        }
        glActiveTexture(GL_TEXTURE0);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

    // The same settings on both instances: the one under test and the one drawing the clean picture.
    void SetBoth(void* a, void* b, std::initializer_list<std::pair<ParamIndex, float>> values)
    {
        SetParameters(*host, a, values);
        SetParameters(*host, b, values);
    }

    // A frame as a well-behaved host sends it, into the reference target with the same viewport, so
    // the per-pixel dither (keyed on the window position) is the same as in the hostile frame.
    Picture CleanFrame(void* instance, const ffgl::FFGLTextureStruct& input, const Box& viewport)
    {
        BackToPlainState();
        reference.Clear(0.2f, 0.4f, 0.6f, 0.8f);
        glBindFramebuffer(GL_FRAMEBUFFER, reference.Framebuffer());
        glViewport(viewport.x, viewport.y, viewport.w, viewport.h);
        ffgl::FFGLTextureStruct texture = input;
        ffgl::FFGLTextureStruct* list[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, list, reference.Framebuffer()};
        EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "in a clean frame";
        BackToPlainState();
        return Picture{kTargetW, kTargetH, reference.ReadRgba8()};
    }

    RenderTarget target, reference, readTarget;
    GLuint depthBuffer = 0;
    std::array<InputTexture, 4> hostTextures;
    std::vector<HostInput> inputs;
    GLuint hostProgram = 0, hostVertexArray = 0, hostArrayBuffer = 0, hostElementBuffer = 0,
           hostUniformBuffer = 0, hostUnpackBuffer = 0;
};

// The hostile pieces of one frame, as drawn.
struct HostilePieces
{
    uint8_t background[4];
    Box viewport, scissor;
    bool blend, scissorTest, depthTest, otherRead, program, vertexArray, arrayBuffer, uniformBuffer,
        unpackBuffer;
    BlendState blendState;
    float blendColor[4];
    DepthState depth;
    GLint unpackAlignment;
    GLuint units[4]; // index into hostTextures + 1, 0 = none
    GLenum activeUnit;
    GLenum pendingError; // GL_NO_ERROR = none

    static HostilePieces Drawn(Draw& draw, bool everything)
    {
        HostilePieces p{};
        for (uint8_t& c : p.background)
            c = static_cast<uint8_t>(draw.Below(256));
        const int32_t vw = 8 + static_cast<int32_t>(draw.Below(kTargetW - 8));
        const int32_t vh = 8 + static_cast<int32_t>(draw.Below(kTargetH - 8));
        p.viewport = {static_cast<int32_t>(draw.Below(kTargetW - vw + 1)),
                      static_cast<int32_t>(draw.Below(kTargetH - vh + 1)), vw, vh};
        // The scissor box may lie partly or wholly outside the viewport, or be empty.
        p.scissor = {static_cast<int32_t>(draw.Below(kTargetW)), static_cast<int32_t>(draw.Below(kTargetH)),
                     static_cast<int32_t>(draw.Below(kTargetW)), static_cast<int32_t>(draw.Below(kTargetH))};
        p.blend = everything || draw.Chance(60);
        p.blendState = draw.From(kBlendStates);
        for (float& c : p.blendColor)
            c = draw.Code();
        p.scissorTest = everything || draw.Chance(50);
        p.depthTest = everything || draw.Chance(50);
        p.depth = draw.From(kDepthStates);
        p.otherRead = everything || draw.Chance(50);
        p.program = everything || draw.Chance(60);
        p.vertexArray = everything || draw.Chance(60);
        p.arrayBuffer = everything || draw.Chance(60);
        p.uniformBuffer = everything || draw.Chance(50);
        p.unpackBuffer = everything || draw.Chance(50);
        p.unpackAlignment = draw.From(std::array<GLint, 4>{1, 2, 4, 8});
        for (GLuint& unit : p.units)
            unit = everything ? 1 + draw.Below(4) : draw.Below(5);
        p.activeUnit = GL_TEXTURE0 + draw.Below(8);
        p.pendingError = everything || draw.Chance(30) ? draw.From(kPendingErrors) : GL_NO_ERROR;
        return p;
    }

    std::string Describe() const
    {
        std::ostringstream out;
        out << "viewport " << viewport.x << "," << viewport.y << " " << viewport.w << "x" << viewport.h;
        if (scissorTest)
            out << "; scissor " << scissor.x << "," << scissor.y << " " << scissor.w << "x" << scissor.h;
        if (blend)
            out << std::hex << "; blend 0x" << blendState.factors[0] << " 0x" << blendState.factors[1]
                << " 0x" << blendState.factors[2] << " 0x" << blendState.factors[3] << " eq 0x"
                << blendState.equations[0] << " 0x" << blendState.equations[1] << std::dec;
        if (depthTest)
            out << "; depth 0x" << std::hex << depth.function << std::dec << (depth.writes ? " writes" : "");
        out << "; active unit " << activeUnit - GL_TEXTURE0 << "; error 0x" << std::hex << pendingError
            << std::dec << (unpackBuffer ? "; unpack buffer" : "");
        return out.str();
    }
};
} // namespace

TEST_F(HostileState, RandomHostStateOverManyFrames)
{
    const uint32_t seed = EnvNumber("LUMIVALE_HOSTILE_SEED", kDefaultSeed);
    const uint32_t frames = EnvNumber("LUMIVALE_HOSTILE_FRAMES", kDefaultFrames);
    std::cout << "hostile state: seed " << seed << ", " << frames
              << " frames (LUMIVALE_HOSTILE_SEED, LUMIVALE_HOSTILE_FRAMES)" << std::endl;
    Draw draw(seed);
    void* instance = Instantiate(kTargetW, kTargetH);
    void* clean = Instantiate(kTargetW, kTargetH);
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(clean, nullptr);

    Coverage coverage;
    size_t inputIndex = 0;
    uint32_t measuredW = 0, measuredH = 0; // the size the instance's detection textures have now
    for (uint32_t frameIndex = 0; frameIndex < frames && !HasFailure(); ++frameIndex)
    {
        // Every tenth frame has every piece at once.
        const bool everything = frameIndex % 10 == 0;
        if (draw.Chance(25))
            inputIndex = draw.Below(static_cast<uint32_t>(inputs.size()));
        const HostInput& input = inputs[inputIndex];
        const bool fit = draw.Chance(65);
        SetBoth(instance, clean,
                {{kFitToContent, fit ? 1.0f : 0.0f},
                 {kShape, static_cast<float>(draw.Below(2))},
                 {kFeather, static_cast<float>(draw.Below(7)) / 10.0f},
                 {kInvert, static_cast<float>(draw.Below(4) == 0)},
                 {kGlowSize, draw.Chance(25) ? 0.2f : 0.0f}});
        const HostilePieces p = HostilePieces::Drawn(draw, everything);
        SCOPED_TRACE("frame " + std::to_string(frameIndex) + " (seed " + std::to_string(seed) + "), input " +
                     std::to_string(input.width) + "x" + std::to_string(input.height) +
                     (fit ? ", fit on; " : ", fit off; ") + p.Describe());

        const Picture clean8 = CleanFrame(clean, input.texture.Struct(), p.viewport);

        // The host's state, made piece by piece.
        const float bg[4] = {p.background[0] / 255.0f, p.background[1] / 255.0f, p.background[2] / 255.0f,
                             p.background[3] / 255.0f};
        target.Clear(bg[0], bg[1], bg[2], bg[3]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target.Framebuffer());
        glClearDepth(p.depth.clear);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, p.otherRead ? readTarget.Framebuffer() : target.Framebuffer());
        glViewport(p.viewport.x, p.viewport.y, p.viewport.w, p.viewport.h);
        (p.blend ? glEnable : glDisable)(GL_BLEND);
        const BlendState& b = p.blendState;
        glBlendFuncSeparate(b.factors[0], b.factors[1], b.factors[2], b.factors[3]);
        glBlendEquationSeparate(b.equations[0], b.equations[1]);
        glBlendColor(p.blendColor[0], p.blendColor[1], p.blendColor[2], p.blendColor[3]);
        (p.scissorTest ? glEnable : glDisable)(GL_SCISSOR_TEST);
        glScissor(p.scissor.x, p.scissor.y, p.scissor.w, p.scissor.h);
        (p.depthTest ? glEnable : glDisable)(GL_DEPTH_TEST);
        glDepthFunc(p.depth.function);
        glDepthMask(p.depth.writes ? GL_TRUE : GL_FALSE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, p.unpackAlignment);
        for (GLuint unit = 0; unit < 4; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, p.units[unit] == 0 ? 0 : hostTextures[p.units[unit] - 1].Handle());
        }
        glActiveTexture(p.activeUnit);
        glUseProgram(p.program ? hostProgram : 0);
        glBindVertexArray(p.vertexArray ? hostVertexArray : 0);
        glBindBuffer(GL_ARRAY_BUFFER, p.arrayBuffer ? hostArrayBuffer : 0);
        glBindBuffer(GL_UNIFORM_BUFFER, p.uniformBuffer ? hostUniformBuffer : 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, p.unpackBuffer ? hostUnpackBuffer : 0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "making the host's state";
        if (p.pendingError != GL_NO_ERROR)
            RaiseError(p.pendingError);

        const GlState before = GlState::Capture();
        ffgl::FFGLTextureStruct texture = input.texture.Struct();
        ffgl::FFGLTextureStruct* list[] = {&texture};
        ffgl::ProcessOpenGLStruct frame{1, list, target.Framebuffer()};
        ASSERT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());

        // The effect queries no error: the host's is still there. Mesa keeps only the first error
        // flag, so a new one is seen only in frames entered without one.
        EXPECT_EQ(glGetError(), p.pendingError) << (p.pendingError == GL_NO_ERROR ? "a new GL error" : "");
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

        // Re-creating the detection textures (first detection, or a new input size) leaves texture 0
        // on the host's active unit: the textures are made before any state is saved, on that unit.
        const bool recreated = fit && (input.width != measuredW || input.height != measuredH);
        if (fit)
        {
            measuredW = input.width;
            measuredH = input.height;
        }
        const GlState after = GlState::Capture();
        GlState expected = before; // everything else restored, or never touched
        expected.program = 0;
        expected.activeTexture = GL_TEXTURE0;
        expected.texture2DUnit0 = 0;
        expected.texture2DUnit1 = 0;
        if (recreated && p.activeUnit == GL_TEXTURE2)
            expected.texture2DUnit2 = 0;
        if (recreated && p.activeUnit == GL_TEXTURE3)
            expected.texture2DUnit3 = 0;
        expected.vertexArray = 0;
        expected.elementArrayBuffer = 0; // it belongs to the vertex array, which is unbound
        EXPECT_EQ(after, expected) << after.DescribeDifferences(expected);
        // The host's vertex array still holds its element buffer.
        glBindVertexArray(hostVertexArray);
        EXPECT_EQ(GlState::Capture().elementArrayBuffer, hostElementBuffer) << "the host's vertex array";
        glBindVertexArray(0);

        // The picture: inside viewport and scissor box the clean picture blended with the background;
        // elsewhere the background, exactly.
        const Picture output{kTargetW, kTargetH, target.ReadRgba8()};
        ExpectedPicture expectedPicture =
            ExpectedPicture::WithTolerance(Picture::Blank(kTargetW, kTargetH), 0);
        bool matches = true, drewViewport = true;
        for (uint32_t y = 0; y < kTargetH; ++y)
            for (uint32_t x = 0; x < kTargetW; ++x)
            {
                uint8_t* e = expectedPicture.picture.At(x, y);
                const uint8_t* s = clean8.At(x, y);
                const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
                const bool inViewport = p.viewport.Holds(px, py);
                std::copy(p.background, p.background + 4, e);
                if (inViewport && (!p.scissorTest || p.scissor.Holds(px, py)))
                {
                    if (p.blend)
                        Blend(before, s, p.background, e);
                    else
                        std::copy(s, s + 4, e);
                    expectedPicture.tolerance[static_cast<size_t>(y) * kTargetW + x] =
                        p.blend ? kBlendCodes : 0;
                }
                // The clean frame must have covered its viewport, or it proves nothing: the effect never
                // draws its cleared colour (51, 102, 153, 204).
                if (inViewport && s[0] == 51 && s[1] == 102 && s[2] == 153 && s[3] == 204)
                    drewViewport = false;
                const uint8_t t = expectedPicture.tolerance[static_cast<size_t>(y) * kTargetW + x];
                const uint8_t* a = output.At(x, y);
                for (int c = 0; c < 4; ++c)
                    matches = matches && std::abs(a[c] - e[c]) <= t;
            }
        EXPECT_TRUE(drewViewport) << "the clean frame left pixels of its viewport undrawn";
        if (!matches)
        {
            SavePicture("frame" + std::to_string(frameIndex) + "_clean", clean8);
            EXPECT_TRUE(PictureMatches("frame" + std::to_string(frameIndex), output, expectedPicture));
        }

        ++coverage.frames;
        coverage.fitOn += fit;
        coverage.recreated += recreated;
        coverage.recreatedUnderUnpackBuffer += recreated && p.unpackBuffer;
        coverage.blend += p.blend;
        coverage.scissor += p.scissorTest;
        coverage.depth += p.depthTest;
        coverage.pendingError += p.pendingError != GL_NO_ERROR;
        coverage.otherReadFramebuffer += p.otherRead;
        coverage.activeUnitAbove1 += p.activeUnit > GL_TEXTURE1;
        coverage.program += p.program;
        coverage.vertexArray += p.vertexArray;
        coverage.unpackBuffer += p.unpackBuffer;
        coverage.uniformBuffer += p.uniformBuffer;
        BackToPlainState();
    }
    std::cout << "hostile state: " << coverage.Describe() << std::endl;
    // The default run must reach the case that once broke: detection textures made again while the
    // host has a pixel-unpack buffer bound.
    if (frames >= kDefaultFrames)
    {
        EXPECT_GT(coverage.recreatedUnderUnpackBuffer, 0u) << coverage.Describe();
    }
}

// The bounds texture is made at instantiation: a host that has a small pixel-unpack buffer bound then
// must still get a working detection.
TEST_F(HostileState, InstantiatingWithAPixelUnpackBufferBound)
{
    const HostInput& input = inputs[0]; // a block with transparent margins
    const Box viewport{0, 0, static_cast<int32_t>(kTargetW), static_cast<int32_t>(kTargetH)};
    void* clean = Instantiate(kTargetW, kTargetH);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostUnpackBuffer);
    void* instance = Instantiate(kTargetW, kTargetH);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "instantiating";
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), hostUnpackBuffer) << "the host's pixel-unpack buffer";
    SetBoth(instance, clean, {{kFitToContent, 1.0f}, {kFeather, 0.4f}});
    const Picture expected = CleanFrame(clean, input.texture.Struct(), viewport);
    const Picture actual = CleanFrame(instance, input.texture.Struct(), viewport);
    EXPECT_TRUE(PictureMatches("instantiated_with_unpack_buffer", actual,
                               ExpectedPicture::WithTolerance(expected, 0)));
}
