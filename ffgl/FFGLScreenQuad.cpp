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
    CommitOrDelete undo([this] { Delete(); }); // a failure leaves the quad empty
    vertexArray = GLVertexArray::Create();
    vertexBuffer = GLBuffer::Create();
    if (!vertexArray || !vertexBuffer)
        return false;
    glBindVertexArray(vertexArray.Name());
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.Name());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kVertices), kVertices, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{8}));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, kStride, reinterpret_cast<const void*>(uintptr_t{0}));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindVertexArray(0);
    undo.Commit();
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

FFGLScreenQuad& FFGLScreenQuad::operator=(FFGLScreenQuad&& other) noexcept
{
    if (this != &other)
    {
        Delete(); // member-wise assignment would delete the vertex array first
        vertexBuffer = std::move(other.vertexBuffer);
        vertexArray = std::move(other.vertexArray);
    }
    return *this;
}

void FFGLScreenQuad::Delete()
{
    vertexBuffer.Delete();
    vertexArray.Delete();
}
} // namespace ffglex
