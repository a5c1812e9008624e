#include "CreateTexture.h"

namespace lumivale
{
ffglex::GLTexture CreateTexture(const FrameScope::Creation& creation, GLint internalFormat, GLsizei width,
                                GLsizei height, GLenum format, GLenum type)
{
    ffglex::GLTexture texture = ffglex::GLTexture::Create();
    creation.BindNewTexture(texture.Name());
    {
        const FrameScope::UnpackBufferAside noHostUnpackBuffer;
        glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, type, nullptr);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    creation.UnbindNewTexture();
    return texture;
}
} // namespace lumivale
