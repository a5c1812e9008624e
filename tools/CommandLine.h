// The command line, defined with CLI11: subcommands, options, help texts and form checks.
#pragma once

#include "ToolOptions.h"

#include <string>

namespace lumivale::tool
{
// Parses argv into *options. Returns true to go on; false when the run is over already (help was
// printed, or a usage error was reported), with the exit code in *exitCode.
bool ParseCommandLine(int argc, char** argv, const std::string& defaultPluginPath, ToolOptions* options,
                      int* exitCode);

// "640x360" -> {640, 360}. Throws ToolError for anything else, or a side of 0 or above 16384.
PixelSize ParsePixelSize(const std::string& text);
} // namespace lumivale::tool
