// The alternative to the effect's GPU content detection that a host author would write: read the
// input back with glReadPixels and scan it on the CPU for the rectangle that holds picture, with
// the same rule (alpha above 2 %, i.e. an 8-bit alpha of 6 or more).
#pragma once

#include "ffgl/FFGLObjects.h"
#include "ffgl/FFGLProtocol.h"

#include <cstdint>
#include <vector>

namespace lumivale::bench
{
// Inclusive texel indices, row 0 at the bottom, as the effect's bounds texture holds them.
struct ContentRect
{
    int32_t minX = 0;
    int32_t minY = 0;
    int32_t maxX = 0;
    int32_t maxY = 0;
};
bool operator==(const ContentRect& a, const ContentRect& b);

// Every pixel is looked at; without any content the whole picture is the rectangle.
ContentRect ScanForContent(const uint8_t* rgba, int32_t width, int32_t height);

class ReadbackScan
{
public:
    // A framebuffer of its own with the input attached, and a buffer for its visible area. Made and
    // deleted with the bench's context current, which it is for the scan's whole life.
    explicit ReadbackScan(const ffgl::FFGLTextureStruct& input);
    ~ReadbackScan() { framebuffer.Delete(); }
    ReadbackScan(const ReadbackScan&) = delete;
    ReadbackScan& operator=(const ReadbackScan&) = delete;

    // Read-back alone: the floor under any CPU scan.
    void ReadBack();
    // Read-back, then the scan.
    ContentRect Measure();

private:
    int32_t width;
    int32_t height;
    ffglex::GLFramebuffer framebuffer;
    std::vector<uint8_t> pixels;
};
} // namespace lumivale::bench
