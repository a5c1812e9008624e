#include "PngImage.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace lumivale::host
{
bool ReadPng(const std::string& path, RgbaImage* image, std::string* error)
{
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        if (error)
            *error = path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = png.width;
    result.height = png.height;
    result.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, result.pixels.data(), 0, nullptr))
    {
        if (error)
            *error = path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    *image = std::move(result);
    return true;
}

bool WritePng(const std::string& path, const RgbaImage& image, std::string* error)
{
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * 4)
    {
        if (error)
            *error = path + ": pixel buffer does not match the image size";
        return false;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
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

void FlipRows(RgbaImage& image)
{
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (uint32_t top = 0, bottom = image.height ? image.height - 1 : 0; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + top * stride, image.pixels.begin() + (top + 1) * stride,
                         image.pixels.begin() + bottom * stride);
}
} // namespace lumivale::host
