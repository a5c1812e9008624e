#include "GlProgram.h"

#include <GL/glew.h>

namespace lumivale::host
{
namespace
{
// Returns the stage, or 0 with its log in *error.
GLuint CompileStage(GLenum stage, const char* source, std::string* error)
{
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    if (error != nullptr)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " stage: " + log;
    }
    glDeleteShader(shader);
    return 0;
}
} // namespace

uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error)
{
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, error);
    const GLuint fragment = vertex != 0 ? CompileStage(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
    if (fragment == 0)
    {
        glDeleteShader(vertex); // 0 is ignored
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    if (error != nullptr)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        *error = std::string("link: ") + log;
    }
    glDeleteProgram(program);
    return 0;
}
} // namespace lumivale::host
