// The pixel arithmetic around the plug-in: files hold straight alpha and the plug-in works on
// premultiplied colour, so pictures are premultiplied on the way in and either un-premultiplied or laid
// over a background on the way out. 8-bit RGBA throughout; pure.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::tool
{
// Scales red, green and blue by alpha, rounded to nearest.
void Premultiply(std::vector<uint8_t>& rgba);
// Divides red, green and blue by alpha, rounded to nearest and capped at 255; 0 where alpha is 0.
// Premultiply(Unpremultiply(x)) == x for every valid premultiplied x (colour never above alpha).
void Unpremultiply(std::vector<uint8_t>& rgba);

struct Background
{
    enum class Kind
    {
        Transparent,
        Checker,
        Colour,
    };
    Kind kind = Kind::Transparent;
    uint8_t red = 0, green = 0, blue = 0; // for Colour
};

// "transparent", "checker", a name (black, white, grey, red, green, blue) or "#RRGGBB". Throws
// ToolError otherwise.
Background ParseBackground(const std::string& text);

// The side of the checker's squares for a picture of that size, in pixels: about a twentieth of the
// short side, never under 4, so small previews and big stills both show a readable checker. The
// squares are grey 204 and 153, starting with 204 at the top-left corner.
uint32_t CheckerSquareSize(uint32_t width, uint32_t height);

// Turns the plug-in's premultiplied output (rows top-first, as in a file) into what goes into a file:
// straight alpha on a transparent background, otherwise the picture laid over the background, opaque.
// The checker's squares start at the top-left corner and grow with the picture.
void FinishForFile(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, const Background& background);
} // namespace lumivale::tool
