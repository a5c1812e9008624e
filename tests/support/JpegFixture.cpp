/*
 * Builds JPEG test files in memory: EncodeJpeg collects stb_image_write's output into a vector,
 * WithExifOrientation splices an APP1 Exif segment holding a one-entry TIFF directory in after the
 * start marker, and WithClaimedSize rewrites the height and width in the first baseline frame
 * header. Append serialises the TIFF and segment integers in either byte order.
 */
#include "JpegFixture.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>

namespace lumivale::test
{
namespace
{
// Writes the low size bytes of value, most significant first when bigEndian: 0x0112 with size 2
// gives 01 12 big-endian and 12 01 little-endian.
void Append(std::vector<uint8_t>& bytes, uint32_t value, int size, bool bigEndian)
{
    for (int k = 0; k < size; ++k)
    {
        const int shift = bigEndian ? 8 * (size - 1 - k) : 8 * k;
        bytes.push_back(static_cast<uint8_t>(value >> shift));
    }
}
} // namespace

std::vector<uint8_t> EncodeJpeg(const host::RgbaImage& image, int quality)
{
    std::vector<uint8_t> jpeg;
    // stb hands the encoded stream over in chunks through this callback; context is the jpeg
    // vector, so the chunks are appended in the order they arrive.
    const auto collect = [](void* context, void* data, int size)
    {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
    };
    if (!stbi_write_jpg_to_func(collect, &jpeg, static_cast<int>(image.width), static_cast<int>(image.height),
                                4, image.pixels.data(), quality))
        throw std::runtime_error("stb_image_write could not encode the JPEG");
    return jpeg;
}

std::vector<uint8_t> WithExifOrientation(const std::vector<uint8_t>& jpeg, uint16_t value, bool bigEndian)
{
    std::vector<uint8_t> tiff;
    Append(tiff, bigEndian ? 0x4D4D : 0x4949, 2, true); // "MM" or "II"
    Append(tiff, 42, 2, bigEndian);
    Append(tiff, 8, 4, bigEndian);      // IFD0 right after the header
    Append(tiff, 1, 2, bigEndian);      // one entry
    Append(tiff, 0x0112, 2, bigEndian); // Orientation
    Append(tiff, 3, 2, bigEndian);      // SHORT
    Append(tiff, 1, 4, bigEndian);      // one value, held in the first two bytes of the field
    Append(tiff, value, 2, bigEndian);
    Append(tiff, 0, 2, bigEndian);
    Append(tiff, 0, 4, bigEndian); // no next IFD

    std::vector<uint8_t> segment;
    Append(segment, 0xFFE1, 2, true); // APP1
    // The length counts its own two bytes, the six-byte "Exif\0\0" header and the TIFF block: 8
    // header + 2 count + 12 entry + 4 next-IFD = 26, so 34.
    Append(segment, static_cast<uint32_t>(2 + 6 + tiff.size()), 2, true);
    for (const char c : {'E', 'x', 'i', 'f', '\0', '\0'})
        segment.push_back(static_cast<uint8_t>(c));
    segment.insert(segment.end(), tiff.begin(), tiff.end());

    // The input must hold at least its two-byte start marker.
    std::vector<uint8_t> result(jpeg.begin(), jpeg.begin() + 2); // the start-of-image marker
    result.insert(result.end(), segment.begin(), segment.end());
    result.insert(result.end(), jpeg.begin() + 2, jpeg.end());
    return result;
}

std::vector<uint8_t> WithClaimedSize(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height)
{
    // Baseline frame header: FF C0, length, precision, height, width.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0)
        {
            // Past FF C0 come two length bytes (i+2, i+3) and the precision (i+4), so height sits
            // at i+5..6 and width at i+7..8, both big-endian; the loop bound keeps i+8 inside the
            // vector.
            jpeg[i + 5] = static_cast<uint8_t>(height >> 8);
            jpeg[i + 6] = static_cast<uint8_t>(height);
            jpeg[i + 7] = static_cast<uint8_t>(width >> 8);
            jpeg[i + 8] = static_cast<uint8_t>(width);
            return jpeg;
        }
    throw std::runtime_error("no baseline frame header in the JPEG");
}

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
} // namespace lumivale::test
