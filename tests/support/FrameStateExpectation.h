// The GL state a frame of the effect leaves behind, as tests expect it, read from the one table of
// that state (render/FrameStateTable.h): a snapshot holds every readable row, the expectation after
// a frame follows each row's decision, and the reset sets every row a test may change back to GL's
// default. A row added to the table is captured, expected and reset here without a line of its own.
#pragma once

#include "render/FrameStateTable.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace lumivale::test
{
constexpr GLuint kClipDistancesChecked = 8; // GL 4.1's minimum of GL_MAX_CLIP_DISTANCES

// One readable value of one row: clip distances are a value per distance.
struct FrameStateEntry
{
    const FrameStateRow* row;
    GLuint clipDistance; // for ClipDistances rows
};

inline std::vector<FrameStateEntry> FrameStateEntries()
{
    std::vector<FrameStateEntry> entries;
    for (const FrameStateRow& row : kFrameStateRows)
    {
        if (row.access == StateAccess::Unread)
            continue;
        const GLuint count = row.access == StateAccess::ClipDistances ? kClipDistancesChecked : 1;
        for (GLuint i = 0; i < count; ++i)
            entries.push_back({&row, i});
    }
    return entries;
}

// What a row is called in a difference: its name, the GL enum and the index that tell rows apart.
inline std::string EntryLabel(const FrameStateEntry& entry)
{
    std::ostringstream text;
    const GLenum pname =
        entry.row->pname + (entry.row->access == StateAccess::ClipDistances ? entry.clipDistance : 0);
    text << entry.row->name << " [0x" << std::hex << pname << std::dec;
    if (entry.row->index != 0)
        text << " #" << entry.row->index;
    text << "]";
    return text.str();
}

namespace detail
{
template <typename T> std::string Four(const T (&v)[4])
{
    std::ostringstream text;
    text << +v[0] << "," << +v[1] << "," << +v[2] << "," << +v[3];
    return text.str();
}

inline std::string Integer(GLint value)
{
    return std::to_string(value);
}

// Reads a per-unit binding with the unit made active, and puts the active unit back.
inline GLint OnUnit(GLuint unit, GLenum pname)
{
    GLint active = 0, value = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glActiveTexture(GL_TEXTURE0 + unit);
    glGetIntegerv(pname, &value);
    glActiveTexture(static_cast<GLenum>(active));
    return value;
}

inline std::string Read(const FrameStateEntry& entry)
{
    const FrameStateRow& row = *entry.row;
    GLint integer = 0;
    switch (row.access)
    {
    case StateAccess::Capability:
        return Integer(glIsEnabled(row.pname));
    case StateAccess::IndexedCapability:
        return Integer(glIsEnabledi(row.pname, row.index));
    case StateAccess::ClipDistances:
        return Integer(glIsEnabled(row.pname + entry.clipDistance));
    case StateAccess::PolygonMode:
    {
        GLint modes[2] = {}; // front and back on some drivers
        glGetIntegerv(GL_POLYGON_MODE, modes);
        return Integer(modes[0]);
    }
    case StateAccess::SamplerBinding:
    case StateAccess::TextureBinding2D:
        return Integer(OnUnit(row.index, row.pname));
    case StateAccess::Integer:
        glGetIntegerv(row.pname, &integer);
        return Integer(integer);
    case StateAccess::IndexedInteger4:
    {
        if (row.pname == GL_VIEWPORT)
        {
            GLfloat box[4] = {};
            glGetFloati_v(row.pname, row.index, box);
            return Four(box);
        }
        GLint box[4] = {};
        glGetIntegeri_v(row.pname, row.index, box);
        return Four(box);
    }
    case StateAccess::ColorMask:
    {
        GLboolean mask[4] = {};
        glGetBooleani_v(row.pname, row.index, mask);
        return Four(mask);
    }
    case StateAccess::Boolean:
    {
        GLboolean value = GL_FALSE;
        glGetBooleanv(row.pname, &value);
        return Integer(value);
    }
    case StateAccess::Float4:
    {
        GLfloat value[4] = {};
        glGetFloatv(row.pname, value);
        return Four(value);
    }
    case StateAccess::Unread:
        break;
    }
    return {};
}
} // namespace detail

// Every readable row of the table, as text. Capturing changes nothing (the active unit is put back).
struct FrameState
{
    std::vector<std::string> values; // one per FrameStateEntries() entry

    static FrameState Capture()
    {
        FrameState state;
        for (const FrameStateEntry& entry : FrameStateEntries())
            state.values.push_back(detail::Read(entry));
        return state;
    }

    // The captured value of the row that reads pname at index (its first entry).
    std::string Value(GLenum pname, GLuint index = 0) const
    {
        const std::vector<FrameStateEntry> entries = FrameStateEntries();
        for (size_t i = 0; i < entries.size(); ++i)
            if (entries[i].row->pname == pname && entries[i].row->index == index)
                return values[i];
        return {};
    }

    // Only the rows that differ from other, as "label: this -> other"; empty when equal.
    std::string DescribeDifferences(const FrameState& other) const
    {
        const std::vector<FrameStateEntry> entries = FrameStateEntries();
        std::string text;
        for (size_t i = 0; i < entries.size(); ++i)
            if (values[i] != other.values[i])
                text += (text.empty() ? "" : "; ") + EntryLabel(entries[i]) + ": " + values[i] + " -> " +
                        other.values[i];
        return text;
    }
};

inline bool operator==(const FrameState& a, const FrameState& b)
{
    return a.values == b.values;
}

// The state after a frame entered with before, row by row as the table decides. texturesMade: the
// frame made the detection textures (its first detection, or a new input size), which leaves texture
// 0 on the unit the host had active.
inline FrameState ExpectedAfterFrame(FrameState before, bool texturesMade = false)
{
    const std::vector<FrameStateEntry> entries = FrameStateEntries();
    const std::string activeUnit = before.Value(GL_ACTIVE_TEXTURE);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const FrameStateRow& row = *entries[i].row;
        switch (row.decision)
        {
        case StateDecision::SetToDefault:
        case StateDecision::OursThenValue:
            before.values[i] = detail::Integer(row.value);
            break;
        case StateDecision::ZeroWhenTexturesMade:
            if (texturesMade && activeUnit == detail::Integer(static_cast<GLint>(GL_TEXTURE0 + row.index)))
                before.values[i] = detail::Integer(row.value);
            break;
        default:
            break; // restored, set aside and bound again, or never touched: as before
        }
    }
    return before;
}

