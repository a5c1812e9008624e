// Reads the parameter list from a loaded plug-in exactly as a host does: count, names, types,
// defaults, ranges and option elements from the prototype, and visibility from a live instance.
#pragma once

#include "ParamInfo.h"
#include "PluginHost.h"

#include <memory>
#include <string>
#include <vector>

namespace lumivale::tool
{
// Loads the plug-in at path and initialises it, as a host does before asking it anything (no GL
// context needed). Throws ToolError naming the path when it cannot be loaded or refuses.
std::unique_ptr<host::PluginHost> LoadInitialisedPlugin(const std::string& path);

// The plug-in must be initialised. Entry i describes parameter index i.
std::vector<ParamInfo> ReadParamCatalog(host::PluginHost& host);

// Fills visibleFor of every entry: the instance is switched through each element of the "Shape" option
// list and asked for every parameter's visibility, then Shape goes back to its default. Does nothing
// when there is no such option list.
void ReadVisibilityByShape(host::PluginHost& host, void* instance, std::vector<ParamInfo>& params);
} // namespace lumivale::tool
