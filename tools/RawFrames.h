// Headerless RGBA frames on a byte stream, as ffmpeg's rawvideo with pix_fmt rgba reads and writes
// them: width x height x 4 bytes per frame, rows top-first, straight alpha. A stream carries no size,
// so a wrong --size shows as a stream that does not end on a frame boundary; that, and an empty
// stream, are errors that say so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

namespace lumivale::tool
{
class RawFrameReader
{
public:
    RawFrameReader(std::FILE* stream, uint32_t width, uint32_t height);

    // Fills frame with the next whole frame and returns true; returns false at a clean end after at
    // least one frame. Throws ToolError when the stream ends inside a frame, holds no frame at all,
    // or cannot be read.
    bool Next(std::vector<uint8_t>& frame);
    size_t FramesRead() const { return framesRead; }

private:
    std::FILE* stream;
    uint32_t width, height;
    size_t frameBytes;
    size_t framesRead = 0;
};

// Writes one whole frame. Throws ToolError when the stream refuses (the reader went away, disk full).
void WriteRawFrame(std::FILE* stream, const std::vector<uint8_t>& frame);
} // namespace lumivale::tool
