#include "CreateTexture.h"

namespace lumivale
{
ffglex::GLTexture CreateTexture(GLint internalFormat, GLsizei width, GLsizei height, GLenum format,
                                GLenum type)
{
    ffglex::GLTexture texture = ffglex::GLTexture::Create();
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    // With a pixel-unpack buffer bound, a null pointer is offset 0 into that buffer, not "no data":
    // a host's small buffer would make the definition fail. Unbind it for the call, give it back after.
    GLint hostUnpackBuffer = 0;
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &hostUnpackBuffer);
    if (hostUnpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    if (hostUnpackBuffer != 0)
        glBindBuffer(GL_PIXEL_UNPACK_BUFFER, static_cast<GLuint>(hostUnpackBuffer));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}
} // namespace lumivale
