// The bench's own full-viewport quad: two triangles, attribute 0 the clip-space position (x, y),
// attribute 1 the texture coordinate, the layout the effect's vertex stage reads.
#pragma once

#include <cstdint>

namespace lumivale::bench
{
class BenchQuad
{
public:
    // Makes the vertex array and buffer; the GL context must be current.
    BenchQuad();
    ~BenchQuad() = default; // no GL call: the owner releases while its context is current
    BenchQuad(const BenchQuad&) = delete;
    BenchQuad& operator=(const BenchQuad&) = delete;

    // Draws the six vertices with whatever program and textures are bound; vertex array 0 after.
    void Draw() const;
    // Deletes both objects; safe more than once.
    void Release();

private:
    uint32_t vertexArray = 0;
    uint32_t vertexBuffer = 0;
};
} // namespace lumivale::bench
