#include "FFGLScreenQuad.h"

#include <cstdint>

namespace ffglex
{
namespace
{
// u, v, x, y, z per vertex: 20 bytes. Both triangles wind clockwise in window coordinates.
constexpr float kVertices[6][5] = {
    {0.0f, 1.0f, -1.0f, 1.0f, 0.0f},  {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, -1.0f, -1.0f, 0.0f},
    {0.0f, 0.0f, -1.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 1.0f, -1.0f, 0.0f},
};
static_assert(sizeof(kVertices) == 120, "six vertices of five floats");
constexpr GLsizei kStride = 5 * sizeof(float);
} // namespace

bool FFGLScreenQuad::Initialise()
{
    glGenVertexArrays(1, &vertexArray);
    glGenBuffers(1, &vertexBuffer);
    if (vertexArray == 0 || vertexBuffer == 0)
    {
        Release();
        return false;
    }
    glBindVertexArray(vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{8}));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{0}));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    return true;
}

void FFGLScreenQuad::Draw() const
{
    if (vertexArray == 0 || vertexBuffer == 0)
        return;
    glBindVertexArray(vertexArray);
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void FFGLScreenQuad::Release()
{
    // The GL ignores name 0, so both deletes may run in any state.
    glDeleteBuffers(1, &vertexBuffer);
    glDeleteVertexArrays(1, &vertexArray);
    vertexBuffer = 0;
    vertexArray = 0;
}
} // namespace ffglex