// The state after the renderer's GL objects are made (initialisation) from before: the Creation
// rows' values on the state they name, the active unit's texture among units 0 to 3 included; the
// rest as before.
inline FrameState ExpectedAfterInitialisation(FrameState before)
{
    const std::vector<FrameStateEntry> entries = FrameStateEntries();
    const std::string activeUnit = before.Value(GL_ACTIVE_TEXTURE);
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const FrameStateRow& row = *entries[i].row;
        if (row.access == StateAccess::TextureBinding2D &&
            activeUnit == detail::Integer(static_cast<GLint>(GL_TEXTURE0 + row.index)))
            before.values[i] = "0"; // a new texture is defined there and 0 bound after
        for (const FrameStateRow& made : kFrameStateRows)
            if (made.decision == StateDecision::ChangedAtInitialisation && made.pname == row.pname)
                before.values[i] = detail::Integer(made.value);
    }
    return before;
}

// A value of one row as a test sets it: one number, or four (a box, a colour-write mask, a constant
// colour in codes 0..255). Capabilities are 0 or 1; clip distances a mask of the first eight.
using RowValue = std::array<GLint, 4>;

// The blend state's parts, in the order glBlendFuncSeparate and glBlendEquationSeparate take them.
inline constexpr GLenum kBlendParts[] = {GL_BLEND_SRC_RGB,   GL_BLEND_DST_RGB,      GL_BLEND_SRC_ALPHA,
                                         GL_BLEND_DST_ALPHA, GL_BLEND_EQUATION_RGB, GL_BLEND_EQUATION_ALPHA};
inline constexpr size_t kBlendPartCount = sizeof(kBlendParts) / sizeof(kBlendParts[0]);

// Where pname is among kBlendParts; -1 when it is no part of the blend state.
inline int BlendPartIndex(GLenum pname)
{
    for (size_t i = 0; i < kBlendPartCount; ++i)
        if (kBlendParts[i] == pname)
            return static_cast<int>(i);
    return -1;
}

