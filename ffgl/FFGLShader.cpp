#include "FFGLShader.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>
#ifdef _WIN32
#include <windows.h>
#endif

namespace ffglex
{
namespace
{
// Compile diagnostics go to the debugger and to standard output, never to the host's log.
void ReportError(const std::string& line)
{
#ifdef _WIN32
    OutputDebugStringA((line + "\n").c_str());
#endif
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

std::string ShaderLog(GLuint shader)
{
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

std::string ProgramLog(GLuint program)
{
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    return text.data();
}

// Answers an owner of name 0 when the stage does not compile (or the GL made no shader).
template <typename Stage> Stage CompileStage(const char* source, const char* errorPrefix)
{
    Stage shader = Stage::Create();
    if (!shader)
        return shader;
    const GLuint name = shader.Name();
    glShaderSource(name, 1, &source, nullptr);
    glCompileShader(name);
    GLint compiled = GL_FALSE;
    glGetShaderiv(name, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        ReportError(errorPrefix + ShaderLog(name));
        shader.Release();
    }
    return shader;
}

// Releases every owner it is given.
template <typename... Owners> void ReleaseAll(Owners&... owners)
{
    (owners.Release(), ...);
}
} // namespace

bool FFGLShader::Compile(const char* vertexSource, const char* fragmentSource)
{
    // Made into locals and kept only when the program links, so a failure leaves this shader empty.
    GLVertexShader vertex = CompileStage<GLVertexShader>(vertexSource, "Vertex Shader error: ");
    GLFragmentShader fragment;
    if (vertex)
        fragment = CompileStage<GLFragmentShader>(fragmentSource, "Fragment Shader error: ");
    GLProgram linked = vertex && fragment ? GLProgram::Create() : GLProgram();
    if (!linked)
    {
        ReleaseAll(vertex, fragment);
        return false;
    }
    glAttachShader(linked.Name(), vertex.Name());
    glAttachShader(linked.Name(), fragment.Name());
    glLinkProgram(linked.Name());
    GLint status = GL_FALSE;
    glGetProgramiv(linked.Name(), GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        ReportError("Fragment Shader error: " + ProgramLog(linked.Name()));
        ReleaseAll(vertex, fragment, linked);
        return false;
    }
    vertexShader = std::move(vertex);
    fragmentShader = std::move(fragment);
    program = std::move(linked);
    return true;
}

void FFGLShader::FreeGLResources()
{
    *this = FFGLShader();
}

GLint FFGLShader::Location(const char* name)
{
    if (!program)
        return -1; // nothing to cache against; the GL ignores sets to location -1
    const size_t count = locations.size();
    for (size_t i = 0, at = nextGuess; i < count; ++i, at = at + 1 < count ? at + 1 : 0)
        if (std::strcmp(locations[at].name.c_str(), name) == 0)
        {
            nextGuess = at + 1 < count ? at + 1 : 0;
            return locations[at].location;
        }
    const GLint location = glGetUniformLocation(program.Name(), name);
    locations.push_back({name, location});
    nextGuess = 0; // after the newest entry comes the oldest
    return location;
}

void FFGLShader::Set(const char* name, int value)
{
    glUniform1i(Location(name), value);
}

void FFGLShader::Set(const char* name, float value)
{
    glUniform1f(Location(name), value);
}

void FFGLShader::Set(const char* name, float x, float y)
{
    glUniform2f(Location(name), x, y);
}

void FFGLShader::Set(const char* name, float x, float y, float z)
{
    glUniform3f(Location(name), x, y, z);
}

void FFGLShader::Set(const char* name, float x, float y, float z, float w)
{
    glUniform4f(Location(name), x, y, z, w);
}
} // namespace ffglex
