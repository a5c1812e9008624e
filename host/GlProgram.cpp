#include "GlProgram.h"

#include <GL/glew.h>

namespace lumivale::host
{
namespace
{
// Compiles source into the stage shader holds; false with its log in *error.
bool CompileStage(GLuint shader, const char* stageName, const char* source, std::string* error)
{
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return true;
    if (error != nullptr)
    {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        *error = std::string(stageName) + " stage: " + log;
    }
    return false;
}
} // namespace

ffglex::GLProgram LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error)
{
    ffglex::GLVertexShader vertex = ffglex::GLVertexShader::Create();
    ffglex::GLFragmentShader fragment = ffglex::GLFragmentShader::Create();
    ffglex::GLProgram program;
    // The stages go on every way out; the program only when it did not link.
    const ffglex::CommitOrDelete deleteStages(
        [&]
        {
            vertex.Delete();
            fragment.Delete();
        });
    if (!CompileStage(vertex.Name(), "vertex", vertexSource, error) ||
        !CompileStage(fragment.Name(), "fragment", fragmentSource, error))
        return program;
    program = ffglex::GLProgram::Create();
    glAttachShader(program.Name(), vertex.Name());
    glAttachShader(program.Name(), fragment.Name());
    glLinkProgram(program.Name());
    GLint linked = GL_FALSE;
    glGetProgramiv(program.Name(), GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    if (error != nullptr)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program.Name(), sizeof log, nullptr, log);
        *error = std::string("link: ") + log;
    }
    program.Delete();
    return program;
}
} // namespace lumivale::host
