/*
 * Reads a picture file whole under a byte bound, then picks a decoder from the file's leading
 * bytes: PNG goes to the PNG decoder, JPEG is first checked for a cut file and unsound Huffman
 * tables and then decoded by stb_image and turned upright, a recognised but unread format is
 * named, and anything else is left to stb_image. Each decoder outcome is turned into a sentence
 * for the user by Explain. ReadImageFile runs ReadWholeFile and then DecodeImage. DecodeImage
 * decodes into a local image and a local reason, so the caller's image is written only on success
 * and the caller's reason only on failure.
 */
#include "ImageFile.h"

#include "ExifOrientation.h"
#include "ImageFormat.h"
#include "JpegLayout.h"
#include "PngImage.h"
#include "StbImage.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace lumivale::host
{
const char* const kReadableImageFormats = "PNG, JPEG, BMP, GIF, TGA";

namespace
{
// The byte bound is shown in MB: kLargestImageFileBytes is 1 << 30, and shifting it right by 20
// gives 1024.
std::string FileTooLarge()
{
    return "the file is larger than " + std::to_string(kLargestImageFileBytes >> 20) +
           " MB, more than a picture file of at most " + std::to_string(kLargestImageSide) +
           " pixels a side needs";
}

// Appends to *bytes. The bound is checked against the vector's whole size, so bytes already there
// count toward it.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes, std::string* reason)
{
    // Filesystem errors go into noSize and are ignored. is_directory then reports false, and a
    // failed file_size skips the up-front check, so fopen below is left to report a missing or
    // unreadable path.
    std::error_code noSize;
    if (std::filesystem::is_directory(path, noSize))
    {
        *reason = "it is a folder";
        return false;
    }
    // Known up front for a regular file; a device or a pipe is bounded while it is read, below.
    if (const uintmax_t size = std::filesystem::file_size(path, noSize);
        !noSize && size > kLargestImageFileBytes)
    {
        *reason = FileTooLarge();
        return false;
    }
    const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (file == nullptr)
    {
        *reason = std::strerror(errno);
        return false;
    }
    uint8_t chunk[1 << 16];
    size_t count = 0;
    // Each 64 KiB chunk is checked before it is appended, so the vector does not grow past the
    // bound even on a pipe or device with no known size.
    while ((count = std::fread(chunk, 1, sizeof chunk, file.get())) > 0)
    {
        if (bytes->size() + count > kLargestImageFileBytes)
        {
            *reason = FileTooLarge();
            return false;
        }
        bytes->insert(bytes->end(), chunk, chunk + count);
    }
    // fread returns 0 both at end of file and on a read error, and ferror tells the two apart.
    if (std::ferror(file.get()))
    {
        *reason = std::strerror(errno);
        return false;
    }
    return true;
}

std::string Readable()
{
    return std::string("it reads ") + kReadableImageFormats;
}

// The decoder's outcome in words for the user; *reason holds the decoder's own on the way in.
bool Explain(DecodeOutcome outcome, const std::string& format, std::string* reason)
{
    // Refused keeps the decoder's own reason unchanged. Damaged wraps it, for example as "damaged
    // or unreadable PNG (<decoder words>)". UnknownFormat replaces it with the list of readable
    // formats.
    switch (outcome)
    {
    case DecodeOutcome::Decoded:
        return true;
    case DecodeOutcome::UnknownFormat:
        *reason = "not a picture in a format this tool reads (" + Readable() + ")";
        break;
    case DecodeOutcome::Refused:
        break;
    case DecodeOutcome::Damaged:
        *reason = "damaged or unreadable " + format + " (" + *reason + ")";
        break;
    }
    return false;
}

bool Decode(const std::vector<uint8_t>& bytes, uint32_t largestSide, RgbaImage* image, std::string* reason)
{
    // Tested first so an empty file gets a plain reason instead of being sniffed as Other and
    // handed to stb_image.
    if (bytes.empty())
    {
        *reason = "the file is empty";
        return false;
    }
    const SniffedFormat sniffed = SniffImageFormat(bytes);
    switch (sniffed.format)
    {
    case ImageFormat::Png:
        return Explain(DecodePng(bytes, largestSide, image, reason), "PNG", reason);
    case ImageFormat::Jpeg:
    {
        // A cut file is named as such here; the decoder would only call it corrupt.
        const JpegLayout layout = ReadJpegLayout(bytes);
        if (!layout.whole)
        {
            *reason = "the JPEG is cut short or damaged (the file ends before its picture does)";
            return false;
        }
        if (!layout.tablesSound)
        {
            *reason = "damaged JPEG (a Huffman table that does not fit the format)";
            return false;
        }
        // Decoded into a separate image because Upright builds a new one from it, rotated or
        // flipped by the EXIF orientation that the layout walk found.
        RgbaImage stored;
        if (!Explain(DecodeWithStb(bytes, largestSide, &stored, reason), "JPEG", reason))
            return false;
        *image = Upright(stored, layout.orientation);
        return true;
    }
    case ImageFormat::Unsupported:
        *reason = "a " + sniffed.name + " picture, which this tool does not read (" + Readable() + ")";
        return false;
    case ImageFormat::Other:
        return Explain(DecodeWithStb(bytes, largestSide, image, reason), "picture", reason);
    }
    // Reached only for a format value outside the enumerators.
    return false;
}
} // namespace

bool DecodeImage(const std::vector<uint8_t>& bytes, RgbaImage* image, std::string* reason,
                 uint32_t largestSide)
{
    // Decoded into locals so that a failure leaves *image as it was and writes nothing to *image
    // on the way.
    RgbaImage decoded;
    std::string why;
    if (!Decode(bytes, largestSide, &decoded, &why))
    {
        if (reason)
            *reason = why;
        return false;
    }
    *image = std::move(decoded);
    return true;
}

bool ReadImageFile(const std::string& path, RgbaImage* image, std::string* error, uint32_t largestSide)
{
    std::vector<uint8_t> bytes;
    std::string reason;
    // Short-circuits: decoding runs only when the read succeeded, and reason holds whichever
    // step's words apply.
    if (ReadWholeFile(path, &bytes, &reason) && DecodeImage(bytes, image, &reason, largestSide))
        return true;
    if (error)
        *error = path + ": " + reason;
    return false;
}
} // namespace lumivale::host
