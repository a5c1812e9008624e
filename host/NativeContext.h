// The seam between GlContext and the window-system API that makes a GL context: EGL (surfaceless
// Mesa) on Linux in EglContext.cpp, WGL on Windows in a WglContext.cpp beside it. Everything else in
// the host is platform-neutral GL.
#pragma once

#include <memory>
#include <string>

namespace lumivale::host::detail
{
// Owns one window-system context. Destroying it releases the context (and, if it is current on this
// thread, makes nothing current first).
class NativeContext
{
public:
    virtual ~NativeContext() = default;
    // Makes the context current on the calling thread, with no surface: the host always draws into
    // its own framebuffer objects.
    virtual bool MakeCurrent() = 0;
    // Leaves no context current on the calling thread.
    virtual void ReleaseCurrent() = 0;
};

// Creates an OpenGL core-profile context of at least the given version and makes it current on the
// calling thread. On failure returns null and says why in *error.
std::unique_ptr<NativeContext> CreateNativeContext(int majorVersion, int minorVersion, std::string* error);
} // namespace lumivale::host::detail
