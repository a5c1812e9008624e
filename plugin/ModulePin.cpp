#include "ModulePin.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace lumivale
{
bool PinModule()
{
#ifdef _WIN32
    HMODULE module = nullptr;
    return GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                              reinterpret_cast<LPCWSTR>(&PinModule), &module) != 0;
#else
    // The same effect on Linux: take one more reference to ourselves, marked never to be unloaded.
    Dl_info self{};
    if (dladdr(reinterpret_cast<void*>(&PinModule), &self) == 0 || self.dli_fname == nullptr)
        return false;
    return dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr;
#endif
}
} // namespace lumivale
