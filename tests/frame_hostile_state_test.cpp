// Frames entered with hostile GL state drawn at random, many frames in a row. The host's state is
// drawn, made, described and counted row by row of the one table of the GL state a frame decides or
// must keep (render/FrameStateTable.h), so a row added there is exercised here: the draw state the
// frame scope resets (face culling of either winding, polygon modes, rasterizer discard, logic ops,
// depth and stencil tests that pass or fail, clip distances, the multisample coverage switches,
// sampler objects with a mipmap filter on units 0 and 1); blending with unusual factors, equations
// and a constant colour; a scissor box; a viewport offset; a separate read framebuffer; the host's
// textures on units 0 to 3 and another unit active; a program, a vertex array with an element buffer,
// an array buffer, a uniform buffer and a small pixel-unpack buffer bound; odd unpack alignments; a
// colour-write mask; the state left to the host (sRGB writes, provoking vertex, primitive restart,
// polygon offset, depth clamp, a program pipeline) and index 1 of the viewport, scissor, blend and
// colour-mask state. Beside the rows: a GL error pending, and what the switches act with. "Fit To
// Content" goes on and off and the input size changes now and then, so the detection textures are
// made again under that state.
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
#include <optional>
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

// What the depth buffer is cleared to and the host's depth functions: the quad lies at depth 0.5, so
// a test passes or fails by the pair (GL_NEVER, or GL_LESS against 0.0, fails everywhere). The
// effect's draws run without the depth test.
const std::array<double, 3> kDepthClears = {1.0, 0.25, 0.0};
constexpr double kQuadDepth = 0.5;
const std::array<GLenum, 4> kDepthFunctions = {GL_ALWAYS, GL_GREATER, GL_NEVER, GL_LEQUAL};
// Stencil functions against a buffer cleared to 0 with reference 1: the first two fail everywhere.
const std::array<GLenum, 3> kStencilFunctions = {GL_NEVER, GL_EQUAL, GL_ALWAYS};
const std::array<GLenum, 5> kLogicOps = {GL_XOR, GL_CLEAR, GL_SET, GL_INVERT, GL_COPY_INVERTED};
const std::array<GLenum, 2> kCullFaces = {GL_FRONT, GL_FRONT_AND_BACK};
const std::array<GLenum, 2> kPolygonModes = {GL_LINE, GL_POINT};
const std::array<GLint, 3> kUnpackAlignments = {1, 2, 8};

// How often a frame gives a row of the state table a hostile value, apart from the frames that give
// every row one: the draw state the frame scope resets (render/FrameStateTable.h, the FrameScope
// rows) less often than the rest.
constexpr uint32_t kDrawStatePercent = 20;
constexpr uint32_t kHostStatePercent = 40;

bool DepthPasses(GLenum function, double stored)
{
    switch (function)
    {
    case GL_NEVER:
        return false;
    case GL_LESS:
        return kQuadDepth < stored;
    case GL_LEQUAL:
        return kQuadDepth <= stored;
    case GL_GREATER:
        return kQuadDepth > stored;
    default:
        return true;
    }
}

bool IsBlendPart(const FrameStateRow& row)
{
    return row.access == StateAccess::Integer && BlendPartIndex(row.pname) >= 0;
}

// The value a blend state gives one of its parts (kBlendParts: four factors, then two equations).
GLint BlendPart(const BlendState& blend, GLenum pname)
{
    const int part = BlendPartIndex(pname);
    return static_cast<GLint>(part < 4 ? blend.factors[part] : blend.equations[part - 4]);
}

// How often a frame sets a row (percent). Every readable row is set but three: the draw framebuffer
// is always the host's target, the element buffer is its vertex array's, and a pixel-pack buffer
// would take the picture the test reads back. Every host sets a viewport and a scissor box.
uint32_t HostilePercent(const FrameStateRow& row)
{
    if (row.access == StateAccess::Unread || row.pname == GL_DRAW_FRAMEBUFFER_BINDING ||
        row.pname == GL_ELEMENT_ARRAY_BUFFER_BINDING || row.pname == GL_PIXEL_PACK_BUFFER_BINDING)
        return 0;
    if (row.access == StateAccess::IndexedInteger4 && row.index == 0)
        return 100;
    return row.part == StatePart::FrameScope ? kDrawStatePercent : kHostStatePercent;
}

// A row value that stands for the host's own object of the row's kind: its program, vertex array,
// buffers, sampler, pipeline, or the other read framebuffer. A texture row holds 1 + the index of one
// of the host's textures.
constexpr GLint kHostObject = 1;

