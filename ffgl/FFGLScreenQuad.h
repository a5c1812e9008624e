// Two triangles covering the viewport: attribute 0 the clip-space position, attribute 1 the texture
// coordinate with (0, 0) at the bottom-left corner. Initialise and Release with the context current.
#pragma once

#include <GL/glew.h>

namespace ffglex
{
class FFGLScreenQuad
{
public:
    FFGLScreenQuad() = default;
    FFGLScreenQuad(const FFGLScreenQuad&) = delete;
    FFGLScreenQuad& operator=(const FFGLScreenQuad&) = delete;

    bool Initialise();
    // Binds the vertex array only for the draw. Does nothing when not initialised.
    void Draw() const;
    void Release();

    GLuint VertexArray() const { return vertexArray; }
    GLuint VertexBuffer() const { return vertexBuffer; }

private:
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
};
} // namespace ffglex
