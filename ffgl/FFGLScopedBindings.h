// Scoped GL bindings: bind in the constructor, undo in the destructor, so every exit path (an
// exception included) unbinds. Program, unit and texture scopes reset to 0 / GL_TEXTURE0 rather
// than to what was bound before; the framebuffer scope can restore the previous bindings.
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

class ScopedFBOBinding
{
public:
    enum RestoreBehaviour
    {
        ResetToZero,
        RestorePrevious,
    };

    // Binds framebuffer for drawing and reading. With RestorePrevious, the draw and the read
    // bindings in force before are each put back on exit (draw first, then read).
    ScopedFBOBinding(GLuint framebuffer, RestoreBehaviour behaviour) : behaviour(behaviour)
    {
        if (behaviour == RestorePrevious)
        {
            glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
            glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    }
    ~ScopedFBOBinding()
    {
        if (behaviour == RestorePrevious)
        {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
            glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
        }
        else
        {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
    }
    ScopedFBOBinding(const ScopedFBOBinding&) = delete;
    ScopedFBOBinding& operator=(const ScopedFBOBinding&) = delete;

private:
    RestoreBehaviour behaviour;
    GLint previousDraw = 0;
    GLint previousRead = 0;
};
} // namespace ffglex
