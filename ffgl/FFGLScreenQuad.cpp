#include "FFGLScreenQuad.h"

#include <cstdint>
#include <utility>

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
    GLVertexArray array = GLVertexArray::Create();
    GLBuffer buffer = GLBuffer::Create();
    if (!array || !buffer)
    {
        array.Release();
        buffer.Release();
        return false;
    }
    glBindVertexArray(array.Name());
    glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{8}));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{0}));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    vertexArray = std::move(array);
    vertexBuffer = std::move(buffer);
    return true;
}

void FFGLScreenQuad::Draw() const
{
    if (!vertexArray || !vertexBuffer)
        return;
    glBindVertexArray(vertexArray.Name());
    glDrawArrays(GL_TRIANGLES, 0, 6);
    glBindVertexArray(0);
}

void FFGLScreenQuad::Release()
{
    vertexBuffer.Release();
    vertexArray.Release();
}
} // namespace ffglex
