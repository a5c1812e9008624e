// An RGBA32F render target for tests that must see shader output unquantised (a mask value of
// 0.502 is 128/255 in an 8-bit target, which hides whether it was 0.500 or 0.504). Rows in GL
// order: row 0 is the bottom. Move-only; the GL names are released in the destructor, so the
// context must outlive the object.
#pragma once

#include <cstdint>
#include <vector>

namespace lumivale::test
{
class FloatTarget
{
public:
    // Cleared to -1 in every channel, a value no shader under test writes, so a pixel that was
    // never drawn stands out. Throws std::runtime_error if the framebuffer is incomplete.
    static FloatTarget Create(uint32_t width, uint32_t height);

    FloatTarget() = default;
    ~FloatTarget();
    FloatTarget(FloatTarget&& other) noexcept;
    FloatTarget& operator=(FloatTarget&& other) noexcept;
    FloatTarget(const FloatTarget&) = delete;
    FloatTarget& operator=(const FloatTarget&) = delete;

    // Binds the framebuffer for drawing and reading and sets the viewport to the whole target.
    void Bind() const;
    // width * height * 4 floats. Leaves the read framebuffer binding as found.
    std::vector<float> Read() const;

    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    uint32_t Framebuffer() const { return framebuffer; }

private:
    void Release();

    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t texture = 0;
    uint32_t framebuffer = 0;
};
} // namespace lumivale::test
