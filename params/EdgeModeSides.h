// Which sides each "Edge Mode" element feathers, in the order of the mask's Feather uniform: left,
// right, bottom, top. The one copy: the plug-in's uniform derivation reads it, and the ISF generator
// writes it into the filter's GLSL (featheredSides).
#pragma once

#include "ParamTable.h"

#include <iterator>

namespace lumivale
{
inline constexpr float kEdgeModeFeatheredSides[][4] = {
    {1, 1, 1, 1}, // All
    {1, 0, 0, 0}, // Left
    {0, 1, 0, 0}, // Right
    {0, 0, 0, 1}, // Top
    {0, 0, 1, 0}, // Bottom
    {1, 1, 0, 0}, // Left + Right
    {0, 0, 1, 1}, // Top + Bottom
};
static_assert(std::size(kEdgeModeFeatheredSides) == OptionCount(kEdgeMode),
              "one row per \"Edge Mode\" element");
} // namespace lumivale
