// A program of the host's own, bound when the host calls a frame, so tests can see the effect
// leave it unbound rather than restored or used.
#pragma once

#include <GL/glew.h>

namespace lumivale::test
{
// Links a trivial program (position in, white out); returns 0 if it does not link. The caller
// deletes it with glDeleteProgram.
inline GLuint CreateHostProgram()
{
    const auto compile = [](GLenum stage, const char* source)
    {
        const GLuint shader = glCreateShader(stage);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        return shader;
    };
    const GLuint vertex = compile(GL_VERTEX_SHADER, "#version 410 core\n"
                                                    "layout(location = 0) in vec4 p;\n"
                                                    "void main() { gl_Position = p; }\n");
    const GLuint fragment = compile(GL_FRAGMENT_SHADER, "#version 410 core\n"
                                                        "out vec4 c;\n"
                                                        "void main() { c = vec4(1.0); }\n");
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        glDeleteProgram(program);
        return 0;
    }
    return program;
}
} // namespace lumivale::test