namespace detail
{
inline GLenum BufferTarget(GLenum binding)
{
    switch (binding)
    {
    case GL_ARRAY_BUFFER_BINDING:
        return GL_ARRAY_BUFFER;
    case GL_ELEMENT_ARRAY_BUFFER_BINDING:
        return GL_ELEMENT_ARRAY_BUFFER;
    case GL_UNIFORM_BUFFER_BINDING:
        return GL_UNIFORM_BUFFER;
    case GL_PIXEL_UNPACK_BUFFER_BINDING:
        return GL_PIXEL_UNPACK_BUFFER;
    case GL_PIXEL_PACK_BUFFER_BINDING:
        return GL_PIXEL_PACK_BUFFER;
    default:
        return GL_NONE;
    }
}

// The four blend factors and two equations are set together (one row changes its own and keeps the
// others as they are): every part read, the one changed, all set again.
inline void WriteBlendPart(GLenum pname, GLint value)
{
    GLint parts[kBlendPartCount] = {};
    for (size_t i = 0; i < kBlendPartCount; ++i)
    {
        glGetIntegerv(kBlendParts[i], &parts[i]);
        parts[i] = kBlendParts[i] == pname ? value : parts[i];
    }
    glBlendFuncSeparate(static_cast<GLenum>(parts[0]), static_cast<GLenum>(parts[1]),
                        static_cast<GLenum>(parts[2]), static_cast<GLenum>(parts[3]));
    glBlendEquationSeparate(static_cast<GLenum>(parts[4]), static_cast<GLenum>(parts[5]));
}

// An Integer row through the call its pname names; false for a pname no test sets.
inline bool WriteInteger(GLenum pname, GLint value)
{
    const auto name = static_cast<GLuint>(value);
    if (BlendPartIndex(pname) >= 0)
    {
        WriteBlendPart(pname, value);
        return true;
    }
    switch (pname)
    {
    case GL_CURRENT_PROGRAM:
        glUseProgram(name);
        return true;
    case GL_ACTIVE_TEXTURE:
        glActiveTexture(static_cast<GLenum>(value));
        return true;
    case GL_VERTEX_ARRAY_BINDING:
        glBindVertexArray(name);
        return true;
    case GL_DRAW_FRAMEBUFFER_BINDING:
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, name);
        return true;
    case GL_READ_FRAMEBUFFER_BINDING:
        glBindFramebuffer(GL_READ_FRAMEBUFFER, name);
        return true;
    case GL_PROGRAM_PIPELINE_BINDING:
        glBindProgramPipeline(name);
        return true;
    case GL_DEPTH_FUNC:
        glDepthFunc(static_cast<GLenum>(value));
        return true;
    case GL_CULL_FACE_MODE:
        glCullFace(static_cast<GLenum>(value));
        return true;
    case GL_FRONT_FACE:
        glFrontFace(static_cast<GLenum>(value));
        return true;
    case GL_LOGIC_OP_MODE:
        glLogicOp(static_cast<GLenum>(value));
        return true;
    case GL_PROVOKING_VERTEX:
        glProvokingVertex(static_cast<GLenum>(value));
        return true;
    case GL_UNPACK_ALIGNMENT:
        glPixelStorei(GL_UNPACK_ALIGNMENT, value);
        return true;
    default:
        if (BufferTarget(pname) == GL_NONE)
            return false;
        glBindBuffer(BufferTarget(pname), name);
        return true;
    }
}
} // namespace detail

// Sets one row to value, by the call its access names. A per-unit binding is made with its unit
// active and the active unit put back. A row no test sets is a test's own fault, reported as one.
inline void WriteFrameStateRow(const FrameStateRow& row, const RowValue& value)
{
    const auto on = [&](int i) { return value[static_cast<size_t>(i)] != 0 ? GL_TRUE : GL_FALSE; };
    switch (row.access)
    {
    case StateAccess::Capability:
        (value[0] != 0 ? glEnable : glDisable)(row.pname);
        return;
    case StateAccess::IndexedCapability:
        (value[0] != 0 ? glEnablei : glDisablei)(row.pname, row.index);
        return;
    case StateAccess::ClipDistances:
        for (GLuint i = 0; i < kClipDistancesChecked; ++i)
            ((value[0] >> i & 1) != 0 ? glEnable : glDisable)(row.pname + i);
        return;
    case StateAccess::PolygonMode:
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(value[0]));
        return;
    case StateAccess::SamplerBinding:
        glBindSampler(row.index, static_cast<GLuint>(value[0]));
        return;
    case StateAccess::TextureBinding2D:
    {
        GLint active = 0;
        glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
        glActiveTexture(GL_TEXTURE0 + row.index);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(value[0]));
        glActiveTexture(static_cast<GLenum>(active));
        return;
    }
    case StateAccess::Integer:
        if (detail::WriteInteger(row.pname, value[0]))
            return;
        break;
    case StateAccess::IndexedInteger4:
        if (row.pname == GL_VIEWPORT)
        {
            glViewportIndexedf(row.index, static_cast<GLfloat>(value[0]), static_cast<GLfloat>(value[1]),
                               static_cast<GLfloat>(value[2]), static_cast<GLfloat>(value[3]));
            return;
        }
        glScissorIndexed(row.index, value[0], value[1], value[2], value[3]);
        return;
    case StateAccess::ColorMask:
        glColorMaski(row.index, on(0), on(1), on(2), on(3));
        return;
    case StateAccess::Boolean:
        if (row.pname == GL_DEPTH_WRITEMASK)
        {
            glDepthMask(on(0));
            return;
        }
        break;
    case StateAccess::Float4:
        glBlendColor(value[0] / 255.0f, value[1] / 255.0f, value[2] / 255.0f, value[3] / 255.0f);
        return;
    case StateAccess::Unread:
        break;
    }
    ADD_FAILURE() << row.name << ": no test sets this row";
}

