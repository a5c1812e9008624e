// Loads the OpenGL entry points once per process, on the first GL instantiation.
#pragma once

namespace ffgl
{
// Needs a current GL context on the first call. The outcome of that first call is kept: a failure
// makes this and every later call answer false.
bool EnsureGlEntryPoints();
} // namespace ffgl
