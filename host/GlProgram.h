// Programs of the host's own (a test's helper draw, the benchmark's blit), compiled and linked from
// source. The plug-in's programs are never made here: it compiles its own.
#pragma once

#include <cstdint>
#include <string>

namespace lumivale::host
{
// Compiles both stages and links them. Returns the program, or 0 with the driver's log in *error
// (may be null) when a stage does not compile or the program does not link. The stages are deleted
// either way; the caller deletes the program with glDeleteProgram.
uint32_t LinkProgram(const char* vertexSource, const char* fragmentSource, std::string* error);
} // namespace lumivale::host
