#include "BenchScene.h"

#include <stdexcept>

namespace lumivale::bench
{
Picture MakePicture(int32_t width, int32_t height)
{
    Picture picture;
    picture.content = {width * 3 / 40, height / 20, width * 37 / 40 - 1, height * 9 / 10 - 1};
    picture.rgba.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    const ContentRect& c = picture.content;
    for (int32_t y = c.minY; y <= c.maxY; ++y)
        for (int32_t x = c.minX; x <= c.maxX; ++x)
        {
            uint8_t* texel = &picture.rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
            texel[0] = static_cast<uint8_t>(x * 255 / width);
            texel[1] = static_cast<uint8_t>(y * 255 / height);
            texel[2] = static_cast<uint8_t>(((x / 16 + y / 16) % 2) * 160 + 40);
            texel[3] = 255;
        }
    return picture;
}

const std::vector<EffectSettings>& EffectCases()
{
    // Each case switches on one feature over the defaults; "everything" switches all of them on
    // together, with the rectangle outline (rounded corners make it the costlier of the two shapes).
    static const std::vector<EffectSettings> cases = {
        {"default", "effect, default settings (Fit To Content on)", {}},
        {"fit-off", "effect, Fit To Content off", {{"Fit To Content", 0.0f}}},
        {"ellipse", "effect, ellipse", {{"Shape", 1.0f}, {"Feather", 0.3f}}},
        {"glow", "effect, glow", {{"Glow Size", 0.3f}, {"Glow Color_Sat", 0.8f}}},
        {"noise", "effect, noise wobble (animated)", {{"Noise Amount", 0.5f}, {"Animate", 0.5f}}},
        {"everything",
         "effect, everything on",
         {{"Feather", 0.35f},
          {"Curve", 2.0f},
          {"Corner Radius", 0.4f},
          {"Inset", 0.1f},
          {"Offset X", 10.0f},
          {"Offset Y", -5.0f},
          {"Rotation", 12.0f},
          {"Skew", 8.0f},
          {"Noise Amount", 0.5f},
          {"Noise Size", 0.4f},
          {"Animate", 0.5f},
          {"Glow Size", 0.4f},
          {"Glow Color", 0.6f},
          {"Glow Color_Sat", 0.8f},
          {"Softness", 0.3f},
          {"Edge Bias", 20.0f},
          {"Invert", 1.0f},
          {"Bottom Left", 0.0f}}},
    };
    return cases;
}

const EffectSettings& FindEffectCase(const std::string& name)
{
    for (const EffectSettings& settings : EffectCases())
        if (settings.name == name)
            return settings;
    throw std::invalid_argument("no benchmark case named '" + name + "'");
}
} // namespace lumivale::bench
