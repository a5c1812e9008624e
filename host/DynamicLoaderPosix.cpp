// dlopen-based loading, as a Linux FFGL host does it.
#include "DynamicLoader.h"

#include <dlfcn.h>

namespace lumivale::host::detail
{
void* OpenLibrary(const std::string& path, std::string* error)
{
    // RTLD_LOCAL: the plug-in's symbols must not satisfy anyone else's, as in a real host.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr && error != nullptr)
    {
        const char* message = dlerror();
        *error = message != nullptr ? message : "dlopen failed on " + path;
    }
    return handle;
}

void* FindSymbol(void* handle, const char* name)
{
    return dlsym(handle, name);
}

void CloseLibrary(void* handle)
{
    dlclose(handle);
}
} // namespace lumivale::host::detail
