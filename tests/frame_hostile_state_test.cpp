// Frames entered with hostile GL state drawn at random, many frames in a row: blending with unusual
// factors, equations and a constant colour; a scissor box; a viewport offset; a separate read
// framebuffer; the host's textures on units 0 to 3 and another unit active; a program, a vertex array
// with an element buffer, an array buffer, a uniform buffer and a small pixel-unpack buffer bound;
// odd unpack alignments; a GL error pending. Then every row of the state table the frame scope resets
// (render/FrameStateTable.h, drawn by iterating it: face culling of either winding, polygon modes,
// rasterizer discard, logic ops, depth and stencil tests that pass or fail, clip distances, the
// multisample coverage switches, sampler objects with a mipmap filter on units 0 and 1), a
// colour-write mask; and the state left to the host: sRGB writes, provoking vertex, primitive restart,
// polygon offset, depth clamp, a program pipeline, and index 1 of the viewport, scissor, blend and
// colour-mask state. "Fit To Content" goes on and off and the input size changes now and then, so the
// detection textures are made again under that state.
//
// After every frame: every row of the state table is what the effect promises (restored, reset to 0 /
// GL_TEXTURE0, or set to GL's default for its draws, tests/support/FrameStateExpectation.h), a pending error
// is still pending and no new one was raised, and the target holds the effect's clean picture combined with
// the background by the host's blend state, inside viewport and scissor box only, with the channels the host
// masked and everything outside the background, exactly. Each of these is a test of its own over the same
// seeded frames, and a third counts what those frames cover.
//
// The draws are seeded: LUMIVALE_HOSTILE_SEED picks another seed, LUMIVALE_HOSTILE_FRAMES another
// number of frames (a long run). The seed in use is printed, so a failure can be replayed.
#include "BlendEmulator.h"
#include "FrameScene.h"
#include "FrameStateExpectation.h"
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
// and depth tests that pass or fail (the quad lies at depth 0.5) with writes on and off.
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

// A depth function, the value the depth buffer is cleared to, and writes. The last two would fail
// the quad: the effect's draws run without the depth test.
struct DepthState
{
    GLenum function;
    double clear;
    bool writes;
};
const std::array<DepthState, 5> kDepthStates = {{{GL_LESS, 1.0, true},
                                                 {GL_ALWAYS, 0.25, false},
                                                 {GL_GREATER, 0.0, true},
                                                 {GL_NEVER, 1.0, true},
                                                 {GL_LESS, 0.0, false}}};
// Stencil functions against a buffer cleared to 0 with reference 1: the first two fail everywhere.
const std::array<GLenum, 3> kStencilFunctions = {GL_NEVER, GL_EQUAL, GL_ALWAYS};
const std::array<GLenum, 5> kLogicOps = {GL_XOR, GL_CLEAR, GL_SET, GL_INVERT, GL_COPY_INVERTED};
const std::array<GLenum, 3> kCullFaces = {GL_BACK, GL_FRONT, GL_FRONT_AND_BACK};
const std::array<GLenum, 2> kFrontFaces = {GL_CCW, GL_CW};
const std::array<GLenum, 2> kPolygonModes = {GL_LINE, GL_POINT};
// How often a frame sets one piece of the draw state the frame scope resets (render/FrameStateTable.h,
// the FrameScope rows) to an unusual value, apart from the frames that set every piece.
constexpr uint32_t kDrawStatePercent = 20;

bool IsDrawDefault(const FrameStateRow& row)
{
    return row.part == StatePart::FrameScope;
}

// An unusual value for a draw-default row; 0 leaves it at GL's default. Capabilities are switched on,
// the polygon mode draws lines or points, clip distances are a mask of the first eight, and a sampler
// row binds the host's mipmap sampler.
uint32_t UnusualValue(const FrameStateRow& row, Draw& draw)
{
    switch (row.access)
    {
    case StateAccess::PolygonMode:
        return draw.From(kPolygonModes);
    case StateAccess::ClipDistances:
        return 1 + draw.Below(255);
    default:
        return 1;
    }
}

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

