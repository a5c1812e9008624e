#include "ParamTable.h"

#include <array>

namespace lumivale
{
namespace
{
using Table = std::array<ParamDescriptor, kParamCount>;

ParamDescriptor Slider(const char* name, float defaultValue)
{
    return {name, ParamKind::Slider, defaultValue, 0.0f, 1.0f, {}};
}
ParamDescriptor Ranged(const char* name, float defaultValue, float min, float max)
{
    return {name, ParamKind::RangedSlider, defaultValue, min, max, {}};
}
ParamDescriptor Switch(const char* name, bool on)
{
    return {name, ParamKind::Switch, on ? 1.0f : 0.0f, 0.0f, 1.0f, {}};
}
ParamDescriptor Options(const char* name, float defaultValue, std::vector<const char*> labels)
{
    return {name, ParamKind::Options, defaultValue, 0.0f, 1.0f, std::move(labels)};
}
ParamDescriptor Colour(const char* name, ParamKind kind, float defaultValue)
{
    return {name, kind, defaultValue, 0.0f, 1.0f, {}};
}

Table BuildTable()
{
    return Table{{
        Options("Shape", 0.0f, {"Rectangle", "Radial"}),
        Slider("Feather", 0.0f),
        Options("Edge Mode", 0.0f, {"All", "Left", "Right", "Top", "Bottom", "Left + Right", "Top + Bottom"}),
        Options("Curve", 1.0f, {"Linear", "Smoothstep", "Ease Out"}),
        Switch("Fit To Content", true),
        Slider("Corner Radius", 0.0f),
        Options(".1.", 0.0f, {"Radial"}), // group heading
        Slider("Center X", 0.5f),
        Slider("Center Y", 0.5f),
        Slider("Radius", 0.5f),
        Ranged("Aspect", 100.0f, 0.0f, 200.0f),
        Options(".2.", 0.0f, {"Mask"}), // group heading
        Slider("Inset", 0.0f),
        Ranged("Offset X", 0.0f, -100.0f, 100.0f),
        Ranged("Offset Y", 0.0f, -100.0f, 100.0f),
        Ranged("Rotation", 0.0f, -180.0f, 180.0f),
        Ranged("Skew", 0.0f, -60.0f, 60.0f),
        Options(".3.", 0.0f, {"Edge FX"}), // group heading
        Slider("Noise Amount", 0.0f),
        Slider("Noise Size", 0.3f),
        Slider("Animate", 0.0f),
        Slider("Glow Size", 0.0f),
        Colour("Glow Color", ParamKind::Hue, 0.0f),
        Colour("Glow Color_Sat", ParamKind::Saturation, 0.0f),
        Colour("Glow Color_Bri", ParamKind::Brightness, 1.0f),
        Colour("Glow Color_Alpha", ParamKind::Alpha, 1.0f),
        Options(".4.", 0.0f, {"Advanced"}), // group heading
        Slider("Softness", 0.5f),
        Ranged("Edge Bias", 0.0f, -100.0f, 100.0f),
        Switch("Invert", false),
        Switch("Top Left", true),
        Switch("Top Right", true),
        Switch("Bottom Left", true),
        Switch("Bottom Right", true),
    }};
}
static_assert(std::tuple_size<Table>::value == 34, "the host sees exactly 34 parameters");
} // namespace

const ParamDescriptor& GetParamDescriptor(uint32_t index)
{
    // Built on first use; the function-local static makes that first use thread-safe.
    static const Table table = BuildTable();
    return table[index];
}

std::array<float, kParamCount> DefaultParamValues()
{
    std::array<float, kParamCount> values{};
    for (uint32_t i = 0; i < kParamCount; ++i)
        values[i] = GetParamDescriptor(i).defaultValue;
    return values;
}
} // namespace lumivale
