// JPEG files made by the tests themselves: pictures encoded with stb_image_write, then given an EXIF
// orientation or a header that claims another size, the way a camera or a damaged file would.
#pragma once

#include "RgbaImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::test
{
// The picture as a baseline JPEG (without chroma subsampling above quality 90, so colour blocks keep
// their colour up to their edges).
std::vector<uint8_t> EncodeJpeg(const host::RgbaImage& image, int quality = 95);

// The JPEG with an EXIF segment right after its start marker whose IFD0 holds Orientation = value,
// written in big-endian ("MM") or little-endian ("II") byte order.
std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t value, bool bigEndian);

// The JPEG with its frame header claiming width x height (the scan data is left as it was).
std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height);

std::vector<uint8_t> ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace lumivale::test
