#include "JpegLayout.h"

#include "ExifOrientation.h"

#include <cstring>

namespace lumivale::host
{
namespace
{
constexpr uint8_t kStartOfScan = 0xDA, kEndOfImage = 0xD9, kApp1 = 0xE1;

bool StandsAlone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xD8;
}

// The offset of the marker after the entropy-coded data that starts at offset, or bytes.size() when
// the file ends first. Inside the data 0xFF is followed by 0x00 (a stuffed byte) or a restart marker.
size_t EndOfEntropyData(const std::vector<uint8_t>& bytes, size_t offset)
{
    for (size_t i = offset; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] != 0x00 && !(bytes[i + 1] >= 0xD0 && bytes[i + 1] <= 0xD7))
            return i;
    return bytes.size();
}
} // namespace

JpegLayout ReadJpegLayout(const std::vector<uint8_t>& bytes)
{
    JpegLayout layout;
    bool orientationFound = false, scanned = false;
    size_t at = 2; // after the start-of-image marker
    while (at < bytes.size())
    {
        if (bytes[at] != 0xFF)
            return layout;                             // not a marker where one must be: damaged
        while (at < bytes.size() && bytes[at] == 0xFF) // fill bytes before a marker
            ++at;
        if (at >= bytes.size())
            return layout;
        const uint8_t marker = bytes[at++];
        if (marker == kEndOfImage)
        {
            layout.whole = scanned;
            return layout;
        }
        if (StandsAlone(marker))
            continue;
        if (at + 2 > bytes.size())
            return layout;
        const size_t length = size_t{bytes[at]} << 8 | bytes[at + 1];
        if (length < 2 || at + length > bytes.size())
            return layout;
        const uint8_t* payload = bytes.data() + at + 2;
        const size_t payloadSize = length - 2;
        if (marker == kApp1 && !orientationFound && payloadSize >= 6 &&
            std::memcmp(payload, "Exif\0\0", 6) == 0)
        {
            orientationFound = true; // the first EXIF segment speaks, as in browsers
            layout.orientation = ExifOrientation(payload + 6, payloadSize - 6);
        }
        at += length;
        if (marker == kStartOfScan)
        {
            scanned = true;
            at = EndOfEntropyData(bytes, at);
        }
    }
    return layout;
}
} // namespace lumivale::host
