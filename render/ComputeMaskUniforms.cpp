#include "MaskUniforms.h"

#include "params/EdgeModeSides.h"

#include <cfloat>
#include <cmath>
#include <iterator>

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

// The shader draws three curves: linear, smoothstep and ease out.
static_assert(OptionCount(kCurve) == 3, "one \"Curve\" element per curve the shader draws");

void SetFeather(MaskUniforms& u, float feather, int32_t edgeMode)
{
    for (int side = 0; side < 4; ++side)
        u.Feather[side] = kEdgeModeFeatheredSides[edgeMode][side] * feather;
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

bool IsSubnormal(float value)
{
    return std::fpclassify(value) == FP_SUBNORMAL;
}

// GPUs disagree about subnormal floats: one keeps them, another (llvmpipe among them) reads them as
// 0. Where the shader compares a value with 0 or branches on it, a subnormal would so draw two
// different pictures, depending on the driver. The values it decides on are therefore made normal
// here, each in the direction that draws what the nearest normal values draw:
// - GlowSize: any value above 0 draws the glow band at least one pixel wide, so 1e-30 draws that
//   band. A subnormal goes up to the smallest normal float, which draws the same band everywhere.
// - NoiseAmount (the wobble's on/off test), CornerRadius (the rounded-corner test), the rotation's
//   sine and Skew (they decide the side of an axis a point falls on): each scales a distance in
//   pixels, and even 1e-30 moves nothing by a visible amount, so the picture near the subnormals is
//   that of 0. A subnormal goes down to 0. Raising these to the smallest normal would not do: times
//   a pixel distance of 0.5 it is subnormal again.
// The int uniforms (Shape, Curve, Invert, FitContent) cannot be subnormal; every other float is
// used only in arithmetic whose result a subnormal cannot change.
void MakeDecidingValuesNormal(MaskUniforms& u)
{
    if (IsSubnormal(u.GlowSize))
        u.GlowSize = std::copysign(FLT_MIN, u.GlowSize);
    for (float* value : {&u.NoiseAmount, &u.CornerRadius, &u.Rotation[1], &u.Skew})
        if (IsSubnormal(*value))
            *value = 0.0f;
}
} // namespace

MaskUniforms ComputeMaskUniforms(const ParamValues& v)
{
    MaskUniforms u{};

    const float feather = Clamp01(v[kFeather]);
    SetFeather(u, feather, OptionIndex(kEdgeMode, v[kEdgeMode]));
    u.CornerRadius = Clamp01(v[kCornerRadius]);
    u.CornerOn[0] = SwitchValue(v[kBottomLeft]);
    u.CornerOn[1] = SwitchValue(v[kBottomRight]);
    u.CornerOn[2] = SwitchValue(v[kTopLeft]);
    u.CornerOn[3] = SwitchValue(v[kTopRight]);
    u.Curve = OptionIndex(kCurve, v[kCurve]);

    const float bias = RangedValue(v, kEdgeBias);
    u.BiasExponent = std::exp2((bias * -2.0f) / 100.0f);
    SetSoftness(u, v[kSoftness]);
    u.Invert = static_cast<int32_t>(SwitchValue(v[kInvert]));
    u.Shape = OptionIndex(kShape, v[kShape]);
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
    MakeDecidingValuesNormal(u);
    return u;
}
} // namespace lumivale
