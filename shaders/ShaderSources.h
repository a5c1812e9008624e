// The five GLSL sources of the effect, embedded as text at build time. Each is one complete
// "#version 410 core" source, handed to the GL exactly as written.
#pragma once

namespace lumivale::shaders
{
extern const char* const kScreenQuadVertexSource; // shared by all four programs
extern const char* const kMaskFragmentSource;     // the soft mask, ramp, dither and glow
extern const char* const kProfileXFragmentSource; // detection pass 1: highest alpha per column
extern const char* const kProfileYFragmentSource; // detection pass 2: highest alpha per row
extern const char* const kBoundsFragmentSource;   // detection pass 3: the content rectangle
} // namespace lumivale::shaders
