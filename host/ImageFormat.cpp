/*
 * Names a picture's format from signatures at fixed offsets in its first bytes. PNG and JPEG are
 * tested first, then formats that are recognised but not read here, each named by the string the
 * code returns. Anything unmatched is Other, so stb_image gets to accept it or refuse it.
 */
#include "ImageFormat.h"

#include <cstring>

namespace lumivale::host
{
namespace
{
bool HasAt(const std::vector<uint8_t>& bytes, size_t offset, const char* signature, size_t length)
{
    // The size test comes first, so a file shorter than offset + length is a plain mismatch and
    // memcmp does not read past the end.
    return bytes.size() >= offset + length && std::memcmp(bytes.data() + offset, signature, length) == 0;
}

// A start-of-image marker, after any fill bytes (0xFF) as decoders accept them, then another marker.
bool IsJpeg(const std::vector<uint8_t>& bytes)
{
    if (bytes.empty() || bytes[0] != 0xFF)
        return false;
    // For FF FF D8 FF, the loop stops at 2. at + 1 = 3 is inside the four bytes, bytes[2] is 0xD8
    // and bytes[3] is 0xFF, so the file counts as a JPEG.
    size_t at = 1;
    while (at < bytes.size() && bytes[at] == 0xFF)
        ++at;
    return at + 1 < bytes.size() && bytes[at] == 0xD8 && bytes[at + 1] == 0xFF;
}

// ISO base media files (HEIF, AVIF) say their kind in the major brand of the leading "ftyp" box.
std::string IsoMediaPicture(const std::vector<uint8_t>& bytes)
{
    if (!HasAt(bytes, 4, "ftyp", 4))
        return {};
    // Any of these major brands counts as HEIF. Only the brand at offset 8 is looked at, not the
    // compatible brands after it.
    for (const char* brand : {"heic", "heix", "hevc", "heim", "heis", "mif1", "msf1"})
        if (HasAt(bytes, 8, brand, 4))
            return "HEIF";
    if (HasAt(bytes, 8, "avif", 4) || HasAt(bytes, 8, "avis", 4))
        return "AVIF";
    return {};
}
} // namespace

SniffedFormat SniffImageFormat(const std::vector<uint8_t>& bytes)
{
    if (HasAt(bytes, 0, "\x89PNG\r\n\x1a\n", 8))
        return {ImageFormat::Png, "PNG"};
    if (IsJpeg(bytes))
        return {ImageFormat::Jpeg, "JPEG"};
    if (HasAt(bytes, 0, "RIFF", 4) && HasAt(bytes, 8, "WEBP", 4))
        return {ImageFormat::Unsupported, "WebP"};
    if (HasAt(bytes, 0, "II*\0", 4) || HasAt(bytes, 0, "MM\0*", 4))
        return {ImageFormat::Unsupported, "TIFF"};
    if (HasAt(bytes, 0, "#?RADIANCE", 10) || HasAt(bytes, 0, "#?RGBE", 6))
        return {ImageFormat::Unsupported, "Radiance HDR"};
    if (HasAt(bytes, 0, "8BPS", 4))
        return {ImageFormat::Unsupported, "Photoshop (PSD)"};
    if (HasAt(bytes, 0, "\x53\x80\xf6\x34", 4))
        return {ImageFormat::Unsupported, "Softimage PIC"};
    // Only 'P' followed by a digit from 1 to 7 is checked.
    if (bytes.size() >= 2 && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '7')
        return {ImageFormat::Unsupported, "PNM"};
    if (HasAt(bytes, 0, "\xff\x0a", 2) || HasAt(bytes, 0, "\0\0\0\x0cJXL \r\n\x87\n", 12))
        return {ImageFormat::Unsupported, "JPEG XL"};
    const std::string isoMedia = IsoMediaPicture(bytes);
    if (!isoMedia.empty())
        return {ImageFormat::Unsupported, isoMedia};
    // A default SniffedFormat is Other with an empty name.
    return {};
}
} // namespace lumivale::host
