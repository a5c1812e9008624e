// fuzz_image_decode: the bytes of a file a user drops on the preview or names to the lumivale tool,
// through the host side's picture decoding (libpng, stb_image, the JPEG layout and EXIF reading).
// Any input must end in a picture of the size it claims or in a reason, never in a crash, and a
// refused input must leave the caller's picture as it was.
#include "ImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// The limit on a side is a parameter of the same code the tool runs with 16384. A decoder's work grows
// with the size a header claims, which a file of a hundred bytes may claim up to the limit (stb_image
// then decodes the missing rest as zeros): 256 keeps every input within a fraction of a second under
// the sanitizers, so a timeout means a loop that does not end.
constexpr uint32_t kLargestSide = 256;

[[noreturn]] void Broken(const char* what)
{
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    lumivale::host::RgbaImage image;
    image.width = 3;
    image.height = 5;
    image.pixels.assign(3 * 5 * 4, 7);
    const lumivale::host::RgbaImage before = image;
    std::string reason;
    if (lumivale::host::DecodeImage(bytes, &image, &reason, kLargestSide))
    {
        if (image.width == 0 || image.height == 0 || image.width > kLargestSide ||
            image.height > kLargestSide)
            Broken("a decoded picture outside 1..the largest side");
        if (image.pixels.size() != size_t{image.width} * image.height * 4)
            Broken("a decoded picture whose pixels do not match its size");
        return 0;
    }
    if (reason.empty())
        Broken("a refusal without a reason");
    if (image.width != before.width || image.height != before.height || image.pixels != before.pixels)
        Broken("a refusal that changed the caller's picture");
    return 0;
}
