// The seam between PluginLibrary and the platform's dynamic loader: dlopen on POSIX
// (DynamicLoaderPosix.cpp), LoadLibraryW on Windows (DynamicLoaderWin32.cpp).
#pragma once

#include <string>

namespace lumivale::host::detail
{
// Maps the library at path (UTF-8) with every symbol resolved now and none shared with later loads.
// Returns the native handle, or null with the loader's message in *error.
void* OpenLibrary(const std::string& path, std::string* error);

// The address of an exported symbol, or null when the library does not export it.
void* FindSymbol(void* handle, const char* name);

// Drops this load's reference; the library may stay mapped if it pinned itself.
void CloseLibrary(void* handle);
} // namespace lumivale::host::detail
