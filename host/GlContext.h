// A headless OpenGL 4.1 core context for the host side, with the GL entry points loaded through GLEW.
// The context is current on the creating thread until it is destroyed or released.
#pragma once

#include <memory>
#include <string>

namespace lumivale::host
{
namespace detail
{
class NativeContext;
}

// Loads the GL entry points through GLEW for a context that is already current on this thread but was
// made by someone else (a window toolkit). False with a reason in *error (may be null) when the
// context offers no OpenGL 4.1. GlContext::Create does this for its own context.
bool LoadGlForCurrentContext(std::string* error);

class GlContext
{
public:
    // Creates the context, makes it current on this thread and loads GL through GLEW. Returns null
    // and says why in *error (may be null) when no 4.1 core context can be had.
    static std::unique_ptr<GlContext> Create(std::string* error);

    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // For hosts that drive the plug-in from another thread than the one that created the context.
    bool MakeCurrent();
    void ReleaseCurrent();

    // GL_RENDERER and GL_VERSION as read when the context was made, e.g. "llvmpipe (LLVM 15.0.6,
    // 256 bits)" and "4.5 (Core Profile) Mesa 22.3.6".
    const std::string& Renderer() const { return renderer; }
    const std::string& Version() const { return version; }

private:
    explicit GlContext(std::unique_ptr<detail::NativeContext> native);

    std::unique_ptr<detail::NativeContext> native;
    std::string renderer;
    std::string version;
};
} // namespace lumivale::host
