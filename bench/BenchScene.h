// What every benchmark frame draws: an input picture with a transparent frame around its content
// (so "Fit To Content" has something to find), and the effect settings each measured case uses.
#pragma once

#include "ReadbackScan.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace lumivale::bench
{
struct Picture
{
    std::vector<uint8_t> rgba; // premultiplied, row 0 at the bottom
    ContentRect content;       // where the opaque part is
};
// Opaque colour gradients inside an off-centre rectangle, fully transparent around it.
Picture MakePicture(int32_t width, int32_t height);

// Parameter values by host-visible name; everything not named keeps its default.
struct EffectSettings
{
    std::string name; // short name for the tables and the command line
    std::string description;
    std::vector<std::pair<std::string, float>> values;
};
const std::vector<EffectSettings>& EffectCases();
const EffectSettings& FindEffectCase(const std::string& name); // throws std::invalid_argument
} // namespace lumivale::bench