// GL's initial value of a row that has one on every context; none for a binding (an object name, the
// framebuffers, the active unit), whose value is a test's own, and for the boxes, which depend on the
// window.
inline std::optional<RowValue> GlDefault(const FrameStateRow& row)
{
    switch (row.access)
    {
    case StateAccess::Capability:
    case StateAccess::IndexedCapability:
    case StateAccess::ClipDistances:
    case StateAccess::SamplerBinding:
        return RowValue{0, 0, 0, 0};
    case StateAccess::PolygonMode:
        return RowValue{GL_FILL, 0, 0, 0};
    case StateAccess::ColorMask:
        return RowValue{1, 1, 1, 1};
    case StateAccess::Boolean: // depth writes
        return RowValue{1, 0, 0, 0};
    case StateAccess::Float4: // the blend colour
        return RowValue{0, 0, 0, 0};
    case StateAccess::Integer:
        switch (row.pname)
        {
        case GL_BLEND_SRC_RGB:
        case GL_BLEND_SRC_ALPHA:
            return RowValue{GL_ONE, 0, 0, 0};
        case GL_BLEND_DST_RGB:
        case GL_BLEND_DST_ALPHA:
            return RowValue{GL_ZERO, 0, 0, 0};
        case GL_BLEND_EQUATION_RGB:
        case GL_BLEND_EQUATION_ALPHA:
            return RowValue{GL_FUNC_ADD, 0, 0, 0};
        case GL_DEPTH_FUNC:
            return RowValue{GL_LESS, 0, 0, 0};
        case GL_CULL_FACE_MODE:
            return RowValue{GL_BACK, 0, 0, 0};
        case GL_FRONT_FACE:
            return RowValue{GL_CCW, 0, 0, 0};
        case GL_LOGIC_OP_MODE:
            return RowValue{GL_COPY, 0, 0, 0};
        case GL_PROVOKING_VERTEX:
            return RowValue{GL_LAST_VERTEX_CONVENTION, 0, 0, 0};
        case GL_UNPACK_ALIGNMENT:
            return RowValue{4, 0, 0, 0};
        case GL_PROGRAM_PIPELINE_BINDING: // only a binding, but one the host's draws would take up
            return RowValue{0, 0, 0, 0};
        default:
            return std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

// Every row that has a GL default set back to it: the draw state, the state left to the host and
// index 1 of the indexed state. Bindings (framebuffers, program, textures, vertex array, buffers, the
// active unit) are the tests' own to undo, or ResetFrameStateBindings'.
inline void ResetFrameStateToDefaults()
{
    for (const FrameStateRow& row : kFrameStateRows)
        if (const std::optional<RowValue> value = GlDefault(row))
            WriteFrameStateRow(row, *value);
    // The values of switches the rows above turn off, so a test that turns one on meets GL's default.
    glSampleCoverage(1.0f, GL_FALSE);
    glSampleMaski(0, ~0u);
    glPolygonOffset(0.0f, 0.0f);
}

// Every binding row back to nothing: object 0 everywhere, framebuffer 0, unit 0 active. The element
// buffer is the vertex array's own, and goes with it.
inline void ResetFrameStateBindings()
{
    for (const FrameStateRow& row : kFrameStateRows)
    {
        const bool binding = row.access == StateAccess::TextureBinding2D ||
                             (row.access == StateAccess::Integer && !GlDefault(row) &&
                              row.pname != GL_ACTIVE_TEXTURE && row.pname != GL_ELEMENT_ARRAY_BUFFER_BINDING);
        if (binding)
            WriteFrameStateRow(row, RowValue{0, 0, 0, 0});
    }
    glActiveTexture(GL_TEXTURE0);
}
} // namespace lumivale::test
