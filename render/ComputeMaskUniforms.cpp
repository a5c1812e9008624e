#include "MaskUniforms.h"

#include "plugin/ParamTable.h"

#include <cmath>

namespace lumivale
{
namespace
{
constexpr float kPi = 3.1415927f;

// Comparisons are written so that NaN falls through to the lower bound.
float Clamp01(float value)
{
    if (value > 1.0f)
        return 1.0f;
    return value > 0.0f ? value : 0.0f;
}

float ClampRange(float value, float lo, float hi)
{
    if (value > hi)
        value = hi;
    return value > lo ? value : lo;
}

float SwitchValue(float value)
{
    return value >= 0.5f ? 1.0f : 0.0f;
}

float RangedValue(const ParamValues& values, ParamIndex index)
{
    const ParamDescriptor& descriptor = GetParamDescriptor(index);
    return ClampRange(values[index], descriptor.minValue, descriptor.maxValue);
}

void SetFeather(MaskUniforms& u, float feather, int32_t edgeMode)
{
    // left, right, bottom, top
    static constexpr float kSides[7][4] = {
        {1, 1, 1, 1}, // All
        {1, 0, 0, 0}, // Left
        {0, 1, 0, 0}, // Right
        {0, 0, 0, 1}, // Top
        {0, 0, 1, 0}, // Bottom
        {1, 1, 0, 0}, // Left + Right
        {0, 0, 1, 1}, // Top + Bottom
    };
    for (int side = 0; side < 4; ++side)
        u.Feather[side] = kSides[edgeMode][side] * feather;
}

void SetSoftness(MaskUniforms& u, float s)
{
    if (s > 1.0f)
    {
        u.SoftK = 1.0f;
        u.SoftSmooth = 1.0f;
    }
    else if (s > 0.5f)
    {
        u.SoftK = 1.0f;
        u.SoftSmooth = (s - 0.5f) * 2.0f;
    }
    else if (s == 0.5f)
    {
        u.SoftK = 1.0f;
        u.SoftSmooth = 0.0f;
    }
    else if (s > 0.0f)
    {
        u.SoftK = (0.5f - s) * 2.0f * 7.0f + 1.0f;
        u.SoftSmooth = 0.0f;
    }
    else
    {
        u.SoftK = 8.0f;
        u.SoftSmooth = 0.0f;
    }
}

// Hexcone HSV to RGB; the top of the hue range wraps to the same red as the bottom.
void SetGlowColor(MaskUniforms& u, float hue, float saturation, float brightness)
{
    float h = Clamp01(hue);
    if (h == 1.0f)
        h = 0.0f;
    const float s = Clamp01(saturation);
    const float v = Clamp01(brightness);
    float rgb[3];
    if (s == 0.0f)
    {
        rgb[0] = rgb[1] = rgb[2] = v;
    }
    else
    {
        const float h6 = h * 6.0f;
        const float i = std::floor(h6);
        const float f = h6 - i;
        const float p = (1.0f - s) * v;
        const float q = (1.0f - s * f) * v;
        const float t = (1.0f - (1.0f - f) * s) * v;
        switch (static_cast<int>(i))
        {
        case 0:
            rgb[0] = v, rgb[1] = t, rgb[2] = p;
            break;
        case 1:
            rgb[0] = q, rgb[1] = v, rgb[2] = p;
            break;
        case 2:
            rgb[0] = p, rgb[1] = v, rgb[2] = t;
            break;
        case 3:
            rgb[0] = p, rgb[1] = q, rgb[2] = v;
            break;
        case 4:
            rgb[0] = t, rgb[1] = p, rgb[2] = v;
            break;
        default:
            rgb[0] = v, rgb[1] = p, rgb[2] = q;
            break;
        }
    }
    for (int c = 0; c < 3; ++c)
        u.GlowColor[c] = rgb[c];
}
} // namespace

MaskUniforms ComputeMaskUniforms(const ParamValues& v)
{
    MaskUniforms u{};

    const float feather = Clamp01(v[kFeather]);
    const auto edgeModes = static_cast<uint32_t>(GetParamDescriptor(kEdgeMode).options.size());
    SetFeather(u, feather, OptionIndex(v[kEdgeMode], edgeModes));
    u.CornerRadius = Clamp01(v[kCornerRadius]);
    u.CornerOn[0] = SwitchValue(v[kBottomLeft]);
    u.CornerOn[1] = SwitchValue(v[kBottomRight]);
    u.CornerOn[2] = SwitchValue(v[kTopLeft]);
    u.CornerOn[3] = SwitchValue(v[kTopRight]);
    u.Curve = OptionIndex(v[kCurve], static_cast<uint32_t>(GetParamDescriptor(kCurve).options.size()));

    const float bias = RangedValue(v, kEdgeBias);
    u.BiasExponent = std::exp2((bias * -2.0f) / 100.0f);
    SetSoftness(u, v[kSoftness]);
    u.Invert = static_cast<int32_t>(SwitchValue(v[kInvert]));
    u.Shape = OptionIndex(v[kShape], 2);
    u.FitContent = static_cast<int32_t>(SwitchValue(v[kFitToContent]));

    u.Center[0] = Clamp01(v[kCenterX]);
    u.Center[1] = Clamp01(v[kCenterY]);
    u.Radius = Clamp01(v[kRadius]);
    u.Aspect = RangedValue(v, kAspect) / 100.0f;
    u.RadialFeather = feather;
    u.Inset = Clamp01(v[kInset]);
    u.Offset[0] = RangedValue(v, kOffsetX) / 100.0f;
    u.Offset[1] = RangedValue(v, kOffsetY) / 100.0f;

    const float angle = (RangedValue(v, kRotation) * kPi) / 180.0f;
    u.Rotation[0] = std::cos(angle);
    u.Rotation[1] = std::sin(angle);
    u.Skew = std::tan((RangedValue(v, kSkew) * kPi) / 180.0f);

    u.NoiseAmount = Clamp01(v[kNoiseAmount]);
    u.NoiseSize = Clamp01(v[kNoiseSize]);
    u.GlowSize = Clamp01(v[kGlowSize]);
    u.GlowIntensity = Clamp01(v[kGlowColorAlpha]);
    SetGlowColor(u, v[kGlowColorHue], v[kGlowColorSat], v[kGlowColorBri]);
    return u;
}

int32_t OptionIndex(float value, uint32_t count)
{
    const int32_t last = count > 0 ? static_cast<int32_t>(count - 1) : 0;
    // Bounded before rounding: lround of a value outside long's range is unspecified (and long is
    // 32 bits on Windows). The comparisons let NaN fall through to 0.
    if (value >= static_cast<float>(last))
        return last;
    if (!(value > 0.0f))
        return 0;
    return static_cast<int32_t>(std::lround(value));
}
} // namespace lumivale
