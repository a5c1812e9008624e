// The marker structure of a JPEG file, walked without decoding: whether the file holds the whole
// picture (a scan that ends in the end-of-image marker), and the EXIF orientation its camera wrote.
// A cut file (a download or copy that stopped early) is recognised here, before anything is
// allocated, and named as such: the decoder's own answer would be a bare "Corrupt JPEG". So are
// Huffman tables no decoder may be handed.
#pragma once

#include <cstdint>
#include <vector>

namespace lumivale::host
{
struct JpegLayout
{
    bool whole = false;       // a scan and the end-of-image marker after it
    uint16_t orientation = 1; // EXIF Orientation of the first EXIF segment (1..8), 1 without one
    // Every Huffman table defines at most 256 codes and fits in its segment, as the standard has it.
    // A decoder that trusts a larger count writes past its tables (stb_image 2.27 does), so such a
    // file is refused before it reaches one.
    bool tablesSound = true;
};

JpegLayout ReadJpegLayout(const std::vector<uint8_t>& bytes);
} // namespace lumivale::host
