// A compatibility-profile GL context beside the host's core one, for programs in GLSL 1.10, which a
// core profile refuses: what an ISF host running on a GL 2.x context compiles. Linux (EGL) only, like
// the bench.
#pragma once

#include <memory>
#include <string>

namespace lumivale::bench
{
class CompatibilityContext
{
public:
    // Made on the EGL display of the context current on this thread (the host's surfaceless one),
    // sharing its objects, and made current in its place. Sharing keeps program names unique across
    // both contexts, and drivers name their reports by program name. Throws std::runtime_error.
    static std::unique_ptr<CompatibilityContext> ReplaceCurrent();

    // Makes the context that was current before current again, then destroys this one. Release the
    // objects made in it first.
    ~CompatibilityContext();
    CompatibilityContext(const CompatibilityContext&) = delete;
    CompatibilityContext& operator=(const CompatibilityContext&) = delete;

    // GL_VERSION, e.g. "4.5 (Compatibility Profile) Mesa 22.3.6".
    const std::string& Version() const { return version; }

private:
    CompatibilityContext(void* display, void* context, void* previous);

    void* display;
    void* context;
    void* previous;
    std::string version;
};
} // namespace lumivale::bench
