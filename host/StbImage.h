// The formats libpng does not read, decoded by stb_image (Debian's libstb-dev, compiled into this
// library): JPEG (baseline and progressive), BMP, GIF (its first frame) and TGA.
#pragma once

#include "ImageDecoding.h"
#include "RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::host
{
// 8-bit straight RGBA (opaque for formats without alpha). The size is read from the header first, so
// a picture wider or taller than largestSide is refused before its pixels are allocated. Unless the
// picture is decoded, *reason says why, without naming a file.
DecodeOutcome DecodeWithStb(const std::vector<uint8_t>& bytes, uint32_t largestSide, RgbaImage* image,
                            std::string* reason);
} // namespace lumivale::host
