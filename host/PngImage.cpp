#include "PngImage.h"

#include <png.h>

#include <cstdio>
#include <cstring>

namespace lumivale::host
{
namespace
{
// The simplified API's read, started by begin (from a file or memory): the size checked, then the
// pixels as 8-bit RGBA with libpng's own gamma and palette handling.
DecodeOutcome FinishRead(png_image& png, uint32_t largestSide, RgbaImage* image, std::string* reason)
{
    *reason = ImageSizeRefusal(png.width, png.height, largestSide);
    if (!reason->empty())
    {
        png_image_free(&png);
        return DecodeOutcome::Refused;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = png.width;
    result.height = png.height;
    result.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr))
    {
        *reason = png.message;
        png_image_free(&png);
        return DecodeOutcome::Damaged;
    }
    *image = std::move(result);
    return DecodeOutcome::Decoded;
}

png_image EmptyImage()
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    return png;
}
} // namespace

bool ReadPng(const std::string& path, RgbaImage* image, std::string* error)
{
    png_image png = EmptyImage();
    std::string reason;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        reason = png.message;
    else if (FinishRead(png, UINT32_MAX, image, &reason) == DecodeOutcome::Decoded)
        return true;
    if (error)
        *error = path + ": " + reason;
    return false;
}

DecodeOutcome DecodePng(const std::vector<uint8_t>& bytes, uint32_t largestSide, RgbaImage* image,
                        std::string* reason)
{
    png_image png = EmptyImage();
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
    {
        *reason = png.message;
        return DecodeOutcome::Damaged;
    }
    return FinishRead(png, largestSide, image, reason);
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error)
{
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    {
        if (error)
            *error = path + ": pixel buffer does not match the image size";
        return false;
    }
    png_image png = EmptyImage();
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
    {
        if (error)
            *error = path + ": " + png.message;
        return false;
    }
    return true;
}
} // namespace lumivale::host
