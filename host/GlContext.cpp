// Platform-neutral half of GlContext: GLEW start-up and the identity strings. The window-system part
// lives behind NativeContext.h.
#include "GlContext.h"

#include "NativeContext.h"

#include <GL/glew.h>

namespace lumivale::host
{
namespace
{
void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
}

std::string GlString(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? std::string(reinterpret_cast<const char*>(text)) : std::string();
}

} // namespace

// Debian's GLEW is built for GLX: on an EGL context glewInit() loads every entry point and then
// answers GLEW_ERROR_NO_GLX_DISPLAY because it finds no X display. That is success for us as long as
// the core 4.1 functions are there; a GLEW built for EGL (or WGL) answers GLEW_OK, and so does the
// GLX context of a window.
bool LoadGlForCurrentContext(std::string* error)
{
    glewExperimental = GL_TRUE; // core profile: let GLEW load functions the extension string omits
    const GLenum result = glewInit();
    bool usable = result == GLEW_OK;
#ifndef _WIN32
    usable = usable || (result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_4_1);
#endif
    if (!usable)
    {
        SetError(error, "glewInit failed with code " + std::to_string(result));
        return false;
    }
    if (!GLEW_VERSION_4_1)
    {
        SetError(error,
                 "the context does not offer OpenGL 4.1 (GL_VERSION \"" + GlString(GL_VERSION) + "\")");
        return false;
    }
    return true;
}

std::unique_ptr<GlContext> GlContext::Create(std::string* error)
{
    std::unique_ptr<detail::NativeContext> native = detail::CreateNativeContext(4, 1, error);
    if (native == nullptr)
        return nullptr;
    if (!LoadGlForCurrentContext(error))
        return nullptr; // native's destructor releases the context
    return std::unique_ptr<GlContext>(new GlContext(std::move(native)));
}

GlContext::GlContext(std::unique_ptr<detail::NativeContext> nativeContext)
    : native(std::move(nativeContext)), renderer(GlString(GL_RENDERER)), version(GlString(GL_VERSION))
{
}

GlContext::~GlContext() = default;

bool GlContext::MakeCurrent()
{
    return native->MakeCurrent();
}

void GlContext::ReleaseCurrent()
{
    native->ReleaseCurrent();
}
} // namespace lumivale::host
