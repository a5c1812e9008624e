// One GLSL program built from a vertex and a fragment source, with uniforms set by name.
// Create with Compile and release with FreeGLResources while the context is current; the destructor
// makes no GL call.
#pragma once

#include <GL/glew.h>

#include <cstddef>
#include <string>
#include <vector>

namespace ffglex
{
class FFGLShader
{
public:
    FFGLShader() = default;
    FFGLShader(const FFGLShader&) = delete;
    FFGLShader& operator=(const FFGLShader&) = delete;

    // Compiles both stages (each source handed to the GL as one string, exactly as given) and links.
    // On failure writes one diagnostic line, deletes every object it made and answers false.
    bool Compile(const char* vertexSource, const char* fragmentSource);
    // Deletes the shaders and the program, sets the names to 0 and forgets cached locations.
    void FreeGLResources();

    GLuint GetGLID() const { return program; }
    bool IsReady() const { return program != 0; }

    // Set a uniform of this program, which must be current. Names the program lacks are ignored.
    void Set(const char* name, int value);
    void Set(const char* name, float value);
    void Set(const char* name, float x, float y);
    void Set(const char* name, float x, float y, float z);
    void Set(const char* name, float x, float y, float z, float w);

    // Locations are looked up once per name and program; this counts the look-ups made so far.
    unsigned long LocationLookups() const { return locationLookups; }

private:
    struct CachedLocation
    {
        std::string name;
        GLint location;
    };

    GLint Location(const char* name);

    GLuint vertexShader = 0;
    GLuint fragmentShader = 0;
    GLuint program = 0;
    // In the order of first use. A frame sets the same names in the same order every time, so the
    // search starts after the previous hit and a steady-state Set costs one string comparison.
    std::vector<CachedLocation> locations;
    size_t nextGuess = 0;
    unsigned long locationLookups = 0;
};
} // namespace ffglex
