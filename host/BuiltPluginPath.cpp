#include "BuiltPluginPath.h"

#include <cstdlib>

namespace lumivale::host
{
std::string BuiltPluginPath()
{
    const char* fromEnvironment = std::getenv("LUMIVALE_PLUGIN");
    if (fromEnvironment != nullptr && fromEnvironment[0] != '\0')
        return fromEnvironment;
#ifdef LUMIVALE_PLUGIN_PATH
    return LUMIVALE_PLUGIN_PATH;
#else
    return std::string();
#endif
}
} // namespace lumivale::host
