// What the shared GL test main offers every test: the one headless context of the process (made
// before any test runs; without one the whole executable exits 77, which CTest counts as skipped)
// and the path of the built plug-in.
#pragma once

#include "GlContext.h"

#include <string>

namespace lumivale::test
{
// Current on the main thread for the whole run.
host::GlContext& Context();

// The plug-in to load: $LUMIVALE_PLUGIN if set and non-empty, else the LUMIVALE_PLUGIN_PATH the
// build compiled in, else empty (the plug-in target was not part of the build).
std::string PluginPath();
} // namespace lumivale::test
