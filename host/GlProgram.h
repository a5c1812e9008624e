// Programs of the host's own (a test's helper draw, the benchmark's blit, the preview's picture),
// compiled and linked from source. The plug-in's programs are never made here: it compiles its own.
#pragma once

#include "ffgl/FFGLObjects.h"

#include <string>

namespace lumivale::host
{
// Compiles both stages and links them; the context must be current. Returns the owner of the
// program, or an empty owner with the driver's log in *error (may be null) when a stage does not
// compile or the program does not link. The stages are deleted either way; the caller deletes the
// program with Delete() while the context is current.
ffglex::GLProgram LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error);
} // namespace lumivale::host
