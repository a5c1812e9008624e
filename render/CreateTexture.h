// Makes one 2D texture of one level with nearest filtering and clamped edges, no initial data.
#pragma once

#include <GL/glew.h>

namespace lumivale
{
// Binds the new texture on the active unit while defining it, then binds 0 there (the unit's
// previous binding is not restored). Returns the new name.
GLuint CreateTexture(GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type);
} // namespace lumivale
