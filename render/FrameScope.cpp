#include "FrameScope.h"

#include "FrameStateTable.h"

namespace lumivale
{
namespace
{
// Only what FrameScope's rows need: each is switched off or bound to 0, GL's default.
void SetToDefault(const FrameStateRow& row, GLint maxClipDistances)
{
    switch (row.access)
    {
    case StateAccess::Capability:
        glDisable(row.pname);
        break;
    case StateAccess::ClipDistances:
        for (GLint i = 0; i < maxClipDistances; ++i)
            glDisable(row.pname + static_cast<GLenum>(i));
        break;
    case StateAccess::PolygonMode:
        glPolygonMode(GL_FRONT_AND_BACK, static_cast<GLenum>(row.value));
        break;
    case StateAccess::SamplerBinding:
        glBindSampler(row.index, static_cast<GLuint>(row.value));
        break;
    default:
        break; // no FrameScope row is of another kind (checked below)
    }
}

constexpr bool FrameScopeCanSetEveryRowItOwns()
{
    for (const FrameStateRow& row : kFrameStateRows)
        if (row.part == StatePart::FrameScope &&
            (row.decision != StateDecision::SetToDefault ||
             !(row.access == StateAccess::Capability || row.access == StateAccess::ClipDistances ||
               row.access == StateAccess::PolygonMode || row.access == StateAccess::SamplerBinding)))
            return false;
    return true;
}
static_assert(FrameScopeCanSetEveryRowItOwns(), "a FrameScope row that the scope does not know how to set");
} // namespace

// Culling or a line/point polygon mode would drop or hollow out the quad; discard, depth, stencil
// and logic op would drop or alter its fragments; an enabled clip distance clips with undefined
// values; the multisample switches turn the mask's alpha into coverage; a sampler object with a
// mipmap filter makes our single-level textures incomplete. The table says which and why.
FrameScope::FrameScope(GLint maxClipDistances)
{
    for (const FrameStateRow& row : kFrameStateRows)
        if (row.part == StatePart::FrameScope)
            SetToDefault(row, maxClipDistances);
}

FrameScope::Pass::Pass(const FrameScope&, GLuint program)
{
    glUseProgram(program);
}

void FrameScope::Pass::DrawQuad(const ffglex::FFGLScreenQuad& quad)
{
    if (quad.VertexArray() == 0 || quad.VertexBuffer() == 0)
        return;
    glBindVertexArray(quad.VertexArray());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void FrameScope::Pass::BindTexture(GLuint unit, GLuint texture)
{
    SelectUnit(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    for (int i = 0; i < boundCount; ++i)
        if (boundUnits[i] == unit)
            return; // bound again: unbound once at the end
    if (boundCount < kUnits)
        boundUnits[boundCount++] = unit;
}

FrameScope::Pass::~Pass()
{
    // Each texture is unbound on its own unit, so the order of the BindTexture calls cannot leave one
    // behind; unit 0 is made active after each, so it is active afterwards whatever was bound last.
    for (int i = boundCount - 1; i >= 0; --i)
    {
        SelectUnit(boundUnits[i]);
        glBindTexture(GL_TEXTURE_2D, 0);
        MakeUnit0Active();
    }
    if (boundCount == 0)
        MakeUnit0Active();
    glUseProgram(0);
}

void FrameScope::Pass::SelectUnit(GLuint unit)
{
    if (activeUnit != static_cast<GLint>(unit))
        glActiveTexture(GL_TEXTURE0 + unit);
    activeUnit = static_cast<GLint>(unit);
}

void FrameScope::Pass::MakeUnit0Active()
{
    glActiveTexture(GL_TEXTURE0);
    activeUnit = 0;
}

FrameScope::DetectionTarget::DetectionTarget(const FrameScope&, GLuint framebuffer)
{
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &lastDrawFramebuffer);
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &lastReadFramebuffer);
    glGetFloati_v(GL_VIEWPORT, 0, lastViewport);
    lastBlendEnabled = glIsEnabledi(GL_BLEND, 0);
    lastScissorEnabled = glIsEnabledi(GL_SCISSOR_TEST, 0);
    glGetBooleani_v(GL_COLOR_WRITEMASK, 0, lastColorMask);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glDisablei(GL_BLEND, 0);
    glDisablei(GL_SCISSOR_TEST, 0);
    // The profiles live in red, the rectangle in all four channels: a host's mask must not reach them.
    glColorMaski(0, GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

FrameScope::DetectionTarget::~DetectionTarget()
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(lastDrawFramebuffer));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(lastReadFramebuffer));
    glViewportIndexedf(0, lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
    // Only what was on is switched on again; a disabled capability stays disabled.
    if (lastBlendEnabled)
        glEnablei(GL_BLEND, 0);
    if (lastScissorEnabled)
        glEnablei(GL_SCISSOR_TEST, 0);
    glColorMaski(0, lastColorMask[0], lastColorMask[1], lastColorMask[2], lastColorMask[3]);
}

void FrameScope::DetectionTarget::DrawInto(GLuint texture, GLsizei width, GLsizei height) const
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glViewportIndexedf(0, 0.0f, 0.0f, static_cast<GLfloat>(width), static_cast<GLfloat>(height));
}

FrameScope::UnpackBufferAside::UnpackBufferAside()
{
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &hostUnpackBuffer);
    if (hostUnpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
}

FrameScope::UnpackBufferAside::~UnpackBufferAside()
{
    if (hostUnpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(hostUnpackBuffer));
}
} // namespace lumivale
