// Makes one 2D texture of one level with nearest filtering and clamped edges, no initial data.
#pragma once

#include "FrameScope.h"

#include "ffgl/FFGLObjects.h"

#include <GL/glew.h>

namespace lumivale
{
// Binds the new texture on the active unit while defining it, then binds 0 there (the unit's
// previous binding is not restored), through the creation's scope. A pixel-unpack buffer bound by the
// host is set aside for the definition (FrameScope::UnpackBufferAside). Returns the owner of the new
// texture.
ffglex::GLTexture CreateTexture(const FrameScope::Creation& creation, GLint internalFormat, GLsizei width,
                                GLsizei height, GLenum format, GLenum type);
} // namespace lumivale
