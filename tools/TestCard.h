// The picture the tool renders when it is given none: drawn here, at any size, so the tool needs no
// sample files. Opaque, so everything transparent in a result is the effect's doing; colourful, with a
// grid and a circle, so shape, rotation and skew are easy to see; with a marker in the top-left corner,
// so a picture turned upside down shows.
#pragma once

#include "RgbaImage.h"

#include <cstdint>

namespace lumivale::tool
{
// Straight (and opaque) RGBA, rows top-first as in a file.
host::RgbaImage DrawTestCard(uint32_t width, uint32_t height);
} // namespace lumivale::tool
