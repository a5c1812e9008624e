// Where the plug-in of this build is, for the programs that ship with it (tests, benchmarks):
// $LUMIVALE_PLUGIN if set and non-empty, else the path the build compiled in, else empty.
#pragma once

#include <string>

namespace lumivale::host
{
std::string BuiltPluginPath();
} // namespace lumivale::host
