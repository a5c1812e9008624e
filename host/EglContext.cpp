// The Linux back end of GlContext: an EGL context on Mesa's surfaceless platform, which needs neither
// an X server nor a GPU (llvmpipe renders on the CPU). Made current without a surface.
#include "NativeContext.h"

#define EGL_NO_X11 // keep X11 headers out of eglplatform.h
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <mutex>

namespace lumivale::host::detail
{
namespace
{
void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
}

std::string EglError(const std::string& what)
{
    char code[16];
    std::snprintf(code, sizeof(code), "0x%04X", static_cast<unsigned>(eglGetError()));
    return what + " failed (EGL error " + code + ")";
}

// The surfaceless display is made and initialised once per process and shared by every context. It is
// never terminated: eglTerminate unloads Mesa's driver while it still holds allocations, which
// LeakSanitizer then reports as leaks of ours; the process reclaims the display at exit.
std::mutex displayMutex;
EGLDisplay sharedDisplay = EGL_NO_DISPLAY;

EGLDisplay AcquireDisplay(std::string* error)
{
    std::lock_guard<std::mutex> lock(displayMutex);
    if (sharedDisplay != EGL_NO_DISPLAY)
        return sharedDisplay;
    // eglGetDisplay(EGL_DEFAULT_DISPLAY) fails without X, so ask for the platform explicitly.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr)
    {
        SetError(error, "EGL has no eglGetPlatformDisplayEXT");
        return EGL_NO_DISPLAY;
    }
    EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY)
    {
        SetError(error, EglError("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)"));
        return EGL_NO_DISPLAY;
    }
    EGLint major = 0;
    EGLint minor = 0;
    if (eglInitialize(display, &major, &minor) != EGL_TRUE)
    {
        SetError(error, EglError("eglInitialize"));
        return EGL_NO_DISPLAY;
    }
    sharedDisplay = display;
    return sharedDisplay;
}

class EglContext final : public NativeContext
{
public:
    EglContext(EGLDisplay display, EGLContext context) : display(display), context(context) {}

    ~EglContext() override
    {
        if (eglGetCurrentContext() == context)
            ReleaseCurrent();
        eglDestroyContext(display, context);
    }

    bool MakeCurrent() override
    {
        return eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
    }

    void ReleaseCurrent() override
    {
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }

private:
    EGLDisplay display;
    EGLContext context;
};
} // namespace

std::unique_ptr<NativeContext> CreateNativeContext(int majorVersion, int minorVersion, std::string* error)
{
    EGLDisplay display = AcquireDisplay(error);
    if (display == EGL_NO_DISPLAY)
        return nullptr;

    auto fail = [&](const std::string& message) -> std::unique_ptr<NativeContext>
    {
        SetError(error, message);
        return nullptr;
    };

    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE)
        return fail(EglError("eglBindAPI(EGL_OPENGL_API)"));

    // EGL_SURFACE_TYPE defaults to EGL_WINDOW_BIT, which no surfaceless config has; we need no surface
    // at all, so ask for none.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, 0, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint configCount = 0;
    if (eglChooseConfig(display, configAttributes, &config, 1, &configCount) != EGL_TRUE || configCount < 1)
        return fail(EglError("eglChooseConfig(EGL_OPENGL_BIT)"));

    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION,
                                        majorVersion,
                                        EGL_CONTEXT_MINOR_VERSION,
                                        minorVersion,
                                        EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT,
                                        EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT)
        return fail(EglError("eglCreateContext(" + std::to_string(majorVersion) + "." +
                             std::to_string(minorVersion) + " core)"));

    auto native = std::make_unique<EglContext>(display, context);
    if (!native->MakeCurrent())
    {
        const std::string message = EglError("eglMakeCurrent without a surface");
        native.reset(); // destroys the context
        SetError(error, message);
        return nullptr;
    }
    return native;
}
} // namespace lumivale::host::detail
