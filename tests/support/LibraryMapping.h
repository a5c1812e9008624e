// Asks the platform's loader whether a library is still mapped into this process, without mapping
// it: for tests of a plug-in that must stay loaded after the host frees it.
#pragma once

#include <string>

namespace lumivale::test
{
// True when the library at path (UTF-8) is mapped in this process right now.
bool IsLibraryMapped(const std::string& path);
} // namespace lumivale::test
