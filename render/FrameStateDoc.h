// The state table of docs/robustness.md, written from FrameStateTable.h: one line per run of rows
// that share part, decision and reason, their names joined.
#pragma once

#include <string>

namespace lumivale
{
// The Markdown table, header included, each line ending in a newline.
std::string FrameStateMarkdownTable();
} // namespace lumivale
