// EXIF's Orientation tag: how the camera's stored pixels are turned to show the picture upright.
// Browsers apply it when they decode a JPEG, so the tool does too, or a phone photo would be drawn
// on its side beside the same photo in the web playground.
#pragma once

#include "RgbaImage.h"

#include <cstddef>
#include <cstdint>

namespace lumivale::host
{
// The Orientation (tag 0x0112, one SHORT) of IFD0 in the TIFF structure of an EXIF segment (the bytes
// after "Exif\0\0"), in either byte order. 1 (as stored) when it is missing, malformed or out of 1..8.
uint16_t ExifOrientation(const uint8_t* tiff, size_t size);

// The stored picture turned upright for the given orientation: 2 mirrors it left to right, 3 turns it
// half round, 4 mirrors it top to bottom, 5 mirrors it across the main diagonal, 6 turns it a quarter
// clockwise, 7 mirrors it across the other diagonal, 8 turns it a quarter anticlockwise. 5 to 8 swap
// width and height. Anything else returns it as stored.
RgbaImage Upright(const RgbaImage& stored, uint16_t orientation);
} // namespace lumivale::host
