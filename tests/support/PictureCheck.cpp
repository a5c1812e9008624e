#include "PictureCheck.h"

#include "PngImage.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace lumivale::test
{
namespace
{
constexpr int kDiffGain = 32;       // a difference of one code becomes visible, eight saturate
constexpr size_t kPixelsListed = 8; // enough to see the pattern of a fault without flooding the log

// "Suite_Name" of the running test; parameterised names carry '/', which a file name cannot.
std::string TestName()
{
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name =
        info == nullptr ? "no_test" : std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    return name;
}

bool WritePicture(const std::string& path, const Picture& picture, std::string* error)
{
    host::RgbaImage image{picture.width, picture.height, picture.rgba};
    host::FlipRows(image); // files are top-first, GL rows bottom-first
    return host::WritePng(path, image, error);
}

std::string PathFor(const std::string& scene, const char* suffix)
{
    return PictureFolder() + "/" + TestName() + "_" + scene + suffix + ".png";
}

Picture Difference(const Picture& actual, const Picture& expected)
{
    Picture diff = Picture::Blank(actual.width, actual.height);
    for (size_t i = 0; i < diff.rgba.size(); i += 4)
    {
        for (size_t c = 0; c < 3; ++c)
        {
            // Alpha differences are folded into the colour so the diff image itself stays opaque.
            const int d = std::max(std::abs(actual.rgba[i + c] - expected.rgba[i + c]),
                                   std::abs(actual.rgba[i + 3] - expected.rgba[i + 3]));
            diff.rgba[i + c] = static_cast<uint8_t>(std::min(255, d * kDiffGain));
        }
        diff.rgba[i + 3] = 255;
    }
    return diff;
}

std::string Rgba(const uint8_t* p)
{
    std::ostringstream text;
    text << "(" << int(p[0]) << ", " << int(p[1]) << ", " << int(p[2]) << ", " << int(p[3]) << ")";
    return text.str();
}
} // namespace

Picture Picture::Blank(uint32_t width, uint32_t height)
{
    return Picture{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
}

ExpectedPicture ExpectedPicture::WithTolerance(Picture picture, uint8_t codes)
{
    const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
    return ExpectedPicture{std::move(picture), std::vector<uint8_t>(pixels, codes)};
}

std::string PictureFolder()
{
#ifdef LUMIVALE_PICTURE_DIR
    const std::string folder = LUMIVALE_PICTURE_DIR;
#else
    const std::string folder = "pictures";
#endif
    std::error_code ignored; // a failure shows when the first file cannot be written
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

void SavePicture(const std::string& scene, const Picture& picture)
{
    std::string error;
    EXPECT_TRUE(WritePicture(PathFor(scene, ""), picture, &error)) << error;
}

testing::AssertionResult PictureMatches(const std::string& scene, const Picture& actual,
                                        const ExpectedPicture& expected)
{
    SavePicture(scene, actual);
    const Picture& want = expected.picture;
    if (actual.width != want.width || actual.height != want.height ||
        actual.rgba.size() != want.rgba.size() ||
        expected.tolerance.size() != static_cast<size_t>(want.width) * want.height)
        return testing::AssertionFailure()
               << scene << ": picture is " << actual.width << "x" << actual.height << ", expected "
               << want.width << "x" << want.height << " (or a tolerance map of the wrong size)";

    size_t pixelsOff = 0;
    int largest = 0;
    std::ostringstream listed;
    for (uint32_t y = 0; y < want.height; ++y)
        for (uint32_t x = 0; x < want.width; ++x)
        {
            const uint8_t* a = actual.At(x, y);
            const uint8_t* e = want.At(x, y);
            const int allowed = expected.tolerance[static_cast<size_t>(y) * want.width + x];
            int worst = 0;
            for (int c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(a[c] - e[c]));
            if (worst <= allowed)
                continue;
            largest = std::max(largest, worst);
            if (pixelsOff++ < kPixelsListed)
                listed << "\n  (" << x << ", " << y << "): got " << Rgba(a) << ", expected " << Rgba(e)
                       << " +-" << allowed;
        }
    if (pixelsOff == 0)
        return testing::AssertionSuccess();

    std::string error;
    const bool written = WritePicture(PathFor(scene, "_expected"), want, &error) &&
                         WritePicture(PathFor(scene, "_diff"), Difference(actual, want), &error);
    return testing::AssertionFailure()
           << scene << ": " << pixelsOff << " of " << want.width * want.height << " pixels off, by up to "
           << largest << " codes; first ones (x, y "
           << "from the bottom left):" << listed.str()
           << "\n  pictures: " << (written ? PathFor(scene, "*") : "not written: " + error);
}

size_t CountDifferentPixels(const Picture& a, const Picture& b)
{
    if (a.rgba.size() != b.rgba.size())
        return std::max(a.rgba.size(), b.rgba.size()) / 4;
    size_t count = 0;
    for (size_t i = 0; i < a.rgba.size(); i += 4)
        if (!std::equal(a.rgba.begin() + i, a.rgba.begin() + i + 4, b.rgba.begin() + i))
            ++count;
    return count;
}
} // namespace lumivale::test
