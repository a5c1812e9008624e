// Creation, upload and read-back of the host's textures and framebuffers. Every helper saves the
// bindings and pixel-store values it changes and puts them back, so using one between plug-in calls
// never disturbs the state a host-state test has set up.
#include "GlTextures.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <utility>

namespace lumivale::host
{
namespace
{
// Returns one integer query of the current context. Saved bindings come back as GLint and are cast
// to GLuint names when they are restored.
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

// Tightly packed client rows, no pixel buffer object, the texture binding of the active unit: the
// upload conditions, with whatever was there before put back on scope exit.
class UploadScope
{
public:
    // Only saves the texture binding, because callers bind their own texture after construction.
    // The unpack buffer is unbound because, while a pixel unpack buffer is bound, the pointer
    // passed to glTexImage2D is read as an offset into that buffer instead of client memory.
    UploadScope()
        : texture(GetInteger(GL_TEXTURE_BINDING_2D)),
          unpackBuffer(GetInteger(GL_PIXEL_UNPACK_BUFFER_BINDING)),
          alignment(GetInteger(GL_UNPACK_ALIGNMENT)), rowLength(GetInteger(GL_UNPACK_ROW_LENGTH)),
          skipRows(GetInteger(GL_UNPACK_SKIP_ROWS)), skipPixels(GetInteger(GL_UNPACK_SKIP_PIXELS))
    {
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
        // Alignment 1 with zero row length and skips makes GL read rows back to back from the
        // first byte, matching the packed vectors here. With a host alignment of 8, GL would look
        // for 12-byte RGBA8 rows 16 bytes apart.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    }
    // Restoring in the destructor brings the saved state back on a normal return and also when an
    // exception leaves the scope.
    ~UploadScope()
    {
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(unpackBuffer));
        glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_UNPACK_SKIP_ROWS, skipRows);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, skipPixels);
    }
    UploadScope(const UploadScope&) = delete;
    UploadScope& operator=(const UploadScope&) = delete;

private:
    GLint texture, unpackBuffer, alignment, rowLength, skipRows, skipPixels;
};

// The read-back twin of UploadScope.
class ReadScope
{
public:
    // Only the read binding is changed, so the host's draw framebuffer stays as it is. Unbinding
    // the pack buffer makes glReadPixels write to the client pointer instead of into a host buffer
    // at that offset.
    explicit ReadScope(GLuint framebuffer)
        : readFramebuffer(GetInteger(GL_READ_FRAMEBUFFER_BINDING)),
          packBuffer(GetInteger(GL_PIXEL_PACK_BUFFER_BINDING)), alignment(GetInteger(GL_PACK_ALIGNMENT)),
          rowLength(GetInteger(GL_PACK_ROW_LENGTH)), skipRows(GetInteger(GL_PACK_SKIP_ROWS)),
          skipPixels(GetInteger(GL_PACK_SKIP_PIXELS))
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
        // With a host pack alignment of 8 and a width of 3, rows of 12 bytes would be written 16
        // bytes apart, past the end of the width * height * 4 vector. Alignment 1 keeps the rows
        // contiguous.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
        glPixelStorei(GL_PACK_SKIP_ROWS, 0);
        glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    }
    ~ReadScope()
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readFramebuffer));
        glBindBuffer(GL_PIXEL_PACK_BUFFER, static_cast<GLuint>(packBuffer));
        glPixelStorei(GL_PACK_ALIGNMENT, alignment);
        glPixelStorei(GL_PACK_ROW_LENGTH, rowLength);
        glPixelStorei(GL_PACK_SKIP_ROWS, skipRows);
        glPixelStorei(GL_PACK_SKIP_PIXELS, skipPixels);
    }
    ReadScope(const ReadScope&) = delete;
    ReadScope& operator=(const ReadScope&) = delete;

private:
    GLint readFramebuffer, packBuffer, alignment, rowLength, skipRows, skipPixels;
};