// The hostile pieces of one frame, as drawn.
struct HostilePieces
{
    uint8_t background[4];
    Box viewport, scissor;
    bool blend, scissorTest, otherRead, program, vertexArray, arrayBuffer, uniformBuffer, unpackBuffer;
    BlendState blendState;
    float blendColor[4];
    DepthState depth; // the test itself is a draw-default row
    GLint unpackAlignment;
    GLuint units[4]; // index into hostTextures + 1, 0 = none
    GLenum activeUnit;
    GLenum pendingError; // GL_NO_ERROR = none
    // The draw state the frame scope resets, by row of the table: 0 = GL's default, else UnusualValue.
    std::array<uint32_t, kFrameStateRowCount> drawDefaults;
    // What those switches act with, the host's own and left as it set them.
    GLenum cullFace, frontFace, logicOpValue, stencilFunction;
    bool colourMask[4];
    // Left to the host.
    bool srgb, provokingFirst, primitiveRestart, polygonOffset, depthClamp, pipeline;
    // Index 1 of the indexed state.
    bool indexed, blend1, scissor1;
    Box viewport1, scissor1Box;
    bool colourMask1[4];

    // The value drawn for the draw-default row that reads pname (0 for none).
    uint32_t DrawDefault(GLenum pname, GLuint index = 0) const
    {
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (kFrameStateRows[i].pname == pname && kFrameStateRows[i].index == index)
                return drawDefaults[i];
        return 0;
    }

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

        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (IsDrawDefault(kFrameStateRows[i]) && (everything || draw.Chance(kDrawStatePercent)))
                p.drawDefaults[i] = UnusualValue(kFrameStateRows[i], draw);
        p.cullFace = draw.From(kCullFaces);
        p.frontFace = draw.From(kFrontFaces);
        p.logicOpValue = draw.From(kLogicOps);
        p.stencilFunction = draw.From(kStencilFunctions);
        const bool masked = everything || draw.Chance(25);
        for (bool& c : p.colourMask)
            c = !masked || draw.Chance(60);
        p.srgb = everything || draw.Chance(15);
        p.provokingFirst = everything || draw.Chance(15);
        p.primitiveRestart = everything || draw.Chance(15);
        p.polygonOffset = everything || draw.Chance(15);
        p.depthClamp = everything || draw.Chance(15);
        p.pipeline = !p.program && draw.Chance(30); // a pipeline counts only without a program
        p.indexed = everything || draw.Chance(30);
        p.blend1 = draw.Chance(50) != p.blend; // index 1 differs from index 0 half the time
        p.scissor1 = draw.Chance(50) != p.scissorTest;
        p.viewport1 = {static_cast<int32_t>(draw.Below(kTargetW)), static_cast<int32_t>(draw.Below(kTargetH)),
                       1 + static_cast<int32_t>(draw.Below(kTargetW)),
                       1 + static_cast<int32_t>(draw.Below(kTargetH))};
        p.scissor1Box = {
            static_cast<int32_t>(draw.Below(kTargetW)), static_cast<int32_t>(draw.Below(kTargetH)),
            static_cast<int32_t>(draw.Below(kTargetW)), static_cast<int32_t>(draw.Below(kTargetH))};
        for (bool& c : p.colourMask1)
            c = draw.Chance(50);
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
        if (DrawDefault(GL_DEPTH_TEST) != 0)
            out << "; depth 0x" << std::hex << depth.function << std::dec << (depth.writes ? " writes" : "");
        out << "; active unit " << activeUnit - GL_TEXTURE0 << "; error 0x" << std::hex << pendingError
            << std::dec << (unpackBuffer ? "; unpack buffer" : "");
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (drawDefaults[i] != 0)
                out << "; " << kFrameStateRows[i].name << " #" << kFrameStateRows[i].index << " = 0x"
                    << std::hex << drawDefaults[i] << std::dec;
        out << std::hex << "; cull face 0x" << cullFace << " front 0x" << frontFace << " logic op 0x"
            << logicOpValue << " stencil 0x" << stencilFunction << std::dec;
        out << "; colour mask " << colourMask[0] << colourMask[1] << colourMask[2] << colourMask[3];
        if (indexed)
            out << "; index 1: blend " << blend1 << ", scissor " << scissor1;
        return out.str();
    }
};
// How often each hostile piece was in a frame, so a run shows what it covered.
struct Coverage
{
    uint32_t frames = 0, fitOn = 0, recreated = 0, recreatedUnderUnpackBuffer = 0, blend = 0, scissor = 0,
             pendingError = 0, otherReadFramebuffer = 0, activeUnitAbove1 = 0, program = 0, vertexArray = 0,
             unpackBuffer = 0, uniformBuffer = 0, failingDepth = 0, colourMask = 0, leftToHost = 0,
             indexed = 0;
    uint32_t colourMaskFit = 0, indexedFit = 0;
    // Each draw-default row of the table, alone and with "Fit To Content" on (the detection passes meet
    // it too).
    std::array<uint32_t, kFrameStateRowCount> drawDefault{}, drawDefaultFit{};

