// Compares a read-back picture against an expected value per pixel and channel, each with its own
// tolerance, and on failure names the first few pixels that differ, with coordinates (row 0 = bottom).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <sstream>
#include <vector>

namespace lumivale::test
{
struct Expected
{
    float value;
    float tolerance; // 0: the value must match exactly
};

// expected(x, y, channel) for every pixel of a width x height RGBA picture.
using ExpectedPixel = std::function<Expected(uint32_t x, uint32_t y, int channel)>;

inline testing::AssertionResult PixelsMatch(const std::vector<float>& rgba, uint32_t width, uint32_t height,
                                            const ExpectedPixel& expected, size_t maxReports = 6)
{
    if (rgba.size() != static_cast<size_t>(width) * height * 4)
        return testing::AssertionFailure()
               << "picture holds " << rgba.size() << " values, not " << width << " x " << height << " x 4";
    size_t mismatches = 0;
    std::ostringstream report;
    report.precision(9);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                const float got = rgba[(static_cast<size_t>(y) * width + x) * 4 + static_cast<size_t>(c)];
                const Expected want = expected(x, y, c);
                // Written so that a NaN read-back counts as a mismatch.
                if (std::fabs(got - want.value) <= want.tolerance)
                    continue;
                if (++mismatches <= maxReports)
                    report << "\n  (" << x << ", " << y << ") channel "
                           << "RGBA"[c] << ": got " << got << ", want " << want.value << " +- "
                           << want.tolerance;
            }
    if (mismatches == 0)
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << mismatches << " of " << rgba.size() << " values differ:" << report.str()
           << (mismatches > maxReports ? "\n  ..." : "");
}

// The same expectation for all four channels.
inline ExpectedPixel AllChannels(std::function<Expected(uint32_t x, uint32_t y)> expected)
{
    return [expected](uint32_t x, uint32_t y, int) { return expected(x, y); };
}
} // namespace lumivale::test
