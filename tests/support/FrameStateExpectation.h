// The GL state a frame of the effect leaves behind, as tests expect it, read from the one table of
// that state (render/FrameStateTable.h): a snapshot holds every readable row, the expectation after
// a frame follows each row's decision, and the reset sets every row a test may change back to GL's
// default. A row added to the table is captured, expected and reset here without a line of its own.
#pragma once

#include "render/FrameStateTable.h"

#include <GL/glew.h>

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

// Every row a test may set back to GL's default: the draw state, the state left to the host and
// index 1 of the indexed state. Bindings (framebuffers, program, textures, vertex array, buffers) are
// the tests' own to undo.
inline void ResetFrameStateToDefaults()
{
    for (const FrameStateEntry& entry : FrameStateEntries())
    {
        const FrameStateRow& row = *entry.row;
        switch (row.access)
        {
        case StateAccess::Capability:
            glDisable(row.pname);
            break;
        case StateAccess::IndexedCapability:
            glDisablei(row.pname, row.index);
            break;
        case StateAccess::ClipDistances:
            glDisable(row.pname + entry.clipDistance);
            break;
        case StateAccess::PolygonMode:
            glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
            break;
        case StateAccess::SamplerBinding:
            glBindSampler(row.index, 0);
            break;
        case StateAccess::ColorMask:
            glColorMaski(row.index, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
            break;
        case StateAccess::Integer:
            switch (row.pname)
            {
            case GL_CULL_FACE_MODE:
                glCullFace(GL_BACK);
                break;
            case GL_FRONT_FACE:
                glFrontFace(GL_CCW);
                break;
            case GL_LOGIC_OP_MODE:
                glLogicOp(GL_COPY);
                break;
            case GL_PROVOKING_VERTEX:
                glProvokingVertex(GL_LAST_VERTEX_CONVENTION);
                break;
            case GL_PROGRAM_PIPELINE_BINDING:
                glBindProgramPipeline(0);
                break;
            default:
                break; // a binding, or state the tests set and undo themselves
            }
            break;
        default:
            break;
        }
    }
    // The values of switches the rows above turn off, so a test that turns one on meets GL's default.
    glSampleCoverage(1.0f, GL_FALSE);
    glSampleMaski(0, ~0u);
    glPolygonOffset(0.0f, 0.0f);
}
} // namespace lumivale::test