    void Count(const HostilePieces& p, bool fit, bool recreated)
    {
        ++frames;
        fitOn += fit;
        this->recreated += recreated;
        recreatedUnderUnpackBuffer += recreated && p.unpackBuffer;
        blend += p.blend;
        scissor += p.scissorTest;
        pendingError += p.pendingError != GL_NO_ERROR;
        otherReadFramebuffer += p.otherRead;
        activeUnitAbove1 += p.activeUnit > GL_TEXTURE1;
        program += p.program;
        vertexArray += p.vertexArray;
        unpackBuffer += p.unpackBuffer;
        uniformBuffer += p.uniformBuffer;
        const bool masked = !p.colourMask[0] || !p.colourMask[1] || !p.colourMask[2] || !p.colourMask[3];
        failingDepth +=
            p.DrawDefault(GL_DEPTH_TEST) != 0 && (p.depth.function == GL_NEVER || p.depth.clear == 0.0);
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            drawDefault[i] += p.drawDefaults[i] != 0;
            drawDefaultFit[i] += p.drawDefaults[i] != 0 && fit;
        }
        colourMask += masked;
        leftToHost +=
            p.srgb || p.provokingFirst || p.primitiveRestart || p.polygonOffset || p.depthClamp || p.pipeline;
        indexed += p.indexed;
        colourMaskFit += masked && fit;
        indexedFit += p.indexed && fit;
    }

    // The default run must reach the case that once broke: detection textures made again while the
    // host has a pixel-unpack buffer bound. And every draw-default row of the table alone (not only in
    // the every-piece frames), with detection, as the colour mask and index 1's state.
    void ExpectEveryPieceReached() const
    {
        EXPECT_GT(recreatedUnderUnpackBuffer, 0u) << Describe();
        EXPECT_GT(failingDepth, 0u) << Describe();
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            if (!IsDrawDefault(kFrameStateRows[i]))
                continue;
            EXPECT_GT(drawDefaultFit[i], frames / 10) << kFrameStateRows[i].name << ": " << Describe();
        }
        for (const uint32_t count : {colourMaskFit, indexedFit})
            EXPECT_GT(count, frames / 10) << Describe();
    }

    std::string Describe() const
    {
        std::ostringstream out;
        out << frames << " frames: fit on " << fitOn << ", detection textures re-created " << recreated
            << " (with a pixel-unpack buffer bound " << recreatedUnderUnpackBuffer << "), blend " << blend
            << ", scissor " << scissor << ", pending error " << pendingError << ", other read framebuffer "
            << otherReadFramebuffer << ", unit above 1 active " << activeUnitAbove1 << ", host program "
            << program << ", host vertex array " << vertexArray << ", pixel-unpack buffer " << unpackBuffer
            << ", uniform buffer " << uniformBuffer << ", failing depth test " << failingDepth;
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (IsDrawDefault(kFrameStateRows[i]))
                out << "; " << kFrameStateRows[i].name << " #" << kFrameStateRows[i].index << " "
                    << drawDefault[i] << " (fit on " << drawDefaultFit[i] << ")";
        out << "; colour mask " << colourMask << " (" << colourMaskFit << "), state left to the host "
            << leftToHost << ", index 1 state " << indexed << " (" << indexedFit << ")";
        return out.str();
    }
};

