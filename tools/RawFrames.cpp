#include "RawFrames.h"

#include "ToolError.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace lumivale::tool
{
namespace
{
std::string FrameSize(uint32_t width, uint32_t height, size_t bytes)
{
    return std::to_string(width) + "x" + std::to_string(height) + " RGBA frame is " + std::to_string(bytes) +
           " bytes";
}
} // namespace

RawFrameReader::RawFrameReader(std::FILE* stream, uint32_t width, uint32_t height)
    : stream(stream), width(width), height(height), frameBytes(static_cast<size_t>(width) * height * 4)
{
}

bool RawFrameReader::Next(std::vector<uint8_t>& frame)
{
    frame.resize(frameBytes);
    size_t got = 0;
    while (got < frameBytes)
    {
        const size_t n = std::fread(frame.data() + got, 1, frameBytes - got, stream);
        if (n == 0)
            break;
        got += n;
    }
    if (std::ferror(stream))
        throw ToolError(std::string("cannot read the input stream: ") + std::strerror(errno));
    if (got == frameBytes)
    {
        ++framesRead;
        return true;
    }
    if (got == 0 && framesRead > 0)
        return false;
    if (got == 0)
        throw ToolError("no frames on the input stream (a " + FrameSize(width, height, frameBytes) + ")");
    throw ToolError("the input stream ended " + std::to_string(got) + " bytes into frame " +
                    std::to_string(framesRead) + ", but a " + FrameSize(width, height, frameBytes) +
                    ": is --size the size of the video?");
}

void WriteRawFrame(std::FILE* stream, const std::vector<uint8_t>& frame)
{
    if (std::fwrite(frame.data(), 1, frame.size(), stream) != frame.size() || std::fflush(stream) != 0)
        throw ToolError(std::string("cannot write the output stream: ") + std::strerror(errno));
}
} // namespace lumivale::tool
