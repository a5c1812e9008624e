// The Windows back end of GlContext, made the way Windows hosts make theirs: a hidden window for a
// device context, a legacy context on it to reach wglCreateContextAttribsARB, then the core-profile
// context on the same window. The window is never shown; the host draws into its own framebuffers.
#include "NativeContext.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <GL/gl.h>

namespace lumivale::host::detail
{
namespace
{
// From WGL_ARB_create_context(_profile). Spelled out here because MSVC's Windows SDK has no wglext.h.
constexpr int WGL_CONTEXT_MAJOR_VERSION_ARB = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION_ARB = 0x2092;
constexpr int WGL_CONTEXT_PROFILE_MASK_ARB = 0x9126;
constexpr int WGL_CONTEXT_CORE_PROFILE_BIT_ARB = 0x00000001;
using PFNWGLCREATECONTEXTATTRIBSARBPROC = HGLRC(WINAPI*)(HDC dc, HGLRC shareContext, const int* attributes);

constexpr wchar_t kWindowClass[] = L"LumivaleHostGlWindow";

void SetError(std::string* error, const std::string& message)
{
    if (error != nullptr)
        *error = message;
}

std::string Win32Error(const std::string& what)
{
    return what + " failed (error " + std::to_string(GetLastError()) + ")";
}

// Registered once per process and never unregistered: every context uses the same class.
bool RegisterWindowClass()
{
    static const bool registered = []
    {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof(windowClass);
        windowClass.style = CS_OWNDC; // the DC, and so its pixel format, lives as long as the window
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kWindowClass;
        return RegisterClassExW(&windowClass) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    }();
    return registered;
}

// A hidden window with a 32-bit RGBA double-buffered pixel format, and its device context.
class HiddenWindow
{
public:
    bool Create(std::string* error)
    {
        if (!RegisterWindowClass())
        {
            SetError(error, Win32Error("RegisterClassExW"));
            return false;
        }
        window = CreateWindowExW(0, kWindowClass, L"lumivale host", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64,
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (window == nullptr)
        {
            SetError(error, Win32Error("CreateWindowExW"));
            return false;
        }
        dc = GetDC(window);
        if (dc == nullptr)
        {
            SetError(error, Win32Error("GetDC"));
            return false;
        }
        PIXELFORMATDESCRIPTOR format{};
        format.nSize = sizeof(format);
        format.nVersion = 1;
        format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
        format.iPixelType = PFD_TYPE_RGBA;
        format.cColorBits = 32;
        format.cAlphaBits = 8;
        format.cDepthBits = 24;
        format.iLayerType = PFD_MAIN_PLANE;
        const int index = ChoosePixelFormat(dc, &format);
        if (index == 0 || !SetPixelFormat(dc, index, &format))
        {
            SetError(error, Win32Error("ChoosePixelFormat/SetPixelFormat"));
            return false;
        }
        return true;
    }

    ~HiddenWindow()
    {
        if (dc != nullptr)
            ReleaseDC(window, dc);
        if (window != nullptr)
            DestroyWindow(window);
    }

    HDC Dc() const { return dc; }

private:
    HWND window = nullptr;
    HDC dc = nullptr;
};

// Creates the legacy context only to look up wglCreateContextAttribsARB, which needs a current
// context; the legacy context is gone again when this returns.
PFNWGLCREATECONTEXTATTRIBSARBPROC LoadCreateContextAttribs(HDC dc, std::string* error)
{
    HGLRC legacy = wglCreateContext(dc);
    if (legacy == nullptr)
    {
        SetError(error, Win32Error("wglCreateContext (legacy context)"));
        return nullptr;
    }
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = nullptr;
    if (wglMakeCurrent(dc, legacy))
        createContextAttribs = reinterpret_cast<PFNWGLCREATECONTEXTATTRIBSARBPROC>(
            reinterpret_cast<void*>(wglGetProcAddress("wglCreateContextAttribsARB")));
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(legacy);
    if (createContextAttribs == nullptr)
        SetError(error, "the driver offers no wglCreateContextAttribsARB");
    return createContextAttribs;
}

class WglContext final : public NativeContext
{
public:
    WglContext(std::unique_ptr<HiddenWindow> window, HGLRC context)
        : window(std::move(window)), context(context)
    {
    }

    ~WglContext() override
    {
        if (wglGetCurrentContext() == context)
            ReleaseCurrent();
        wglDeleteContext(context);
    }

    bool MakeCurrent() override { return wglMakeCurrent(window->Dc(), context) != FALSE; }

    void ReleaseCurrent() override { wglMakeCurrent(nullptr, nullptr); }

private:
    std::unique_ptr<HiddenWindow> window; // goes after the destructor body has deleted the context
    HGLRC context;
};
} // namespace

std::unique_ptr<NativeContext> CreateNativeContext(int majorVersion, int minorVersion, std::string* error)
{
    auto window = std::make_unique<HiddenWindow>();
    if (!window->Create(error))
        return nullptr;
    PFNWGLCREATECONTEXTATTRIBSARBPROC createContextAttribs = LoadCreateContextAttribs(window->Dc(), error);
    if (createContextAttribs == nullptr)
        return nullptr;

    const int attributes[] = {WGL_CONTEXT_MAJOR_VERSION_ARB,
                              majorVersion,
                              WGL_CONTEXT_MINOR_VERSION_ARB,
                              minorVersion,
                              WGL_CONTEXT_PROFILE_MASK_ARB,
                              WGL_CONTEXT_CORE_PROFILE_BIT_ARB,
                              0};
    HGLRC context = createContextAttribs(window->Dc(), nullptr, attributes);
    if (context == nullptr)
    {
        SetError(error, Win32Error("wglCreateContextAttribsARB(" + std::to_string(majorVersion) + "." +
                                   std::to_string(minorVersion) + " core)"));
        return nullptr;
    }

    auto native = std::make_unique<WglContext>(std::move(window), context);
    if (!native->MakeCurrent())
    {
        SetError(error, Win32Error("wglMakeCurrent"));
        return nullptr; // native's destructor deletes the context, then the window
    }
    return native;
}
} // namespace lumivale::host::detail