// Shared by both creators. Texel is the client component type and type is its GL enum, so each
// texel is four Texel values.
template <typename Texel>
ffglex::GLTexture MakeInputTexture(uint32_t width, uint32_t height, uint32_t hardwareWidth,
                                   uint32_t hardwareHeight, const Texel* rgba, TextureFilter filter,
                                   GLenum internalFormat, GLenum type)
{
    // Checked before any allocation or GL call, so a refused size leaves the context untouched. A
    // zero width or height is refused as well.
    if (width == 0 || height == 0 || width > hardwareWidth || height > hardwareHeight)
        throw std::invalid_argument("input texture: visible " + std::to_string(width) + "x" +
                                    std::to_string(height) + " does not fit hardware " +
                                    std::to_string(hardwareWidth) + "x" + std::to_string(hardwareHeight));

    // The padding around the picture is defined as 0, so a plug-in sampling past Width/Height reads
    // transparent black rather than garbage.
    std::vector<Texel> texels(static_cast<size_t>(hardwareWidth) * hardwareHeight * 4, Texel(0));
    // Copies the picture row by row into the wider hardware rows. For 3 x 2 inside 4 x 4, row 1
    // takes rgba[12, 24) into texels[16, 28), and the last four values of each 16-value hardware
    // row stay 0.
    if (rgba != nullptr)
        for (uint32_t row = 0; row < height; ++row)
            std::copy(rgba + static_cast<size_t>(row) * width * 4,
                      rgba + static_cast<size_t>(row + 1) * width * 4,
                      texels.begin() + static_cast<std::ptrdiff_t>(row) * hardwareWidth * 4);

    // Created before the new texture is bound, so its destructor rebinds the active unit's
    // previous texture once the upload is done.
    UploadScope scope;
    ffglex::GLTexture texture = ffglex::GLTexture::Create();
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    const GLint glFilter = filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, glFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, glFilter);
    // Samples beyond the hardware edge repeat the edge texels instead of wrapping round to the
    // opposite side.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(hardwareWidth),
                 static_cast<GLsizei>(hardwareHeight), 0, GL_RGBA, type, texels.data());
    return texture;
}
} // namespace

InputTexture InputTexture::Create(uint32_t width, uint32_t height, uint32_t hardwareWidth,
                                  uint32_t hardwareHeight, const uint8_t* rgba, TextureFilter filter)
{
    InputTexture result;
    result.texture = MakeInputTexture(width, height, hardwareWidth, hardwareHeight, rgba, filter, GL_RGBA8,
                                      GL_UNSIGNED_BYTE);
    // The handle slot is left 0 because Struct() takes the handle from the owned texture.
    result.size = {width, height, hardwareWidth, hardwareHeight, 0};
    return result;
}

InputTexture InputTexture::CreateFloat(uint32_t width, uint32_t height, uint32_t hardwareWidth,
                                       uint32_t hardwareHeight, const float* rgba, TextureFilter filter)
{
    InputTexture result;
    result.texture =
        MakeInputTexture(width, height, hardwareWidth, hardwareHeight, rgba, filter, GL_RGBA32F, GL_FLOAT);
    result.size = {width, height, hardwareWidth, hardwareHeight, 0};
    return result;
}

// The source's sizes are replaced by zeros, so a moved-from texture reports 0 x 0 as well as no
// handle.
InputTexture::InputTexture(InputTexture&& other) noexcept
    : size(std::exchange(other.size, ffgl::FFGLTextureStruct{0, 0, 0, 0, 0})),
      texture(std::move(other.texture))
{
}

InputTexture& InputTexture::operator=(InputTexture&& other) noexcept
{
    if (this != &other)
    {
        texture = std::move(other.texture); // deletes what this one held
        size = std::exchange(other.size, ffgl::FFGLTextureStruct{0, 0, 0, 0, 0});
    }
    return *this;
}

void InputTexture::Delete()
{
    texture.Delete();
    size = {0, 0, 0, 0, 0};
}

