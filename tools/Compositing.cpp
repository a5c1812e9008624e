#include "Compositing.h"

#include "ToolError.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace lumivale::tool
{
namespace
{
uint8_t Scale(uint32_t value, uint32_t numerator, uint32_t denominator)
{
    // Rounded to nearest without floating point: (2 v n + d) / 2d.
    return static_cast<uint8_t>(
        std::min<uint32_t>(255, (2 * value * numerator + denominator) / (2 * denominator)));
}

bool ParseHexColour(const std::string& text, Background* background)
{
    if (text.size() != 7 || text[0] != '#')
        return false;
    for (size_t i = 1; i < 7; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    const unsigned long rgb = std::strtoul(text.c_str() + 1, nullptr, 16);
    background->kind = Background::Kind::Colour;
    background->red = static_cast<uint8_t>(rgb >> 16);
    background->green = static_cast<uint8_t>(rgb >> 8);
    background->blue = static_cast<uint8_t>(rgb);
    return true;
}
} // namespace

void Premultiply(std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = Scale(rgba[i + c], rgba[i + 3], 255);
}

void Unpremultiply(std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = rgba[i + 3] == 0 ? 0 : Scale(rgba[i + c], 255, rgba[i + 3]);
}

Background ParseBackground(const std::string& text)
{
    std::string word;
    for (char c : text)
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    struct Named
    {
        const char* name;
        const char* hex;
    };
    static const Named named[] = {{"black", "#000000"}, {"white", "#ffffff"}, {"grey", "#808080"},
                                  {"gray", "#808080"},  {"red", "#ff0000"},   {"green", "#00ff00"},
                                  {"blue", "#0000ff"}};
    Background background;
    if (word == "transparent" || word == "none")
        return background;
    if (word == "checker" || word == "checkerboard")
    {
        background.kind = Background::Kind::Checker;
        return background;
    }
    for (const Named& n : named)
        if (word == n.name)
            word = n.hex;
    if (ParseHexColour(word, &background))
        return background;
    throw ToolError("unknown background \"" + text +
                    "\"; use transparent, checker, black, white, grey, red, green, blue or #RRGGBB");
}

uint32_t CheckerSquareSize(uint32_t width, uint32_t height)
{
    return std::max<uint32_t>(4, std::min(width, height) / 20);
}

void FinishForFile(std::vector<uint8_t>& rgba, uint32_t width, uint32_t height, const Background& background)
{
    if (background.kind == Background::Kind::Transparent)
    {
        Unpremultiply(rgba);
        return;
    }
    const uint32_t square = CheckerSquareSize(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t under[3] = {background.red, background.green, background.blue};
            if (background.kind == Background::Kind::Checker)
                std::fill(under, under + 3, ((x / square + y / square) % 2) ? 153 : 204);
            uint8_t* pixel = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            // Premultiplied "over": the picture plus what shows through it.
            for (size_t c = 0; c < 3; ++c)
                pixel[c] =
                    static_cast<uint8_t>(std::min(255, pixel[c] + Scale(under[c], 255 - pixel[3], 255)));
            pixel[3] = 255;
        }
}
} // namespace lumivale::tool
