// Reading and writing 8-bit RGBA PNG files through libpng, for tests that leave pictures behind and
// for the lumivale tool (which reads its inputs through ImageFile.h, PNG included).
#pragma once

#include "ImageDecoding.h"
#include "RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::host
{
// Any PNG (grey, palette, 16-bit, with or without alpha) converted to 8-bit RGBA. False with a
// reason in *error when the file is missing or not a readable PNG.
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error);
// The same for a PNG already in memory, refused before anything is allocated for the pixels when it
// is wider or taller than largestSide. Unless it is decoded, *reason says why, without naming a file.
DecodeOutcome DecodePng(const std::vector<uint8_t>& bytes, uint32_t largestSide, RgbaImage* image,
                        std::string* reason);
// Writes the image as an 8-bit RGBA PNG. False with a reason in *error on failure.
bool WritePng(const std::string& path, const RgbaImage& image, std::string* error);
} // namespace lumivale::host
