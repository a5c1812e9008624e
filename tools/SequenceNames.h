// File names of a numbered PNG sequence.
#pragma once

#include <cstdint>
#include <string>

namespace lumivale::tool
{
// The name of frame `number`: a pattern with one printf integer (%d, %04d) gets the number there; any
// other name gets -NNNN before its extension (out.png -> out-0007.png). Throws ToolError for a pattern
// with a '%' that is not one such integer.
std::string SequenceFileName(const std::string& pattern, uint32_t number);
} // namespace lumivale::tool
