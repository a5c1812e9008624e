// What the picture decoders share: the largest picture the host side reads, and how a decode ends.
// The limit is the texture size every GL 4.1 driver we run on takes (llvmpipe's GL_MAX_TEXTURE_SIZE),
// and no more, so that a file whose header claims a huge size is refused before gigabytes are
// allocated for it.
#pragma once

#include <cstdint>
#include <string>

namespace lumivale::host
{
constexpr uint32_t kLargestImageSide = 16384;
// Files are read whole before decoding: a bound, so that a video or a device named .jpg is refused
// instead of read into memory. A 16384 x 16384 PNG of 8-bit RGBA noise is just below it.
constexpr uint64_t kLargestImageFileBytes = uint64_t{1} << 30;

enum class DecodeOutcome
{
    Decoded,
    UnknownFormat, // none of the decoder's formats: the reason says nothing useful
    Refused,       // a readable header with a size beyond the limit: the reason says so
    Damaged,       // the decoder's own words on what it could not read
};

// Why a picture of width x height is refused, or empty when it is not.
inline std::string ImageSizeRefusal(uint32_t width, uint32_t height, uint32_t largestSide)
{
    if (width == 0 || height == 0)
        return "the picture has no pixels (" + std::to_string(width) + "x" + std::to_string(height) + ")";
    if (width > largestSide || height > largestSide)
        return "the picture is " + std::to_string(width) + "x" + std::to_string(height) +
               " pixels; at most " + std::to_string(largestSide) + " pixels a side can be read";
    return {};
}
} // namespace lumivale::host
