#include "RgbaImage.h"

#include <algorithm>

namespace lumivale::host
{
void FlipRows(RgbaImage& image)
{
    const size_t stride = static_cast<size_t>(image.width) * 4;
    for (uint32_t top = 0, bottom = image.height ? image.height - 1 : 0; top < bottom; ++top, --bottom)
        std::swap_ranges(image.pixels.begin() + top * stride, image.pixels.begin() + (top + 1) * stride,
                         image.pixels.begin() + bottom * stride);
}
} // namespace lumivale::host
