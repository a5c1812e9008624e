// Two triangles covering the viewport: attribute 0 the clip-space position, attribute 1 the texture
// coordinate with (0, 0) at the bottom-left corner. The one screen quad of the tree: the plug-in's
// passes and the host side's own draws (bench/, tools/) use it alike. Initialise and Delete with the
// context current; the destructor makes no GL call. Move-only.
#pragma once

#include "FFGLObjects.h"

#include <GL/glew.h>

namespace ffglex
{
class FFGLScreenQuad
{
public:
    FFGLScreenQuad() = default;
    FFGLScreenQuad(FFGLScreenQuad&&) noexcept = default;
    // Deletes what this one held (the buffer, then the vertex array, as Delete does) and takes other's.
    FFGLScreenQuad& operator=(FFGLScreenQuad&& other) noexcept;
    FFGLScreenQuad(const FFGLScreenQuad&) = delete;
    FFGLScreenQuad& operator=(const FFGLScreenQuad&) = delete;

    // All or nothing: on failure nothing is kept and the answer is false. Call on an empty quad only.
    bool Initialise();
    // Binds the vertex array only for the draw and vertex array 0 after it. Does nothing when not
    // initialised.
    void Draw() const;
    // Deletes the vertex buffer, then the vertex array; idempotent.
    void Delete();

    GLuint VertexArray() const { return vertexArray.Name(); }
    GLuint VertexBuffer() const { return vertexBuffer.Name(); }

private:
    GLVertexArray vertexArray;
    GLBuffer vertexBuffer;
};
} // namespace ffglex
