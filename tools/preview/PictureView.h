// Draws the effect's output into the window: premultiplied RGBA laid over the chosen background, one
// texel per window pixel, with the same integer arithmetic the tool uses for files, so the picture
// on screen is the picture `lumivale render --background ...` writes.
#pragma once

#include "Compositing.h"

#include "ffgl/FFGLObjects.h"

#include <cstdint>

namespace lumivale::tool::preview
{
struct PixelRect
{
    int x = 0, y = 0; // lower-left corner, in window pixels from the lower-left of the window
    int width = 0, height = 0;
    bool Empty() const { return width < 1 || height < 1; }
};

class PictureView
{
public:
    // Compiles the program and makes the (empty) vertex array it draws with. Throws ToolError if it
    // does not compile (a driver without GLSL 4.10).
    void Create();
    // Deletes both with the window's context current; idempotent. The destructor makes no GL call.
    void Delete();

    // Draws texture (width x height texels, GL_RGBA8, premultiplied) into rect of framebuffer 0, which
    // must be exactly as large. Leaves program, vertex array, texture unit 0's texture and the viewport
    // changed; the interface sets its own.
    void Draw(uint32_t texture, const PixelRect& rect, const Background& background) const;

private:
    ffglex::GLProgram program;
    ffglex::GLVertexArray vertexArray;
    int originLocation = -1, sizeLocation = -1, kindLocation = -1, colourLocation = -1, squareLocation = -1;
};
} // namespace lumivale::tool::preview
