// A program of the host's own, bound when the host calls a frame, so tests can see the effect
// leave it unbound rather than restored or used.
#pragma once

#include "GlProgram.h"

#include <GL/glew.h>

namespace lumivale::test
{
// Links a trivial program (position in, white out); empty if it does not link. The caller deletes
// it with Delete().
inline ffglex::GLProgram CreateHostProgram()
{
    return host::LinkProgram("#version 410 core\n"
                             "layout(location = 0) in vec4 p;\n"
                             "void main() { gl_Position = p; }\n",
                             "#version 410 core\n"
                             "out vec4 c;\n"
                             "void main() { c = vec4(1.0); }\n",
                             nullptr);
}
} // namespace lumivale::test
