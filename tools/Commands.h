// The subcommands. Each throws ToolError for anything its user has to fix.
#pragma once

#include "ToolOptions.h"

namespace lumivale::tool
{
void RunRender(const ToolOptions& options);
void RunRaw(const ToolOptions& options);
void RunParams(const ToolOptions& options);
void RunGallery(const ToolOptions& options);
// Only in builds with the window libraries (LUMIVALE_WITH_PREVIEW).
void RunPreview(const ToolOptions& options);

// "lumivale: warning: ..." on standard error.
void Warn(const std::string& message);
} // namespace lumivale::tool
