// `lumivale gallery DIR`: per parameter a strip of pictures across its range on the test card (or a
// picture of the user's, --input), and a Markdown page (DIR/README.md) that shows the strips under
// the parameter names.
#pragma once

#include "ParamInfo.h"

#include <string>
#include <vector>

namespace lumivale::tool
{
struct GalleryStep
{
    float value = 0.0f;
    std::string caption; // the value as a person reads it
};

// The values a strip shows: every option of an option list, off and on for a switch, otherwise steps
// evenly spaced across the declared range. Empty for what there is nothing to sweep in (a group
// heading, an option list of one element).
std::vector<GalleryStep> SweepOf(const host::ParamInfo& param, uint32_t steps);

// "Glow Color_Sat" -> "glow-color-sat", for file names.
std::string Slug(const std::string& name);
} // namespace lumivale::tool
