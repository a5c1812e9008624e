// Compares a frame read back from the host's render target with the picture the formulas predict,
// and leaves every compared scene behind as a PNG so a run can be looked at afterwards. A failing
// comparison also writes the expected picture and an amplified difference, and names the first
// pixels that are off.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::test
{
// An RGBA8 picture in GL order: row 0 is the bottom, 4 bytes per pixel, premultiplied as drawn.
struct Picture
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;

    static Picture Blank(uint32_t width, uint32_t height);
    const uint8_t* At(uint32_t x, uint32_t y) const
    {
        return &rgba[(static_cast<size_t>(y) * width + x) * 4];
    }
    uint8_t* At(uint32_t x, uint32_t y) { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// What a scene should look like, and how far each pixel may be off: tolerance holds one value per
// pixel, in 8-bit codes, applied to all four channels. Tests set it from the math (0 where the
// value is exact, the dither bound where the mask lies strictly between 0 and 1).
struct ExpectedPicture
{
    Picture picture;
    std::vector<uint8_t> tolerance;

    static ExpectedPicture WithTolerance(Picture picture, uint8_t codes);
};

// The folder the pictures go to (created on first use): ${CMAKE_BINARY_DIR}/pictures as the build
// passes it in.
std::string PictureFolder();

// Writes <folder>/<test>_<scene>.png, where <test> is the running gtest's suite and name. The file
// has the rows top-first and holds the values as read back (premultiplied). Adds a test failure if
// the file cannot be written.
void SavePicture(const std::string& scene, const Picture& picture);

// Saves actual as above, then compares it channel by channel with expected. On a mismatch it also
// writes <test>_<scene>_expected.png and <test>_<scene>_diff.png (each channel's difference times 32)
// and reports the number of pixels off, the largest difference and the first few pixels with their
// coordinates (x from the left, y from the bottom).
testing::AssertionResult PictureMatches(const std::string& scene, const Picture& actual,
                                        const ExpectedPicture& expected);

// Number of pixels in which any channel differs.
size_t CountDifferentPixels(const Picture& a, const Picture& b);
} // namespace lumivale::test