// A value of a row other than GL's default (or the plain state's). The blend factors and equations
// come from one of kBlendStates, drawn once for all of them.
RowValue HostileValue(const FrameStateRow& row, Draw& draw, const BlendState& blend)
{
    const auto box = [&](uint32_t minimum)
    {
        const auto w = static_cast<GLint>(minimum + draw.Below(kTargetW - minimum));
        const auto h = static_cast<GLint>(minimum + draw.Below(kTargetH - minimum));
        return RowValue{static_cast<GLint>(draw.Below(kTargetW - w + 1)),
                        static_cast<GLint>(draw.Below(kTargetH - h + 1)), w, h};
    };
    const auto code = [&] { return static_cast<GLint>(draw.Below(256)); };
    switch (row.access)
    {
    case StateAccess::PolygonMode:
        return {static_cast<GLint>(draw.From(kPolygonModes)), 0, 0, 0};
    case StateAccess::ClipDistances: // a mask of the first eight
        return {static_cast<GLint>(1 + draw.Below(255)), 0, 0, 0};
    case StateAccess::TextureBinding2D:
        return {static_cast<GLint>(1 + draw.Below(4)), 0, 0, 0};
    case StateAccess::IndexedInteger4:
        // The viewport lies in the target; a scissor box may lie partly or wholly outside it, or be
        // empty.
        if (row.pname == GL_VIEWPORT)
            return box(8);
        return {static_cast<GLint>(draw.Below(kTargetW)), static_cast<GLint>(draw.Below(kTargetH)),
                static_cast<GLint>(draw.Below(kTargetW)), static_cast<GLint>(draw.Below(kTargetH))};
    case StateAccess::ColorMask: // some channel off
    {
        const uint32_t bits = draw.Below(15);
        return {GLint(bits & 1), GLint(bits >> 1 & 1), GLint(bits >> 2 & 1), GLint(bits >> 3 & 1)};
    }
    case StateAccess::Boolean: // depth writes off
        return {0, 0, 0, 0};
    case StateAccess::Float4:
        return {code(), code(), code(), code()};
    case StateAccess::Integer:
        if (IsBlendPart(row))
            return {BlendPart(blend, row.pname), 0, 0, 0};
        switch (row.pname)
        {
        case GL_ACTIVE_TEXTURE:
            return {static_cast<GLint>(GL_TEXTURE1 + draw.Below(7)), 0, 0, 0};
        case GL_DEPTH_FUNC:
            return {static_cast<GLint>(draw.From(kDepthFunctions)), 0, 0, 0};
        case GL_CULL_FACE_MODE:
            return {static_cast<GLint>(draw.From(kCullFaces)), 0, 0, 0};
        case GL_FRONT_FACE:
            return {GL_CW, 0, 0, 0};
        case GL_LOGIC_OP_MODE:
            return {static_cast<GLint>(draw.From(kLogicOps)), 0, 0, 0};
        case GL_PROVOKING_VERTEX:
            return {GL_FIRST_VERTEX_CONVENTION, 0, 0, 0};
        case GL_UNPACK_ALIGNMENT:
            return {draw.From(kUnpackAlignments), 0, 0, 0};
        default:
            return {kHostObject, 0, 0, 0}; // a binding
        }
    default: // capabilities on, the host's sampler bound
        return {1, 0, 0, 0};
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

// The hostile pieces of one frame, as drawn: a value for each row of the state table the frame sets,
// and what is not a row.
struct HostilePieces
{
    uint8_t background[4];
    double depthClear;
    GLenum stencilFunction;
    GLenum pendingError; // GL_NO_ERROR = none
    // By row of the table; a row without a value is as the plain state leaves it (GL's defaults,
    // nothing bound, the host's target as draw and read framebuffer).
    std::array<std::optional<RowValue>, kFrameStateRowCount> rows;

    const std::optional<RowValue>& Row(GLenum pname, GLuint index = 0) const
    {
        static const std::optional<RowValue> none;
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (kFrameStateRows[i].pname == pname && kFrameStateRows[i].index == index &&
                kFrameStateRows[i].access != StateAccess::Unread)
                return rows[i];
        return none;
    }
    bool On(GLenum pname) const { return Row(pname) && (*Row(pname))[0] != 0; }
    Box BoxOf(GLenum pname) const
    {
        const std::optional<RowValue>& v = Row(pname);
        return v ? Box{(*v)[0], (*v)[1], (*v)[2], (*v)[3]}
                 : Box{0, 0, static_cast<int32_t>(kTargetW), static_cast<int32_t>(kTargetH)};
    }
    bool Writes(int channel) const
    {
        const std::optional<RowValue>& mask = Row(GL_COLOR_WRITEMASK);
        return !mask || (*mask)[static_cast<size_t>(channel)] != 0;
    }
    bool DepthFails() const
    {
        const std::optional<RowValue>& function = Row(GL_DEPTH_FUNC);
        return On(GL_DEPTH_TEST) &&
               !DepthPasses(function ? static_cast<GLenum>((*function)[0]) : GL_LESS, depthClear);
    }

    static HostilePieces Drawn(Draw& draw, bool everything)
    {
        HostilePieces p{};
        for (uint8_t& c : p.background)
            c = static_cast<uint8_t>(draw.Below(256));
        p.depthClear = draw.From(kDepthClears);
        p.stencilFunction = draw.From(kStencilFunctions);
        p.pendingError = everything || draw.Chance(30) ? draw.From(kPendingErrors) : GL_NO_ERROR;
        // The blend factors and equations are one state of kBlendStates, set together.
        const BlendState& blend = draw.From(kBlendStates);
        const bool blendState = everything || draw.Chance(kHostStatePercent);
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            const FrameStateRow& row = kFrameStateRows[i];
            const uint32_t percent = HostilePercent(row);
            if (percent == 0)
                continue;
            const bool set = IsBlendPart(row) ? blendState : everything || draw.Chance(percent);
            if (set)
                p.rows[i] = HostileValue(row, draw, blend);
        }
        // A program pipeline acts only without a program.
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (kFrameStateRows[i].pname == GL_PROGRAM_PIPELINE_BINDING && p.Row(GL_CURRENT_PROGRAM))
                p.rows[i].reset();
        return p;
    }

    std::string Describe() const
    {
        std::ostringstream out;
        out << "error 0x" << std::hex << pendingError << std::dec << ", depth cleared to " << depthClear
            << ", stencil function 0x" << std::hex << stencilFunction << std::dec;
        const char* lastName = "";
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            if (!rows[i])
                continue;
            const RowValue& v = *rows[i];
            const FrameStateRow& row = kFrameStateRows[i];
            if (std::string(row.name) != lastName) // rows that share a name are listed under it
                out << "; " << row.name << ":";
            lastName = row.name;
            out << " 0x" << std::hex << row.pname << std::dec << "#" << row.index << "=" << v[0];
            if (row.access == StateAccess::IndexedInteger4 || row.access == StateAccess::ColorMask ||
                row.access == StateAccess::Float4)
                out << "," << v[1] << "," << v[2] << "," << v[3];
        }
        return out.str();
    }
};

