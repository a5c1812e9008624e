#include "TestCard.h"

#include <algorithm>
#include <cmath>

namespace lumivale::tool
{
namespace
{
struct Colour
{
    float r, g, b;
};

// Hue 0..1 round the colour wheel at the given saturation and value.
Colour FromHsv(float hue, float saturation, float value)
{
    const float h = (hue - std::floor(hue)) * 6.0f;
    const auto channel = [&](float n)
    {
        const float k = std::fmod(n + h, 6.0f);
        return value - value * saturation * std::max(0.0f, std::min({k, 4.0f - k, 1.0f}));
    };
    return {channel(5.0f), channel(3.0f), channel(1.0f)};
}

Colour Mix(Colour a, Colour b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// How much of a line of the given half width covers a pixel at that distance from its centre line:
// a one-pixel linear fall-off keeps lines smooth at every size.
float Coverage(float distance, float halfWidth)
{
    return std::clamp(halfWidth + 0.5f - std::fabs(distance), 0.0f, 1.0f);
}
} // namespace

host::RgbaImage DrawTestCard(uint32_t width, uint32_t height)
{
    host::RgbaImage card;
    card.width = width;
    card.height = height;
    card.pixels.resize(static_cast<size_t>(width) * height * 4);

    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float unit = std::min(w, h);             // lengths scale with the short side
    const float line = std::max(0.5f, unit / 180); // half width of the drawn lines
    const float cell = unit / 6;                   // grid spacing, centred on the picture
    const float radius = unit * 0.38f;
    const float marker = unit / 5; // legs of the top-left triangle
    const Colour white{1.0f, 1.0f, 1.0f}, ink{0.08f, 0.08f, 0.12f};

    for (uint32_t row = 0; row < height; ++row)
        for (uint32_t column = 0; column < width; ++column)
        {
            const float x = static_cast<float>(column) + 0.5f, y = static_cast<float>(row) + 0.5f;
            // Hue across, brighter towards the top: every region of the card looks different.
            Colour c = FromHsv(x / w, 0.6f, 0.95f - 0.45f * y / h);

            const float dx = x - w / 2, dy = y - h / 2;
            const float gridX = dx - cell * std::round(dx / cell), gridY = dy - cell * std::round(dy / cell);
            c = Mix(c, ink, 0.45f * std::max(Coverage(gridX, line * 0.6f), Coverage(gridY, line * 0.6f)));
            c = Mix(c, white, Coverage(std::hypot(dx, dy) - radius, line));
            c = Mix(c, white,
                    std::max(Coverage(dx, line), Coverage(dy, line)) *
                        (std::hypot(dx, dy) < radius * 0.25f ? 1.0f : 0.0f));
            if (x + y < marker)
                c = white;

            uint8_t* pixel = &card.pixels[(static_cast<size_t>(row) * width + column) * 4];
            pixel[0] = static_cast<uint8_t>(std::lround(std::clamp(c.r, 0.0f, 1.0f) * 255));
            pixel[1] = static_cast<uint8_t>(std::lround(std::clamp(c.g, 0.0f, 1.0f) * 255));
            pixel[2] = static_cast<uint8_t>(std::lround(std::clamp(c.b, 0.0f, 1.0f) * 255));
            pixel[3] = 255;
        }
    return card;
}
} // namespace lumivale::tool
