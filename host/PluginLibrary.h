// One loaded FFGL plug-in library and its two exports, called raw. Loading is by path only: the host
// never links the plug-in's code.
#pragma once

#include "ffgl/FFGLProtocol.h"

#include <cstdint>
#include <memory>
#include <string>

namespace lumivale::host
{
class PluginLibrary
{
public:
    // Maps the library and resolves plugMain (required) and SetLogCallback (optional, since FFGL 2.2).
    // Returns null with a reason in *error (may be null) if the file cannot be loaded or lacks plugMain.
    static std::unique_ptr<PluginLibrary> Load(const std::string& path, std::string* error);

    ~PluginLibrary();
    PluginLibrary(const PluginLibrary&) = delete;
    PluginLibrary& operator=(const PluginLibrary&) = delete;

    // plugMain exactly as a host calls it; the result is handed back untouched. Throws
    // std::logic_error after Unload(): calling into a freed library is a fault of the caller.
    ffgl::FFMixed Call(uint32_t code, ffgl::FFMixed input, void* instance) const;

    // Installs (or, with null, removes) the host's log function. Does nothing when the library does not
    // export SetLogCallback, as a host that looks the symbol up optionally would. Throws
    // std::logic_error after Unload().
    void SetLogCallback(ffgl::LogFunction callback) const;

    // Frees the library as a host does (the library may keep itself mapped). Idempotent; the
    // destructor calls it too.
    void Unload();

    // dlopen handle or HMODULE; null after Unload().
    void* NativeHandle() const { return handle; }

private:
    PluginLibrary(std::string path, void* handle, ffgl::PlugMainFunction plugMain,
                  ffgl::SetLogCallbackFunction setLogCallback);

    std::string path;
    void* handle;
    ffgl::PlugMainFunction plugMain;
    ffgl::SetLogCallbackFunction setLogCallback;
};
} // namespace lumivale::host
