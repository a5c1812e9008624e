// Loading a plug-in and resolving its exports; the platform loader is behind DynamicLoader.h.
#include "PluginLibrary.h"

#include "DynamicLoader.h"

#include <stdexcept>

namespace lumivale::host
{
std::unique_ptr<PluginLibrary> PluginLibrary::Load(const std::string& path, std::string* error)
{
    void* handle = detail::OpenLibrary(path, error);
    if (handle == nullptr)
        return nullptr;
    auto plugMain = reinterpret_cast<ffgl::PlugMainFunction>(detail::FindSymbol(handle, "plugMain"));
    if (plugMain == nullptr)
    {
        if (error != nullptr)
            *error = path + " does not export plugMain";
        detail::CloseLibrary(handle);
        return nullptr;
    }
    auto setLogCallback =
        reinterpret_cast<ffgl::SetLogCallbackFunction>(detail::FindSymbol(handle, "SetLogCallback"));
    return std::unique_ptr<PluginLibrary>(new PluginLibrary(path, handle, plugMain, setLogCallback));
}

PluginLibrary::PluginLibrary(std::string path, void* handle, ffgl::PlugMainFunction plugMain,
                             ffgl::SetLogCallbackFunction setLogCallback)
    : path(std::move(path)), handle(handle), plugMain(plugMain), setLogCallback(setLogCallback)
{
}

PluginLibrary::~PluginLibrary()
{
    Unload();
}

ffgl::FFMixed PluginLibrary::Call(uint32_t code, ffgl::FFMixed input, void* instance) const
{
    if (plugMain == nullptr)
        throw std::logic_error("plugMain called after " + path + " was unloaded");
    return plugMain(code, input, instance);
}

void PluginLibrary::SetLogCallback(ffgl::LogFunction callback) const
{
    if (handle == nullptr)
        throw std::logic_error("SetLogCallback called after " + path + " was unloaded");
    if (setLogCallback != nullptr)
        setLogCallback(callback);
}

void PluginLibrary::Unload()
{
    if (handle == nullptr)
        return;
    detail::CloseLibrary(handle);
    handle = nullptr;
    plugMain = nullptr;
    setLogCallback = nullptr;
}
} // namespace lumivale::host