// One frame of the seeded run: the input, the settings, the hostile pieces, and whether the frame
// makes the detection textures again (first detection, or a new input size).
struct HostileFrame
{
    uint32_t index;
    size_t input;
    bool fit;
    float shape, feather, invert, glowSize;
    HostilePieces pieces;
    bool recreated;

    std::string Describe(uint32_t seed, const HostInput& in) const
    {
        return "frame " + std::to_string(index) + " (seed " + std::to_string(seed) + "), input " +
               std::to_string(in.width) + "x" + std::to_string(in.height) +
               (fit ? ", fit on; " : ", fit off; ") + pieces.Describe();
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
        depthBuffer = ffglex::GLRenderbuffer::Create();
        glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer.Name());
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, kTargetW, kTargetH);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depthBuffer.Name());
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
        ASSERT_TRUE(hostProgram) << "the host's own program did not link";

        // The host's vertex array holds an element buffer of its own, which must still be there.
        hostVertexArray = ffglex::GLVertexArray::Create();
        hostArrayBuffer = ffglex::GLBuffer::Create();
        hostElementBuffer = ffglex::GLBuffer::Create();
        hostUniformBuffer = ffglex::GLBuffer::Create();
        hostUnpackBuffer = ffglex::GLBuffer::Create();
        glBindBuffer(GL_ARRAY_BUFFER, hostArrayBuffer.Name());
        glBufferData(GL_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glBindVertexArray(hostVertexArray.Name());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, hostElementBuffer.Name());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, 64, nullptr, GL_STATIC_DRAW);
        glBindVertexArray(0);
        glBindBuffer(GL_UNIFORM_BUFFER, hostUniformBuffer.Name());
        glBufferData(GL_UNIFORM_BUFFER, 256, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostUnpackBuffer.Name());
        glBufferData(GL_PIXEL_UNPACK_BUFFER, kUnpackBufferBytes, nullptr, GL_STATIC_DRAW);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        // A sampler that makes every single-level texture incomplete, and an empty program pipeline.
        mipmapSampler = ffglex::GLSampler::Create();
        glSamplerParameteri(mipmapSampler.Name(), GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
        hostPipeline = ffglex::GLProgramPipeline::Create();
        glBindProgramPipeline(hostPipeline.Name());
        glBindProgramPipeline(0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "setting up the host's objects";
    }

    void TearDown() override
    {
        BackToPlainState();
        hostProgram.Delete();
        hostVertexArray.Delete();
        for (ffglex::GLBuffer* buffer :
             {&hostArrayBuffer, &hostElementBuffer, &hostUniformBuffer, &hostUnpackBuffer})
            buffer->Delete();
        depthBuffer.Delete();
        mipmapSampler.Delete();
        hostPipeline.Delete();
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
        ResetFrameStateToDefaults();
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        glDepthRange(0.0, 1.0);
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

    // The seeded run, drawn in full before any frame is sent: the tests that send it and the one that
    // counts what it covers see the same frames.
    std::vector<HostileFrame> PlanFrames() const
    {
        const uint32_t frames = EnvNumber("LUMIVALE_HOSTILE_FRAMES", kDefaultFrames);
        Draw draw(Seed());
        std::vector<HostileFrame> plan;
        size_t inputIndex = 0;
        uint32_t measuredW = 0, measuredH = 0; // the size the instance's detection textures have then
        for (uint32_t index = 0; index < frames; ++index)
        {
            const bool everything = index % 10 == 0; // every tenth frame has every piece at once
            if (draw.Chance(25))
                inputIndex = draw.Below(static_cast<uint32_t>(inputs.size()));
            HostileFrame f{};
            f.index = index;
            f.input = inputIndex;
            f.fit = draw.Chance(65);
            f.shape = static_cast<float>(draw.Below(2));
            f.feather = static_cast<float>(draw.Below(7)) / 10.0f;
            f.invert = static_cast<float>(draw.Below(4) == 0);
            f.glowSize = draw.Chance(25) ? 0.2f : 0.0f;
            f.pieces = HostilePieces::Drawn(draw, everything);
            const HostInput& input = inputs[inputIndex];
            f.recreated = f.fit && (input.width != measuredW || input.height != measuredH);
            if (f.fit)
            {
                measuredW = input.width;
                measuredH = input.height;
            }
            plan.push_back(f);
        }
        return plan;
    }

    static uint32_t Seed() { return EnvNumber("LUMIVALE_HOSTILE_SEED", kDefaultSeed); }

    // Sends the seeded run to an instance, each frame entered with its hostile state, and calls
    // check(frame, the state it entered with for the blend, every row of the state table it entered
    // with, the clean picture)
    // right after the frame, before any other GL call. The clean picture (drawn by a second
    // instance under plain state) is made only when asked for; otherwise it is empty.
    template <typename Check> void RunHostileFrames(bool withCleanPicture, Check check)
    {
        const std::vector<HostileFrame> plan = PlanFrames();
        std::cout << "hostile state: seed " << Seed() << ", " << plan.size()
                  << " frames (LUMIVALE_HOSTILE_SEED, LUMIVALE_HOSTILE_FRAMES)" << std::endl;
        void* instance = Instantiate(kTargetW, kTargetH);
        void* clean = Instantiate(kTargetW, kTargetH);
        ASSERT_NE(instance, nullptr);
        ASSERT_NE(clean, nullptr);
        for (const HostileFrame& f : plan)
        {
            if (HasFailure())
                break;
            const HostInput& input = inputs[f.input];
            SetBoth(instance, clean,
                    {{kFitToContent, f.fit ? 1.0f : 0.0f},
                     {kShape, f.shape},
                     {kFeather, f.feather},
                     {kInvert, f.invert},
                     {kGlowSize, f.glowSize}});
            SCOPED_TRACE(f.Describe(Seed(), input));
            const Picture clean8 =
                withCleanPicture ? CleanFrame(clean, input.texture.Struct(), f.pieces.viewport) : Picture{};
            MakeHostState(f.pieces);
            ASSERT_FALSE(HasFatalFailure());
            const GlState before = GlState::Capture(); // the blend state the picture is expected under
            const FrameState stateBefore = FrameState::Capture();
            ffgl::FFGLTextureStruct texture = input.texture.Struct();
            ffgl::FFGLTextureStruct* list[] = {&texture};
            ffgl::ProcessOpenGLStruct frame{1, list, target.Framebuffer()};
            ASSERT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
            check(f, before, stateBefore, clean8);
            BackToPlainState();
        }
    }

    // The host's state, made piece by piece, with its pending error raised last.
    void MakeHostState(const HostilePieces& p)
    {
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
        glDepthFunc(p.depth.function);
        glDepthMask(p.depth.writes ? GL_TRUE : GL_FALSE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, p.unpackAlignment);
        for (GLuint unit = 0; unit < 4; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, p.units[unit] == 0 ? 0 : hostTextures[p.units[unit] - 1].Handle());
        }
        glActiveTexture(p.activeUnit);
        glUseProgram(p.program ? hostProgram.Name() : 0);
        glBindVertexArray(p.vertexArray ? hostVertexArray.Name() : 0);
        glBindBuffer(GL_ARRAY_BUFFER, p.arrayBuffer ? hostArrayBuffer.Name() : 0);
        glBindBuffer(GL_UNIFORM_BUFFER, p.uniformBuffer ? hostUniformBuffer.Name() : 0);
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, p.unpackBuffer ? hostUnpackBuffer.Name() : 0);

        // Index 1 first: the plain calls below set every index, glViewport and glScissor included.
        if (p.indexed)
        {
            glViewportIndexedf(1, static_cast<float>(p.viewport1.x), static_cast<float>(p.viewport1.y),
                               static_cast<float>(p.viewport1.w), static_cast<float>(p.viewport1.h));
            glScissorIndexed(1, p.scissor1Box.x, p.scissor1Box.y, p.scissor1Box.w, p.scissor1Box.h);
            (p.blend1 ? glEnablei : glDisablei)(GL_BLEND, 1);
            (p.scissor1 ? glEnablei : glDisablei)(GL_SCISSOR_TEST, 1);
            glColorMaski(1, p.colourMask1[0], p.colourMask1[1], p.colourMask1[2], p.colourMask1[3]);
        }
        glColorMaski(0, p.colourMask[0], p.colourMask[1], p.colourMask[2], p.colourMask[3]);
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (IsDrawDefault(kFrameStateRows[i]))
                SetDrawDefault(kFrameStateRows[i], p.drawDefaults[i]);
        // What the switches act with when on: a stencil test and a sample coverage and mask that fail.
        glCullFace(p.cullFace);
        glFrontFace(p.frontFace);
        glLogicOp(p.logicOpValue);
        glStencilFunc(p.stencilFunction, 1, ~0u);
        glSampleCoverage(0.0f, GL_FALSE);
        glSampleMaski(0, 0);
        (p.srgb ? glEnable : glDisable)(GL_FRAMEBUFFER_SRGB);
        glProvokingVertex(p.provokingFirst ? GL_FIRST_VERTEX_CONVENTION : GL_LAST_VERTEX_CONVENTION);
        (p.primitiveRestart ? glEnable : glDisable)(GL_PRIMITIVE_RESTART);
        (p.polygonOffset ? glEnable : glDisable)(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(p.polygonOffset ? 4.0f : 0.0f, p.polygonOffset ? 64.0f : 0.0f);
        (p.depthClamp ? glEnable : glDisable)(GL_DEPTH_CLAMP);
        glDepthRange(p.depthClamp ? 0.9 : 0.0, p.depthClamp ? 0.1 : 1.0);
        glBindProgramPipeline(p.pipeline ? hostPipeline.Name() : 0);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "making the host's state";
        if (p.pendingError != GL_NO_ERROR)
            RaiseError(p.pendingError);
    }

    // One draw-default row to the value drawn for it (0: GL's default).
    void SetDrawDefault(const FrameStateRow& row, uint32_t value) const
    {
        switch (row.access)
        {
        case StateAccess::Capability:
            (value != 0 ? glEnable : glDisable)(row.pname);
            break;
        case StateAccess::PolygonMode:
            glPolygonMode(GL_FRONT_AND_BACK, value != 0 ? value : GL_FILL);
            break;
        case StateAccess::ClipDistances:
            for (GLuint i = 0; i < kClipDistancesChecked; ++i)
                ((value >> i & 1) != 0 ? glEnable : glDisable)(row.pname + i);
            break;
        case StateAccess::SamplerBinding:
            glBindSampler(row.index, value != 0 ? mipmapSampler.Name() : 0);
            break;
        default:
            ADD_FAILURE() << row.name << ": no unusual value for this kind of row";
        }
    }

    // Each piece of state is what the effect promises: restored, reset to 0 / GL_TEXTURE0, or set to
    // GL's default for its draws; the host's vertex array still holds its element buffer.
    void ExpectStateAsPromised(const FrameState& before, bool recreated)
    {
        // Re-creating the detection textures (first detection, or a new input size) leaves texture 0
        // on the host's active unit: the textures are made before any state is saved, on that unit.
        const FrameState after = FrameState::Capture();
        const FrameState expected = ExpectedAfterFrame(before, recreated);
        EXPECT_TRUE(after == expected) << after.DescribeDifferences(expected);
        // The host's vertex array still holds its element buffer.
        glBindVertexArray(hostVertexArray.Name());
        EXPECT_EQ(GlState::Capture().elementArrayBuffer, hostElementBuffer.Name())
            << "the host's vertex array";
        glBindVertexArray(0);
    }

    // Inside viewport and scissor box the clean picture blended with the background the host's way,
    // with the channels the host masked keeping the background; elsewhere the background, exactly.
    void ExpectHostsPicture(const HostilePieces& p, const GlState& before, const Picture& clean8,
                            uint32_t frameIndex)
    {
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
                    for (int c = 0; c < 4; ++c)
                        if (!p.colourMask[c])
                            e[c] = p.background[c]; // the host's mask on its own framebuffer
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
    }

    RenderTarget target, reference, readTarget;
    ffglex::GLRenderbuffer depthBuffer;
    std::array<InputTexture, 4> hostTextures;
    std::vector<HostInput> inputs;
    ffglex::GLProgram hostProgram;
    ffglex::GLVertexArray hostVertexArray;
    ffglex::GLBuffer hostArrayBuffer, hostElementBuffer, hostUniformBuffer, hostUnpackBuffer;
    ffglex::GLSampler mipmapSampler;
    ffglex::GLProgramPipeline hostPipeline;
};

} // namespace

