#include "LibraryMapping.h"

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace lumivale::test
{
#ifdef _WIN32
bool IsLibraryMapped(const std::string& path)
{
    const int size = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
    if (size <= 0)
        return false;
    std::wstring wide(static_cast<size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), size);
    // Looks the module up without taking a reference, so asking changes nothing.
    return GetModuleHandleW(wide.c_str()) != nullptr;
}
#else
bool IsLibraryMapped(const std::string& path)
{
    // RTLD_NOLOAD maps nothing: it only answers with a handle if the library is already there. That
    // handle is a reference of its own, given back at once.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr)
        return false;
    dlclose(handle);
    return true;
}
#endif
} // namespace lumivale::test
