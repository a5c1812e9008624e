// Draws a program converted from an ISF filter (IsfDesktopShader.h) once, as a host draws a pass: a
// quad in pixels over the whole target, the built-in uniforms and every input at its DEFAULT, and
// one small texture bound for every image, each on a unit of its own. For bench/gpu-cost.sh, whose
// drivers compile some programs only at their first draw; the picture is never read.
#pragma once

#include "IsfDocument.h"

#include "GlTextures.h"

#include "ffgl/FFGLObjects.h"

#include <cstdint>

namespace lumivale::bench
{
class IsfDraw
{
public:
    // Makes the quad, the texture and the target; the GL context they belong to must be current.
    IsfDraw();
    ~IsfDraw() = default; // no GL call: the owner releases while its context is current
    IsfDraw(const IsfDraw&) = delete;
    IsfDraw& operator=(const IsfDraw&) = delete;

    // Draws program (linked from the converted document) as pass passIndex; framebuffer 0, program 0
    // and no texture bound after.
    void Draw(uint32_t program, const IsfDocument& document, int passIndex) const;
    // Deletes every object; safe more than once.
    void Delete();

private:
    ffglex::GLVertexArray vertexArray;
    ffglex::GLBuffer vertexBuffer;
    host::InputTexture image;
    host::RenderTarget target;
};
} // namespace lumivale::bench
