// The 34 host-visible parameters: the one table from which registration, initial values, display
// rules and the uniform derivation all read. Data only; depends on nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace lumivale
{
enum class ParamKind : uint32_t
{
    Slider,       // 0..1
    RangedSlider, // the declared range, in its own units
    Switch,       // 0 or 1
    Options,      // the element index
    Hue,
    Saturation,
    Brightness,
    Alpha,
};

struct ParamDescriptor
{
    const char* name;
    ParamKind kind;
    float defaultValue;
    float minValue; // meaningful for RangedSlider only
    float maxValue; // meaningful for RangedSlider only
    std::vector<const char*> options;
};

constexpr uint32_t kParamCount = 34;

// Parameter indices, as the host numbers them.
enum ParamIndex : uint32_t
{
    kShape = 0,
    kFeather = 1,
    kEdgeMode = 2,
    kCurve = 3,
    kFitToContent = 4,
    kCornerRadius = 5,
    kRadialHeading = 6,
    kCenterX = 7,
    kCenterY = 8,
    kRadius = 9,
    kAspect = 10,
    kMaskHeading = 11,
    kInset = 12,
    kOffsetX = 13,
    kOffsetY = 14,
    kRotation = 15,
    kSkew = 16,
    kEdgeFxHeading = 17,
    kNoiseAmount = 18,
    kNoiseSize = 19,
    kAnimate = 20,
    kGlowSize = 21,
    kGlowColorHue = 22,
    kGlowColorSat = 23,
    kGlowColorBri = 24,
    kGlowColorAlpha = 25,
    kAdvancedHeading = 26,
    kSoftness = 27,
    kEdgeBias = 28,
    kInvert = 29,
    kTopLeft = 30,
    kTopRight = 31,
    kBottomLeft = 32,
    kBottomRight = 33,
};

// The entry of one parameter. index must be below kParamCount; the first call builds the table.
const ParamDescriptor& GetParamDescriptor(uint32_t index);

// Every parameter at its default, in index order: what a new instance starts from.
std::array<float, kParamCount> DefaultParamValues();
} // namespace lumivale
