// Reading and writing 8-bit RGBA PNG files through libpng, for tests that leave pictures behind and
// for the lumivale tool. Rows here are top-first, as in the file; GL rows are bottom-first, so
// callers convert with FlipRows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::host
{
struct RgbaImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels; // width * height * 4, straight or premultiplied as the caller says
};

// Any PNG (grey, palette, 16-bit, with or without alpha) converted to 8-bit RGBA. False with a
// reason in *error when the file is missing or not a readable PNG.
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error);
// Writes the image as an 8-bit RGBA PNG. False with a reason in *error on failure.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);

// Reverses the order of the rows (top-first <-> GL's bottom-first), in place.
void FlipRows(RgbaImage& image);
} // namespace lumivale::host
