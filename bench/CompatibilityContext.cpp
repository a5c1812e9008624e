#include "CompatibilityContext.h"

#define EGL_NO_X11 // keep X11 headers out of eglplatform.h
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/glew.h>

#include <cstdio>
#include <stdexcept>

namespace lumivale::bench
{
namespace
{
[[noreturn]] void Fail(const std::string& what)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(eglGetError()));
    throw std::runtime_error("compatibility context: " + what + " failed (EGL error " + code + ")");
}
} // namespace

std::unique_ptr<CompatibilityContext> CompatibilityContext::ReplaceCurrent()
{
    EGLDisplay display = eglGetCurrentDisplay();
    EGLContext current = eglGetCurrentContext();
    if (display == EGL_NO_DISPLAY || current == EGL_NO_CONTEXT)
        throw std::runtime_error("compatibility context: no EGL context is current");
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        Fail("eglBindAPI(EGL_OPENGL_API)");
    // As the host's context: no surface, so no surface type.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
        Fail("eglChooseConfig");
    // No version asked for: the driver's highest compatibility profile, which takes GLSL 1.10.
    const EGLint contextAttributes[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, current, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        Fail("eglCreateContext(compatibility profile, sharing the current context)");
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) != EGL_TRUE)
    {
        const EGLint error = eglGetError();
        eglDestroyContext(display, context);
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, current);
        throw std::runtime_error("compatibility context: eglMakeCurrent failed (EGL error " +
                                 std::to_string(error) + ")");
    }
    return std::unique_ptr<CompatibilityContext>(new CompatibilityContext(display, context, current));
}

CompatibilityContext::CompatibilityContext(void* display, void* context, void* previous)
    : display(display), context(context), previous(previous)
{
    const GLubyte* text = glGetString(GL_VERSION);
    version = text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

CompatibilityContext::~CompatibilityContext()
{
    eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, previous);
    eglDestroyContext(display, context);
}
} // namespace lumivale::bench