// How often each row of the state table was set in a frame, alone and with "Fit To Content" on (the
// detection passes meet it too), so a run shows what it covered.
struct Coverage
{
    uint32_t frames = 0, fitOn = 0, recreated = 0, recreatedUnderUnpackBuffer = 0, pendingError = 0,
             failingDepth = 0;
    std::array<uint32_t, kFrameStateRowCount> set{}, setFit{};

    void Count(const HostilePieces& p, bool fit, bool recreated)
    {
        ++frames;
        fitOn += fit;
        this->recreated += recreated;
        recreatedUnderUnpackBuffer += recreated && p.Row(GL_PIXEL_UNPACK_BUFFER_BINDING).has_value();
        pendingError += p.pendingError != GL_NO_ERROR;
        failingDepth += p.DepthFails();
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            set[i] += p.rows[i].has_value();
            setFit[i] += p.rows[i].has_value() && fit;
        }
    }

    // The default run must reach the case that once broke: detection textures made again while the
    // host has a pixel-unpack buffer bound; a depth test that fails; and every row the frames set,
    // with detection on, in more than a tenth of the frames.
    void ExpectEveryPieceReached() const
    {
        EXPECT_GT(recreatedUnderUnpackBuffer, 0u) << Describe();
        EXPECT_GT(failingDepth, 0u) << Describe();
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            if (HostilePercent(kFrameStateRows[i]) == 0)
                continue;
            EXPECT_GT(setFit[i], frames / 10)
                << kFrameStateRows[i].name << " #" << kFrameStateRows[i].index << ": " << Describe();
        }
    }

    std::string Describe() const
    {
        std::ostringstream out;
        out << frames << " frames: fit on " << fitOn << ", detection textures re-created " << recreated
            << " (with a pixel-unpack buffer bound " << recreatedUnderUnpackBuffer << "), pending error "
            << pendingError << ", failing depth test " << failingDepth;
        const char* lastName = "";
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
        {
            const FrameStateRow& row = kFrameStateRows[i];
            if (HostilePercent(row) == 0)
                continue;
            if (std::string(row.name) != lastName)
                out << "; " << row.name << ":";
            lastName = row.name;
            out << " 0x" << std::hex << row.pname << std::dec << "#" << row.index << " " << set[i] << " ("
                << setFit[i] << ")";
        }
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

    // Everything a hostile frame may change, back to GL's defaults and nothing bound.
    static void BackToPlainState()
    {
        ResetFrameStateToDefaults();
        ResetFrameStateBindings();
        glStencilFunc(GL_ALWAYS, 0, ~0u);
        glDepthRange(0.0, 1.0);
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
                withCleanPicture ? CleanFrame(clean, input.texture.Struct(), f.pieces.BoxOf(GL_VIEWPORT))
                                 : Picture{};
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

    // The host's state, made row by row of the state table, with its pending error raised last.
    void MakeHostState(const HostilePieces& p)
    {
        target.Clear(p.background[0] / 255.0f, p.background[1] / 255.0f, p.background[2] / 255.0f,
                     p.background[3] / 255.0f);
        glBindFramebuffer(GL_FRAMEBUFFER, target.Framebuffer());
        glClearDepth(p.depthClear);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        for (size_t i = 0; i < kFrameStateRowCount; ++i)
            if (p.rows[i])
                WriteFrameStateRow(kFrameStateRows[i], HostsOwn(kFrameStateRows[i], *p.rows[i]));
        // What the switches act with when on: a stencil test, a sample coverage and mask that fail, a
        // polygon offset and an inverted depth range.
        glStencilFunc(p.stencilFunction, 1, ~0u);
        glSampleCoverage(0.0f, GL_FALSE);
        glSampleMaski(0, 0);
        glPolygonOffset(4.0f, 64.0f);
        glDepthRange(0.9, 0.1);
        ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "making the host's state";
        if (p.pendingError != GL_NO_ERROR)
            RaiseError(p.pendingError);
    }

    // A drawn value with kHostObject (or a texture's index) made the name of the host's own object
    // where the row is a binding.
    RowValue HostsOwn(const FrameStateRow& row, RowValue value) const
    {
        if (row.access == StateAccess::TextureBinding2D)
            value[0] = static_cast<GLint>(hostTextures[static_cast<size_t>(value[0] - 1)].Handle());
        else if (row.access == StateAccess::SamplerBinding && value[0] == kHostObject)
            value[0] = static_cast<GLint>(mipmapSampler.Name());
        else if (row.access == StateAccess::Integer && value[0] == kHostObject)
        {
            const std::pair<GLenum, GLuint> objects[] = {
                {GL_CURRENT_PROGRAM, hostProgram.Name()},
                {GL_VERTEX_ARRAY_BINDING, hostVertexArray.Name()},
                {GL_READ_FRAMEBUFFER_BINDING, readTarget.Framebuffer()},
                {GL_PIXEL_UNPACK_BUFFER_BINDING, hostUnpackBuffer.Name()},
                {GL_ARRAY_BUFFER_BINDING, hostArrayBuffer.Name()},
                {GL_UNIFORM_BUFFER_BINDING, hostUniformBuffer.Name()},
                {GL_PROGRAM_PIPELINE_BINDING, hostPipeline.Name()}};
            const auto found = std::find_if(std::begin(objects), std::end(objects),
                                            [&](const auto& object) { return object.first == row.pname; });
            if (found != std::end(objects)) // else an enum (GL_ONE is 1 too)
                value[0] = static_cast<GLint>(found->second);
        }
        return value;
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
        const Box viewport = p.BoxOf(GL_VIEWPORT), scissor = p.BoxOf(GL_SCISSOR_BOX);
        const bool blend = p.On(GL_BLEND), scissorTest = p.On(GL_SCISSOR_TEST);
        const bool writes[4] = {p.Writes(0), p.Writes(1), p.Writes(2), p.Writes(3)};
        ExpectedPicture expectedPicture =
            ExpectedPicture::WithTolerance(Picture::Blank(kTargetW, kTargetH), 0);
        bool matches = true, drewViewport = true;
        for (uint32_t y = 0; y < kTargetH; ++y)
            for (uint32_t x = 0; x < kTargetW; ++x)
            {
                uint8_t* e = expectedPicture.picture.At(x, y);
                const uint8_t* s = clean8.At(x, y);
                const auto px = static_cast<int32_t>(x), py = static_cast<int32_t>(y);
                const bool inViewport = viewport.Holds(px, py);
                std::copy(p.background, p.background + 4, e);
                if (inViewport && (!scissorTest || scissor.Holds(px, py)))
                {
                    if (blend)
                        Blend(before, s, p.background, e);
                    else
                        std::copy(s, s + 4, e);
                    for (int c = 0; c < 4; ++c)
                        if (!writes[c])
                            e[c] = p.background[c]; // the host's mask on its own framebuffer
                    expectedPicture.tolerance[static_cast<size_t>(y) * kTargetW + x] =
                        blend ? kBlendCodes : 0;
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
