// What kind of picture a file holds, from its first bytes, so that each kind goes to the decoder that
// reads it and a kind nobody here reads is named in the error instead of a decoder's guess.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::host
{
enum class ImageFormat
{
    Png,
    Jpeg,
    Unsupported, // a picture format recognised by its signature that no decoder here reads
    Other,       // for stb_image to recognise (BMP, GIF, TGA) or refuse
};

struct SniffedFormat
{
    ImageFormat format = ImageFormat::Other;
    std::string name; // for Unsupported: what it is ("WebP", "HEIF", ...)
};

SniffedFormat SniffImageFormat(const std::vector<uint8_t>& bytes);
} // namespace lumivale::host
