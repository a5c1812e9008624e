// Reading the pictures users have into 8-bit straight RGBA, rows top-first: PNG through libpng (as
// written, gamma and 16-bit handled as libpng does), JPEG and the other formats of stb_image (see
// StbImage.h). A JPEG is turned upright by its EXIF orientation, as browsers show it.
#pragma once

#include "ImageDecoding.h"
#include "RgbaImage.h"

#include <string>
#include <vector>

namespace lumivale::host
{
// False with "<path>: <reason>" in *error for a missing or empty file, a file that is not a picture,
// a format no decoder here reads (WebP, HEIF, ...: named), a damaged or cut file, or a picture wider
// or taller than largestSide (refused before its pixels are allocated). *image is left as it was.
bool ReadImageFile(const std::string& path, RgbaImage* image, std::string* error,
                   uint32_t largestSide = kLargestImageSide);

// The same for a file's bytes already in memory: false with the reason alone (no path) in *reason,
// and *image written only on success.
bool DecodeImage(const std::vector<uint8_t>& bytes, RgbaImage* image, std::string* reason,
                 uint32_t largestSide = kLargestImageSide);

// The formats ReadImageFile reads, for help texts and messages.
extern const char* const kReadableImageFormats;
} // namespace lumivale::host
