#include "ExifOrientation.h"

#include <cstring>

namespace lumivale::host
{
namespace
{
constexpr uint16_t kOrientationTag = 0x0112, kShortType = 3;

class TiffReader
{
public:
    TiffReader(const uint8_t* bytes, size_t size, bool bigEndian)
        : bytes(bytes), size(size), bigEndian(bigEndian)
    {
    }
    bool Has(size_t offset, size_t count) const { return offset <= size && count <= size - offset; }
    uint16_t U16(size_t offset) const
    {
        return bigEndian ? static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1])
                         : static_cast<uint16_t>(bytes[offset + 1] << 8 | bytes[offset]);
    }
    uint32_t U32(size_t offset) const
    {
        const uint32_t high = U16(offset), low = U16(offset + 2);
        return bigEndian ? high << 16 | low : low << 16 | high;
    }

private:
    const uint8_t* bytes;
    size_t size;
    bool bigEndian;
};
} // namespace

uint16_t ExifOrientation(const uint8_t* tiff, size_t size)
{
    if (size < 8 || !(std::memcmp(tiff, "II", 2) == 0 || std::memcmp(tiff, "MM", 2) == 0))
        return 1;
    const TiffReader reader(tiff, size, tiff[0] == 'M');
    if (reader.U16(2) != 42)
        return 1;
    const size_t directory = reader.U32(4);
    if (!reader.Has(directory, 2))
        return 1;
    const size_t entries = reader.U16(directory);
    if (!reader.Has(directory + 2, entries * 12))
        return 1; // a directory that does not fit is not trusted for any of its entries
    for (size_t k = 0; k < entries; ++k)
    {
        const size_t entry = directory + 2 + k * 12;
        if (reader.U16(entry) != kOrientationTag)
            continue;
        // One SHORT sits in the first two bytes of the value field, in the file's byte order.
        if (reader.U16(entry + 2) != kShortType || reader.U32(entry + 4) != 1)
            return 1;
        const uint16_t orientation = reader.U16(entry + 8);
        return orientation >= 1 && orientation <= 8 ? orientation : 1;
    }
    return 1;
}

RgbaImage Upright(const RgbaImage& stored, uint16_t orientation)
{
    if (orientation < 2 || orientation > 8)
        return stored;
    const uint32_t w = stored.width, h = stored.height;
    const bool swapsSides = orientation >= 5;
    RgbaImage upright;
    upright.width = swapsSides ? h : w;
    upright.height = swapsSides ? w : h;
    upright.pixels.resize(stored.pixels.size());
    for (uint32_t y = 0; y < upright.height; ++y)
        for (uint32_t x = 0; x < upright.width; ++x)
        {
            // The stored pixel that shows at (x, y) of the upright picture.
            uint32_t sx = x, sy = y;
            switch (orientation)
            {
            case 2:
                sx = w - 1 - x;
                break;
            case 3:
                sx = w - 1 - x, sy = h - 1 - y;
                break;
            case 4:
                sy = h - 1 - y;
                break;
            case 5:
                sx = y, sy = x;
                break;
            case 6:
                sx = y, sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y, sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y, sy = x;
                break;
            }
            std::memcpy(&upright.pixels[(size_t{y} * upright.width + x) * 4],
                        &stored.pixels[(size_t{sy} * w + sx) * 4], 4);
        }
    return upright;
}
} // namespace lumivale::host