TEST_F(HostileState, FramesKeepTheHostsErrorAndLeaveThePromisedState)
{
    RunHostileFrames(false,
                     [&](const HostileFrame& f, const GlState&, const FrameState& before, const Picture&)
                     {
                         // The effect queries no error: the host's is still there. Mesa keeps only the
                         // first error flag, so a new one is seen only in frames entered without one.
                         const GLenum pending = f.pieces.pendingError;
                         EXPECT_EQ(glGetError(), pending) << (pending == GL_NO_ERROR ? "a new GL error" : "");
                         EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
                         ExpectStateAsPromised(before, f.recreated);
                     });
}

TEST_F(HostileState, FramesDrawTheCleanPictureTheHostsWay)
{
    RunHostileFrames(
        true, [&](const HostileFrame& f, const GlState& before, const FrameState&, const Picture& clean8)
        { ExpectHostsPicture(f.pieces, before, clean8, f.index); });
}

TEST_F(HostileState, TheSeededFramesReachEveryPiece)
{
    const std::vector<HostileFrame> plan = PlanFrames();
    Coverage coverage;
    for (const HostileFrame& f : plan)
        coverage.Count(f.pieces, f.fit, f.recreated);
    std::cout << "hostile state: " << coverage.Describe() << std::endl;
    if (plan.size() >= kDefaultFrames)
        coverage.ExpectEveryPieceReached();
}

// The bounds texture is made at instantiation: a host that has a small pixel-unpack buffer bound then
// must still get a working detection.
TEST_F(HostileState, InstantiatingWithAPixelUnpackBufferBound)
{
    const HostInput& input = inputs[0]; // a block with transparent margins
    const Box viewport{0, 0, static_cast<int32_t>(kTargetW), static_cast<int32_t>(kTargetH)};
    void* clean = Instantiate(kTargetW, kTargetH);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, hostUnpackBuffer.Name());
    void* instance = Instantiate(kTargetW, kTargetH);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "instantiating";
    GLint bound = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), hostUnpackBuffer.Name()) << "the host's pixel-unpack buffer";
    SetBoth(instance, clean, {{kFitToContent, 1.0f}, {kFeather, 0.4f}});
    const Picture expected = CleanFrame(clean, input.texture.Struct(), viewport);
    const Picture actual = CleanFrame(instance, input.texture.Struct(), viewport);
    EXPECT_TRUE(PictureMatches("instantiated_with_unpack_buffer", actual,
                               ExpectedPicture::WithTolerance(expected, 0)));
}
