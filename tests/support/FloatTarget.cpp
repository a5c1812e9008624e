#include "FloatTarget.h"

#include <GL/glew.h>

#include <stdexcept>
#include <string>
#include <utility>

namespace lumivale::test
{
FloatTarget FloatTarget::Create(uint32_t width, uint32_t height)
{
    FloatTarget result;
    result.width = width;
    result.height = height;
    GLint previousTexture = 0;
    GLint previousDraw = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);

    glGenTextures(1, &result.texture);
    glBindTexture(GL_TEXTURE_2D, result.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0,
                 GL_RGBA, GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    glGenFramebuffers(1, &result.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, result.framebuffer);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, result.texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE)
    {
        const GLfloat sentinel[4] = {-1.0f, -1.0f, -1.0f, -1.0f};
        glClearBufferfv(GL_COLOR, 0, sentinel);
    }
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
    if (status != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("float target " + std::to_string(width) + "x" + std::to_string(height) +
                                 " is incomplete (status " + std::to_string(status) + ")");
    return result;
}

FloatTarget::~FloatTarget()
{
    Release();
}

FloatTarget::FloatTarget(FloatTarget&& other) noexcept
    : width(std::exchange(other.width, 0)), height(std::exchange(other.height, 0)),
      texture(std::exchange(other.texture, 0)), framebuffer(std::exchange(other.framebuffer, 0))
{
}

FloatTarget& FloatTarget::operator=(FloatTarget&& other) noexcept
{
    if (this != &other)
    {
        Release();
        width = std::exchange(other.width, 0);
        height = std::exchange(other.height, 0);
        texture = std::exchange(other.texture, 0);
        framebuffer = std::exchange(other.framebuffer, 0);
    }
    return *this;
}

void FloatTarget::Release()
{
    if (framebuffer != 0)
        glDeleteFramebuffers(1, &framebuffer);
    if (texture != 0)
        glDeleteTextures(1, &texture);
    framebuffer = 0;
    texture = 0;
}

void FloatTarget::Bind() const
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
}

std::vector<float> FloatTarget::Read() const
{
    std::vector<float> pixels(static_cast<size_t>(width) * height * 4);
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    // Four floats per pixel keep every row 4-byte aligned, whatever GL_PACK_ALIGNMENT is.
    glReadPixels(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height), GL_RGBA, GL_FLOAT,
                 pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
    return pixels;
}
} // namespace lumivale::test
