// Scoped GL bindings: bind in the constructor, undo in the destructor, so every exit path (an
// exception included) unbinds. Program, unit and texture scopes reset to 0 / GL_TEXTURE0 rather
// than to what was bound before.
#pragma once

#include <GL/glew.h>

namespace ffglex
{
class ScopedShaderBinding
{
public:
    explicit ScopedShaderBinding(GLuint program) { glUseProgram(program); }
    ~ScopedShaderBinding() { glUseProgram(0); }
    ScopedShaderBinding(const ScopedShaderBinding&) = delete;
    ScopedShaderBinding& operator=(const ScopedShaderBinding&) = delete;
};

// Selects a texture unit; returns to unit 0 on exit.
class ScopedSamplerActivation
{
public:
    explicit ScopedSamplerActivation(GLuint unit) { glActiveTexture(GL_TEXTURE0 + unit); }
    ~ScopedSamplerActivation() { glActiveTexture(GL_TEXTURE0); }
    ScopedSamplerActivation(const ScopedSamplerActivation&) = delete;
    ScopedSamplerActivation& operator=(const ScopedSamplerActivation&) = delete;
};

// Binds a 2D texture on the active unit; binds 0 on that same unit on exit, so it must be
// destroyed before the unit scope that selected the unit.
class Scoped2DTextureBinding
{
public:
    explicit Scoped2DTextureBinding(GLuint texture) { glBindTexture(GL_TEXTURE_2D, texture); }
    ~Scoped2DTextureBinding() { glBindTexture(GL_TEXTURE_2D, 0); }
    Scoped2DTextureBinding(const Scoped2DTextureBinding&) = delete;
    Scoped2DTextureBinding& operator=(const Scoped2DTextureBinding&) = delete;
};
} // namespace ffglex
