// Host-side GL objects for feeding a plug-in and catching its output: the input texture (visible
// picture in the lower-left corner of a larger hardware texture, as hosts hand it over) and the
// render target the host binds before a frame. Pixel rows are in GL order: row 0 is the bottom.
//
// Their GL names are held by the owners every GL object in the tree has (ffgl/FFGLObjects.h), and
// Delete() deletes them, as it does there. Unlike the plug-in's objects these are the host's own,
// made on the host's context, which stays current for their whole life: so their destructors call
// Delete() as well, and a test or tool need not. Move-only; a moved-from or default-constructed
// object holds nothing.
#pragma once

#include "ffgl/FFGLObjects.h"
#include "ffgl/FFGLProtocol.h"

#include <cstdint>
#include <vector>

namespace lumivale::host
{
enum class TextureFilter
{
    Linear,
    Nearest,
};

class InputTexture
{
public:
    // A GL_RGBA8 texture of hardwareWidth x hardwareHeight whose lower-left width x height texels hold
    // rgba (width * height * 4 bytes, row 0 = bottom; null leaves them 0) and all others are 0.
    // Throws std::invalid_argument if the visible size exceeds the hardware size or is empty.
    static InputTexture Create(uint32_t width, uint32_t height, uint32_t hardwareWidth,
                               uint32_t hardwareHeight, const uint8_t* rgba,
                               TextureFilter filter = TextureFilter::Linear);
    // The same with GL_RGBA32F texels (width * height * 4 floats).
    static InputTexture CreateFloat(uint32_t width, uint32_t height, uint32_t hardwareWidth,
                                    uint32_t hardwareHeight, const float* rgba,
                                    TextureFilter filter = TextureFilter::Linear);

    InputTexture() = default;
    ~InputTexture() { Delete(); }
    InputTexture(InputTexture&& other) noexcept;
    InputTexture& operator=(InputTexture&& other) noexcept;
    InputTexture(const InputTexture&) = delete;
    InputTexture& operator=(const InputTexture&) = delete;

    uint32_t Handle() const { return texture.Name(); }
    // What the host puts in ProcessOpenGLStruct::inputTextures.
    ffgl::FFGLTextureStruct Struct() const
    {
        return {size.Width, size.Height, size.HardwareWidth, size.HardwareHeight, texture.Name()};
    }
    // Deletes the texture now (the context must be current). Idempotent.
    void Delete();

private:
    ffgl::FFGLTextureStruct size{0, 0, 0, 0, 0}; // the sizes; the handle is texture's
    ffglex::GLTexture texture;
};

enum class TargetFormat
{
    Rgba8,   // what hosts draw into
    Rgba32F, // for tests that must see shader output unquantised
};

class RenderTarget
{
public:
    // A texture of width x height in the given format (GL_RGBA8 or GL_RGBA32F) attached to a
    // framebuffer object. Throws std::runtime_error if the framebuffer is incomplete.
    static RenderTarget Create(uint32_t width, uint32_t height, TargetFormat format = TargetFormat::Rgba8);

    RenderTarget() = default;
    ~RenderTarget() { Delete(); }
    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // Binds the framebuffer for drawing and reading and sets the viewport to the whole target, as a
    // host does before a frame.
    void Bind() const;
    // Fills the whole target (scissor and colour mask do not apply); every binding and state it
    // touches is put back.
    void Clear(float red, float green, float blue, float alpha) const;
    // width * height * 4 bytes, row 0 = bottom. Leaves the read framebuffer and pack state as found.
    std::vector<uint8_t> ReadRgba8() const;
    // width * height * 4 floats, row 0 = bottom; unquantised for an Rgba32F target.
    std::vector<float> ReadFloat() const;

    uint32_t Width() const { return width; }
    uint32_t Height() const { return height; }
    uint32_t Texture() const { return texture.Name(); }
    uint32_t Framebuffer() const { return framebuffer.Name(); }
    // The colour texture described as an FFGL input, for chaining one frame's output into the next.
    ffgl::FFGLTextureStruct Struct() const { return {width, height, width, height, texture.Name()}; }
    // Deletes the framebuffer, then the texture, now (the context must be current). Idempotent.
    void Delete();

private:
    uint32_t width = 0;
    uint32_t height = 0;
    ffglex::GLTexture texture;
    ffglex::GLFramebuffer framebuffer;
};
} // namespace lumivale::host
