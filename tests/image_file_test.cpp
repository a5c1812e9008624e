// Reading the pictures users have (host/ImageFile.h): JPEGs turned upright by their EXIF orientation
// as browsers show them, PNG still read by libpng, and pictures too large refused from their header.
// The files are made here: encoded with stb_image_write, the EXIF segment written byte by byte.
#include "ExifOrientation.h"
#include "ImageFile.h"
#include "JpegFixture.h"
#include "PngImage.h"

#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

using namespace lumivale;
using namespace lumivale::host;

namespace
{
namespace fs = std::filesystem;

struct Colour
{
    uint8_t r, g, b;
};
constexpr Colour kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// A picture of 2 x 2 blocks of one colour each, grid[row][column], blocks of 16 x 16 pixels (whole
// JPEG blocks, so the colours stay clean up to the block edges).
RgbaImage Blocks(const Colour (&grid)[2][2], uint32_t blockWidth, uint32_t blockHeight)
{
    RgbaImage image{2 * blockWidth, 2 * blockHeight, {}};
    image.pixels.resize(size_t{image.width} * image.height * 4);
    for (uint32_t y = 0; y < image.height; ++y)
        for (uint32_t x = 0; x < image.width; ++x)
        {
            const Colour c = grid[y / blockHeight][x / blockWidth];
            uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
    return image;
}

// The colour at the middle of block (column, row) of a 2 x 2 grid over the whole picture.
Colour BlockColour(const RgbaImage& image, int column, int row)
{
    const uint32_t x = image.width * (2 * column + 1) / 4, y = image.height * (2 * row + 1) / 4;
    const uint8_t* p = &image.pixels[(size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

bool Near(Colour a, Colour b)
{
    constexpr int kJpegLoss = 12;
    return std::abs(a.r - b.r) <= kJpegLoss && std::abs(a.g - b.g) <= kJpegLoss &&
           std::abs(a.b - b.b) <= kJpegLoss;
}

std::string Describe(Colour c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class ImageFileTest : public testing::Test
{
protected:
    void SetUp() override
    {
        dir = fs::temp_directory_path() /
              ("lumivale_image_file_test_" +
               std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string Path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};
} // namespace

TEST_F(ImageFileTest, EveryExifOrientationLandsUpright)
{
    // Upright the picture is 64 x 32: red, green on top; blue, white below. Each case is what a camera
    // stores for it, written out by hand from the orientation's definition.
    struct Case
    {
        uint16_t orientation;
        const char* what;
        bool storedOnItsSide; // stored 32 x 64
        Colour stored[2][2];
    };
    const Case cases[] = {
        {1, "as stored", false, {{kRed, kGreen}, {kBlue, kWhite}}},
        {2, "mirrored left to right", false, {{kGreen, kRed}, {kWhite, kBlue}}},
        {3, "half a turn", false, {{kWhite, kBlue}, {kGreen, kRed}}},
        {4, "mirrored top to bottom", false, {{kBlue, kWhite}, {kRed, kGreen}}},
        {5, "mirrored across the main diagonal", true, {{kRed, kBlue}, {kGreen, kWhite}}},
        {6,
         "stored a quarter turn anticlockwise (a phone held upright)",
         true,
         {{kGreen, kWhite}, {kRed, kBlue}}},
        {7, "mirrored across the other diagonal", true, {{kWhite, kGreen}, {kBlue, kRed}}},
        {8, "stored a quarter turn clockwise", true, {{kBlue, kRed}, {kWhite, kGreen}}},
    };
    for (const Case& c : cases)
        for (const bool bigEndian : {false, true})
        {
            SCOPED_TRACE(std::to_string(c.orientation) + ", " + c.what + (bigEndian ? ", MM" : ", II"));
            const RgbaImage stored = c.storedOnItsSide ? Blocks(c.stored, 16, 32) : Blocks(c.stored, 32, 16);
            test::WriteFileBytes(Path("photo.jpg"), test::WithExifOrientation(test::EncodeJpeg(stored),
                                                                              c.orientation, bigEndian));
            RgbaImage read;
            std::string error;
            ASSERT_TRUE(ReadImageFile(Path("photo.jpg"), &read, &error)) << error;
            ASSERT_EQ(read.width, 64u);
            ASSERT_EQ(read.height, 32u);
            const Colour upright[2][2] = {{kRed, kGreen}, {kBlue, kWhite}};
            for (int row = 0; row < 2; ++row)
                for (int column = 0; column < 2; ++column)
                    EXPECT_TRUE(Near(BlockColour(read, column, row), upright[row][column]))
                        << "block " << column << "," << row << " is "
                        << Describe(BlockColour(read, column, row)) << ", upright it is "
                        << Describe(upright[row][column]);
            for (size_t i = 3; i < read.pixels.size(); i += 4)
                ASSERT_EQ(read.pixels[i], 255) << "a JPEG is opaque";
        }
}

TEST_F(ImageFileTest, MalformedExifLeavesThePictureAsStored)
{
    // Each EXIF segment below is broken in one way; the picture must read as stored, not fail or crash.
    const std::vector<uint8_t> plain = test::EncodeJpeg(Blocks({{kRed, kGreen}, {kBlue, kWhite}}, 16, 16));
    const std::vector<uint8_t> good = test::WithExifOrientation(plain, 6, false);
    const size_t tiff = 2 + 4 + 6; // start marker, segment marker and length, "Exif\0\0"
    struct Case
    {
        const char* what;
        size_t offset; // from the start of the TIFF structure
        uint8_t value;
    };
    const Case cases[] = {
        {"no byte order", 0, 'X'},
        {"not 42", 2, 41},
        {"IFD0 beyond the segment", 4, 200},
        {"more entries than the segment holds", 8, 90},
        {"orientation as a LONG", 12, 4},
        {"two values", 14, 2},
        {"orientation 9", 18, 9},
        {"orientation 0", 18, 0},
    };
    ASSERT_EQ(ExifOrientation(good.data() + tiff, 26), 6) << "the fixture's offsets";
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> broken = good;
        broken[tiff + c.offset] = c.value;
        test::WriteFileBytes(Path("photo.jpg"), broken);
        RgbaImage read;
        std::string error;
        ASSERT_TRUE(ReadImageFile(Path("photo.jpg"), &read, &error)) << error;
        EXPECT_TRUE(Near(BlockColour(read, 0, 0), kRed)) << Describe(BlockColour(read, 0, 0));
        EXPECT_TRUE(Near(BlockColour(read, 1, 0), kGreen)) << Describe(BlockColour(read, 1, 0));
    }
}

TEST_F(ImageFileTest, PngIsStillReadByLibpngWithItsGammaHandling)
{
    // A 16-bit linear grey of half intensity: libpng converts it to sRGB (187.5, within its tables'
    // rounding), a plain 16 -> 8-bit reduction would give 128.
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = 2;
    png.height = 1;
    png.format = PNG_FORMAT_LINEAR_Y;
    const png_uint_16 half[2] = {32768, 32768};
    ASSERT_TRUE(png_image_write_to_file(&png, Path("linear.png").c_str(), 0, half, 0, nullptr))
        << png.message;
    RgbaImage read, direct;
    std::string error;
    ASSERT_TRUE(ReadImageFile(Path("linear.png"), &read, &error)) << error;
    ASSERT_TRUE(ReadPng(Path("linear.png"), &direct, &error)) << error;
    EXPECT_EQ(read.pixels, direct.pixels);
    ASSERT_EQ(read.pixels.size(), 8u);
    EXPECT_NEAR(read.pixels[0], 188, 3);
    EXPECT_EQ(read.pixels[3], 255);
}

TEST_F(ImageFileTest, PicturesBeyondTheLargestSideAreRefusedFromTheirHeader)
{
    // The JPEG claims 20000 x 20000 (1.6 GB as RGBA) over the data of 16 x 16 pixels; the PNG is one
    // pixel too wide, for real.
    test::WriteFileBytes(
        Path("huge.jpg"),
        test::WithClaimedSize(test::EncodeJpeg(Blocks({{kRed, kRed}, {kRed, kRed}}, 8, 8)), 20000, 20000));
    RgbaImage wide{kLargestImageSide + 1, 1, std::vector<uint8_t>(size_t{kLargestImageSide + 1} * 4, 255)};
    std::string error;
    ASSERT_TRUE(WritePng(Path("wide.png"), wide, &error)) << error;
    for (const char* name : {"huge.jpg", "wide.png"})
    {
        SCOPED_TRACE(name);
        RgbaImage read{1, 1, {1, 2, 3, 4}};
        EXPECT_FALSE(ReadImageFile(Path(name), &read, &error));
        EXPECT_NE(error.find("at most 16384 pixels a side"), std::string::npos) << error;
        EXPECT_EQ(read.pixels, (std::vector<uint8_t>{1, 2, 3, 4})) << "the image is left as it was";
    }
    // A file larger than any such picture is refused before it is read (a sparse file here, which
    // costs no disk space).
    {
        std::ofstream(Path("video.jpg")) << "\xff\xd8\xff";
    }
    fs::resize_file(Path("video.jpg"), kLargestImageFileBytes + 1);
    RgbaImage unread;
    EXPECT_FALSE(ReadImageFile(Path("video.jpg"), &unread, &error));
    EXPECT_NE(error.find("the file is larger than 1024 MB"), std::string::npos) << error;

    // The largest side itself is read.
    wide.width = kLargestImageSide;
    wide.pixels.resize(size_t{kLargestImageSide} * 4);
    ASSERT_TRUE(WritePng(Path("widest.png"), wide, &error)) << error;
    RgbaImage read;
    EXPECT_TRUE(ReadImageFile(Path("widest.png"), &read, &error)) << error;
    EXPECT_EQ(read.width, kLargestImageSide);
}
