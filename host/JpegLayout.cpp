#include "JpegLayout.h"

#include "ExifOrientation.h"

#include <cstring>

namespace lumivale::host
{
namespace
{
constexpr uint8_t kStartOfScan = 0xDA, kEndOfImage = 0xD9, kApp1 = 0xE1, kHuffmanTables = 0xC4;
constexpr size_t kMostHuffmanCodes = 256;

bool StandsAlone(uint8_t marker)
{
    return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0xD8;
}

// A segment of Huffman tables: each is a class and index byte, sixteen counts of codes by length,
// then as many symbols as the counts add up to (at most 256).
bool HuffmanTablesSound(const uint8_t* payload, size_t size)
{
    size_t at = 0;
    while (at < size)
    {
        if (size - at < 17)
            return false;
        size_t codes = 0;
        for (size_t i = 1; i <= 16; ++i)
            codes += payload[at + i];
        if (codes > kMostHuffmanCodes || size - at - 17 < codes)
            return false;
        at += 17 + codes;
    }
    return true;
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
// The offset after the start-of-image marker, which fill bytes (0xFF) may precede as they may precede
// any marker; decoders accept that (stb_image does), so it is walked too.
size_t StartOfImageEnd(const std::vector<uint8_t>& bytes)
{
    size_t at = 1;
    while (at < bytes.size() && bytes[at] == 0xFF)
        ++at;
    return at + 1;
}

// Every Huffman-table marker in the file, wherever it stands. A decoder may find markers where this
// walk does not (stb_image looks for the next 0xFF after the data a scan needed), but a well-formed
// file has 0xFF 0xC4 nowhere else: byte stuffing keeps it out of the entropy-coded data.
bool EveryHuffmanSegmentSound(const std::vector<uint8_t>& bytes)
{
    for (size_t i = 0; i + 1 < bytes.size(); ++i)
    {
        if (bytes[i] != 0xFF || bytes[i + 1] != kHuffmanTables)
            continue;
        if (i + 4 > bytes.size())
            return false;
        const size_t length = size_t{bytes[i + 2]} << 8 | bytes[i + 3];
        if (length < 2 || i + 2 + length > bytes.size() ||
            !HuffmanTablesSound(bytes.data() + i + 4, length - 2))
            return false;
    }
    return true;
}
} // namespace

JpegLayout ReadJpegLayout(const std::vector<uint8_t>& bytes)
{
    JpegLayout layout;
    layout.tablesSound = EveryHuffmanSegmentSound(bytes);
    bool orientationFound = false, scanned = false;
    size_t at = StartOfImageEnd(bytes);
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
