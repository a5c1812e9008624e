// The reference every effect frame is measured against: the cheapest thing a host could draw
// instead, the input copied through a trivial textured quad into the bound framebuffer.
#pragma once

#include "ffgl/FFGLObjects.h"
#include "ffgl/FFGLProtocol.h"
#include "ffgl/FFGLScreenQuad.h"

#include <cstdint>
#include <string>

namespace lumivale::bench
{
class PassthroughBlit
{
public:
    // Compiles the program and makes the quad (the effect's own); the GL context must be current.
    // Throws std::runtime_error when the driver rejects the program or the quad cannot be made.
    PassthroughBlit();
    // Deletes the program and the quad: the bench's context is current for the blit's whole life.
    ~PassthroughBlit();
    PassthroughBlit(const PassthroughBlit&) = delete;
    PassthroughBlit& operator=(const PassthroughBlit&) = delete;

    // One full-viewport quad sampling the input, under the current framebuffer, viewport and blend
    // state; leaves program, texture and vertex array bindings at 0, as the effect does.
    void Draw(const ffgl::FFGLTextureStruct& input) const;

    // The GL program name, for tools that inspect what the driver made of it.
    uint32_t Program() const { return program.Name(); }

private:
    ffglex::GLProgram program;
    ffglex::FFGLScreenQuad quad;
    int32_t maxUvLocation = -1;
};
} // namespace lumivale::bench
