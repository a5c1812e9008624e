// The four subcommands. Each throws ToolError for anything its user has to fix.
#pragma once

#include "ToolOptions.h"

namespace lumivale::tool
{
void RunRender(const ToolOptions& options);
void RunRaw(const ToolOptions& options);
void RunParams(const ToolOptions& options);
void RunGallery(const ToolOptions& options);

// "lumivale: warning: ..." on standard error.
void Warn(const std::string& message);
} // namespace lumivale::tool
