// A picture in memory as the host side passes it around: 8-bit RGBA, rows top-first as in a file.
// GL rows are bottom-first, so callers convert with FlipRows.
#pragma once

#include <cstdint>
#include <vector>

namespace lumivale::host
{
struct RgbaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 4, straight or premultiplied as the caller says
};

// Reverses the order of the rows (top-first <-> GL's bottom-first), in place.
void FlipRows(RgbaImage& image);
} // namespace lumivale::host
