#include "FFGLShader.h"

#include <cstdio>
#include <cstring>
#include <string>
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

GLuint CompileStage(GLenum stage, const char* source, const char* errorPrefix)
{
    const GLuint shader = glCreateShader(stage);
    if (shader == 0)
        return 0;
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled != GL_TRUE)
    {
        ReportError(errorPrefix + ShaderLog(shader));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}
} // namespace

bool FFGLShader::Compile(const char* vertexSource, const char* fragmentSource)
{
    vertexShader = CompileStage(GL_VERTEX_SHADER, vertexSource, "Vertex Shader error: ");
    if (vertexShader != 0)
        fragmentShader = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, "Fragment Shader error: ");
    if (vertexShader == 0 || fragmentShader == 0)
    {
        FreeGLResources();
        return false;
    }
    program = glCreateProgram();
    if (program == 0)
    {
        FreeGLResources();
        return false;
    }
    glAttachShader(program, vertexShader);
    glAttachShader(program, fragmentShader);
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE)
    {
        ReportError("Fragment Shader error: " + ProgramLog(program));
        FreeGLResources();
        return false;
    }
    return true;
}

void FFGLShader::FreeGLResources()
{
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    if (program != 0)
        glDeleteProgram(program);
    vertexShader = 0;
    fragmentShader = 0;
    program = 0;
    locations.clear();
    nextGuess = 0;
}

GLint FFGLShader::Location(const char* name)
{
    if (program == 0)
        return -1; // nothing to cache against; the GL ignores sets to location -1
    const size_t count = locations.size();
    for (size_t i = 0, at = nextGuess; i < count; ++i, at = at + 1 < count ? at + 1 : 0)
        if (std::strcmp(locations[at].name.c_str(), name) == 0)
        {
            nextGuess = at + 1 < count ? at + 1 : 0;
            return locations[at].location;
        }
    ++locationLookups;
    const GLint location = glGetUniformLocation(program, name);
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
