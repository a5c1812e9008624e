#include "FFGLGlew.h"

#include <GL/glew.h>

namespace ffgl
{
namespace
{
bool LoadEntryPoints()
{
    const GLenum result = glewInit();
    if (result == GLEW_OK)
        return true;
#ifndef _WIN32
        // Debian's GLEW is built for GLX: on an EGL context it reports "no GLX display" but only after
        // it has loaded every entry point. The version flag tells whether that load worked.
#ifdef GLEW_ERROR_NO_GLX_DISPLAY
    if (result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_4_1)
        return true;
#endif
#endif
    return false;
}
} // namespace

bool EnsureGlEntryPoints()
{
    static const bool loaded = LoadEntryPoints();
    return loaded;
}
} // namespace ffgl