RenderTarget RenderTarget::Create(uint32_t width, uint32_t height, TargetFormat format)
{
    const bool isFloat = format == TargetFormat::Rgba32F;
    RenderTarget result;
    result.width = width;
    result.height = height;
    {
        UploadScope scope; // restores the texture binding
        result.texture = ffglex::GLTexture::Create();
        glBindTexture(GL_TEXTURE_2D, result.texture.Name());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        // Storage with no data. The UploadScope matters here as well: with a host unpack buffer
        // bound, the null pointer would mean offset 0 into that buffer and GL would upload from
        // it.
        glTexImage2D(GL_TEXTURE_2D, 0, isFloat ? GL_RGBA32F : GL_RGBA8, static_cast<GLsizei>(width),
                     static_cast<GLsizei>(height), 0, GL_RGBA, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                     nullptr);
    }

    // The host's draw binding is put back before the status is tested, so the throw also leaves it
    // as found. The throw destroys result, whose destructor deletes the texture and framebuffer.
    const GLint previousDraw = GetInteger(GL_DRAW_FRAMEBUFFER_BINDING);
    result.framebuffer = ffglex::GLFramebuffer::Create();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, result.framebuffer.Name());
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, result.texture.Name(),
                           0);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("render target " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is incomplete (status " + std::to_string(status) + ")");
    result.Clear(0.0f, 0.0f, 0.0f, 0.0f); // a fresh texture's contents are undefined
    return result;
}

RenderTarget::RenderTarget(RenderTarget&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
      texture(std::move(other.texture)), framebuffer(std::move(other.framebuffer))
{
}

// Delete() releases this target's own objects before taking over the other's. The other's sizes
// come across and the source is left 0 x 0.
RenderTarget& RenderTarget::operator=(RenderTarget&& other) noexcept
{
    if (this != &other)
    {
        Delete();
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        texture = std::move(other.texture);
        framebuffer = std::move(other.framebuffer);
    }
    return *this;
}

void RenderTarget::Delete()
{
    framebuffer.Delete();
    texture.Delete();
    width = 0;
    height = 0;
}

void RenderTarget::Bind() const
{
    // GL_FRAMEBUFFER sets both the draw and the read binding. These and the viewport are left
    // changed on purpose, since that is the state a frame is drawn in.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

void RenderTarget::Clear(float red, float green, float blue, float alpha) const
{
    // glClear is limited by the scissor test and the colour write mask, so both are turned off or
    // opened for the clear. They are saved with the clear colour and draw binding so a host's
    // settings come back afterwards.
    const GLint previousDraw = GetInteger(GL_DRAW_FRAMEBUFFER_BINDING);
    GLfloat previousColor[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previousColor);
    GLboolean previousMask[4] = {};
    glGetBooleanv(GL_COLOR_WRITEMASK, previousMask);
    const GLboolean scissorWasOn = glIsEnabled(GL_SCISSOR_TEST);

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer.Name());
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(red, green, blue, alpha);
    glClear(GL_COLOR_BUFFER_BIT);

    glClearColor(previousColor[0], previousColor[1], previousColor[2], previousColor[3]);
    glColorMask(previousMask[0], previousMask[1], previousMask[2], previousMask[3]);
    // The scissor test was sampled before glDisable, so it is re-enabled only when the host had it
    // on.
    if (scissorWasOn)
        glEnable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
}

std::vector<uint8_t> RenderTarget::ReadRgba8() const
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4);
    ReadScope scope(framebuffer.Name());
    // The read buffer belongs to the bound framebuffer object, here the target's own, so it is set
    // without being restored.
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    return pixels;
}

std::vector<float> RenderTarget::ReadFloat() const
{
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    ReadScope scope(framebuffer.Name());
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // On an Rgba8 target GL converts the normalised bytes to floats from 0 to 1.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_FLOAT,
                 pixels.data());
    return pixels;
}
} // namespace lumivale::host
