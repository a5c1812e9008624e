// The 34 host-visible parameters as one constant table: name, kind, default, range, option labels and
// the shape each is shown for. Registration, initial values, display texts, visibility and the uniform
// derivation all read it; nothing else lists a parameter. A compile-time constant, so there is no
// first use to build or guard. Depends on nothing of ours.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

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

// Which outline a parameter is shown for; the "Shape" option list picks the outline.
enum class ShownFor : uint32_t
{
    AnyShape,
    Rectangle,
    Radial,
};

// An option list's labels in element order; element j has the value j.
struct OptionLabels
{
    const char* const* labels = nullptr;
    uint32_t count = 0;

    constexpr uint32_t size() const { return count; }
    constexpr const char* operator[](uint32_t element) const { return labels[element]; }
    constexpr const char* const* begin() const { return labels; }
    constexpr const char* const* end() const { return labels + count; }
};

struct ParamDescriptor
{
    const char* name;
    ParamKind kind;
    float defaultValue; // in the parameter's own units
    float minValue;     // meaningful for RangedSlider only
    float maxValue;     // meaningful for RangedSlider only
    OptionLabels options;
    ShownFor shownFor;
};

// The table, and the helpers that write its rows.
namespace param_rows
{
constexpr ParamDescriptor Slider(const char* name, float defaultValue, ShownFor shownFor = ShownFor::AnyShape)
{
    return {name, ParamKind::Slider, defaultValue, 0.0f, 1.0f, {}, shownFor};
}
constexpr ParamDescriptor Ranged(const char* name, float defaultValue, float min, float max,
                                 ShownFor shownFor = ShownFor::AnyShape)
{
    return {name, ParamKind::RangedSlider, defaultValue, min, max, {}, shownFor};
}
constexpr ParamDescriptor Switch(const char* name, bool on, ShownFor shownFor = ShownFor::AnyShape)
{
    return {name, ParamKind::Switch, on ? 1.0f : 0.0f, 0.0f, 1.0f, {}, shownFor};
}
template <size_t N>
constexpr ParamDescriptor Options(const char* name, float defaultValue, const char* const (&labels)[N],
                                  ShownFor shownFor = ShownFor::AnyShape)
{
    return {name, ParamKind::Options, defaultValue, 0.0f, 1.0f, {labels, static_cast<uint32_t>(N)}, shownFor};
}
constexpr ParamDescriptor Colour(const char* name, ParamKind kind, float defaultValue)
{
    return {name, kind, defaultValue, 0.0f, 1.0f, {}, ShownFor::AnyShape};
}

// Inline, so that every unit sees one array per list and the table's pointers agree everywhere.
inline constexpr const char* kShapeLabels[] = {"Rectangle", "Radial"};
inline constexpr const char* kEdgeModeLabels[] = {"All",    "Left",         "Right",       "Top",
                                                  "Bottom", "Left + Right", "Top + Bottom"};
inline constexpr const char* kCurveLabels[] = {"Linear", "Smoothstep", "Ease Out"};
// Group headings: an option list of one element whose label is the heading text.
inline constexpr const char* kRadialHeadingLabels[] = {"Radial"};
inline constexpr const char* kMaskHeadingLabels[] = {"Mask"};
inline constexpr const char* kEdgeFxHeadingLabels[] = {"Edge FX"};
inline constexpr const char* kAdvancedHeadingLabels[] = {"Advanced"};

constexpr ShownFor kRect = ShownFor::Rectangle;
constexpr ShownFor kRadial = ShownFor::Radial;

// In parameter index order, as the host numbers them.
inline constexpr ParamDescriptor kParamTable[] = {
    Options("Shape", 0.0f, kShapeLabels),
    Slider("Feather", 0.0f),
    Options("Edge Mode", 0.0f, kEdgeModeLabels, kRect),
    Options("Curve", 1.0f, kCurveLabels),
    Switch("Fit To Content", true),
    Slider("Corner Radius", 0.0f, kRect),
    Options(".1.", 0.0f, kRadialHeadingLabels, kRadial),
    Slider("Center X", 0.5f, kRadial),
    Slider("Center Y", 0.5f, kRadial),
    Slider("Radius", 0.5f, kRadial),
    Ranged("Aspect", 100.0f, 0.0f, 200.0f, kRadial),
    Options(".2.", 0.0f, kMaskHeadingLabels),
    Slider("Inset", 0.0f, kRect),
    Ranged("Offset X", 0.0f, -100.0f, 100.0f, kRect),
    Ranged("Offset Y", 0.0f, -100.0f, 100.0f, kRect),
    Ranged("Rotation", 0.0f, -180.0f, 180.0f),
    Ranged("Skew", 0.0f, -60.0f, 60.0f),
    Options(".3.", 0.0f, kEdgeFxHeadingLabels),
    Slider("Noise Amount", 0.0f),
    Slider("Noise Size", 0.3f),
    Slider("Animate", 0.0f),
    Slider("Glow Size", 0.0f),
    Colour("Glow Color", ParamKind::Hue, 0.0f),
    Colour("Glow Color_Sat", ParamKind::Saturation, 0.0f),
    Colour("Glow Color_Bri", ParamKind::Brightness, 1.0f),
    Colour("Glow Color_Alpha", ParamKind::Alpha, 1.0f),
    Options(".4.", 0.0f, kAdvancedHeadingLabels),
    Slider("Softness", 0.5f),
    Ranged("Edge Bias", 0.0f, -100.0f, 100.0f),
    Switch("Invert", false),
    Switch("Top Left", true, kRect),
    Switch("Top Right", true, kRect),
    Switch("Bottom Left", true, kRect),
    Switch("Bottom Right", true, kRect),
};
} // namespace param_rows
using param_rows::kParamTable;

constexpr uint32_t kParamCount = static_cast<uint32_t>(sizeof kParamTable / sizeof kParamTable[0]);
static_assert(kParamCount == 34, "the host sees exactly 34 parameters");

// The entry of one parameter; index must be below kParamCount.
constexpr const ParamDescriptor& GetParamDescriptor(uint32_t index)
{
    return kParamTable[index];
}

// A parameter index, as the host numbers them. The named indices below are looked up in the table by
// name at compile time, so they cannot drift from it: a misspelt name does not compile.
enum ParamIndex : uint32_t
{
};

constexpr ParamIndex ParamIndexOf(std::string_view name)
{
    for (uint32_t i = 0; i < kParamCount; ++i)
        if (name == kParamTable[i].name)
            return static_cast<ParamIndex>(i);
    throw "no parameter of that name"; // reached only while compiling, where it is an error
}

inline constexpr ParamIndex kShape = ParamIndexOf("Shape");
inline constexpr ParamIndex kFeather = ParamIndexOf("Feather");
inline constexpr ParamIndex kEdgeMode = ParamIndexOf("Edge Mode");
inline constexpr ParamIndex kCurve = ParamIndexOf("Curve");
inline constexpr ParamIndex kFitToContent = ParamIndexOf("Fit To Content");
inline constexpr ParamIndex kCornerRadius = ParamIndexOf("Corner Radius");
inline constexpr ParamIndex kRadialHeading = ParamIndexOf(".1.");
inline constexpr ParamIndex kCenterX = ParamIndexOf("Center X");
inline constexpr ParamIndex kCenterY = ParamIndexOf("Center Y");
inline constexpr ParamIndex kRadius = ParamIndexOf("Radius");
inline constexpr ParamIndex kAspect = ParamIndexOf("Aspect");
inline constexpr ParamIndex kMaskHeading = ParamIndexOf(".2.");
inline constexpr ParamIndex kInset = ParamIndexOf("Inset");
inline constexpr ParamIndex kOffsetX = ParamIndexOf("Offset X");
inline constexpr ParamIndex kOffsetY = ParamIndexOf("Offset Y");
inline constexpr ParamIndex kRotation = ParamIndexOf("Rotation");
inline constexpr ParamIndex kSkew = ParamIndexOf("Skew");
inline constexpr ParamIndex kEdgeFxHeading = ParamIndexOf(".3.");
inline constexpr ParamIndex kNoiseAmount = ParamIndexOf("Noise Amount");
inline constexpr ParamIndex kNoiseSize = ParamIndexOf("Noise Size");
inline constexpr ParamIndex kAnimate = ParamIndexOf("Animate");
inline constexpr ParamIndex kGlowSize = ParamIndexOf("Glow Size");
inline constexpr ParamIndex kGlowColorHue = ParamIndexOf("Glow Color");
inline constexpr ParamIndex kGlowColorSat = ParamIndexOf("Glow Color_Sat");
inline constexpr ParamIndex kGlowColorBri = ParamIndexOf("Glow Color_Bri");
inline constexpr ParamIndex kGlowColorAlpha = ParamIndexOf("Glow Color_Alpha");
inline constexpr ParamIndex kAdvancedHeading = ParamIndexOf(".4.");
inline constexpr ParamIndex kSoftness = ParamIndexOf("Softness");
inline constexpr ParamIndex kEdgeBias = ParamIndexOf("Edge Bias");
inline constexpr ParamIndex kInvert = ParamIndexOf("Invert");
inline constexpr ParamIndex kTopLeft = ParamIndexOf("Top Left");
inline constexpr ParamIndex kTopRight = ParamIndexOf("Top Right");
inline constexpr ParamIndex kBottomLeft = ParamIndexOf("Bottom Left");
inline constexpr ParamIndex kBottomRight = ParamIndexOf("Bottom Right");

// What the table must hold, checked while compiling.
namespace param_checks
{
constexpr bool NamesAreUniqueAndNonEmpty()
{
    for (uint32_t i = 0; i < kParamCount; ++i)
    {
        if (kParamTable[i].name == nullptr || std::string_view(kParamTable[i].name).empty())
            return false;
        for (uint32_t j = 0; j < i; ++j)
            if (std::string_view(kParamTable[i].name) == kParamTable[j].name)
                return false;
    }
    return true;
}

constexpr bool InUnitRange(float value)
{
    return value >= 0.0f && value <= 1.0f;
}

constexpr bool DefaultAndRangeFit(const ParamDescriptor& p)
{
    switch (p.kind)
    {
    case ParamKind::RangedSlider:
        return p.minValue < p.maxValue && p.defaultValue >= p.minValue && p.defaultValue <= p.maxValue;
    case ParamKind::Switch:
        return p.defaultValue == 0.0f || p.defaultValue == 1.0f;
    case ParamKind::Options:
        return p.defaultValue >= 0.0f && p.defaultValue < static_cast<float>(p.options.size()) &&
               static_cast<float>(static_cast<uint32_t>(p.defaultValue)) == p.defaultValue;
    default:
        return InUnitRange(p.defaultValue);
    }
}

constexpr bool OptionListsBelongToOptionParameters(const ParamDescriptor& p)
{
    if (p.kind != ParamKind::Options)
        return p.options.size() == 0 && p.options.labels == nullptr;
    if (p.options.size() == 0)
        return false;
    for (const char* label : p.options)
        if (label == nullptr || std::string_view(label).empty())
            return false;
    return true;
}

constexpr bool EveryRow(bool (*rule)(const ParamDescriptor&))
{
    for (const ParamDescriptor& p : kParamTable)
        if (!rule(p))
            return false;
    return true;
}

static_assert(NamesAreUniqueAndNonEmpty(), "every parameter has a name of its own");
static_assert(EveryRow(DefaultAndRangeFit), "every default lies in its parameter's range");
static_assert(EveryRow(OptionListsBelongToOptionParameters),
              "option parameters, and only they, have labels, and none is empty");
} // namespace param_checks

// The number of elements of an option list (0 for every other kind).
constexpr uint32_t OptionCount(ParamIndex index)
{
    return kParamTable[index].options.size();
}

// The outline that element `element` of "Shape" selects: its labels say which, in this order.
constexpr ShownFor ShapeOfElement(int32_t element)
{
    return element == 0 ? ShownFor::Rectangle : ShownFor::Radial;
}

// The visibility rule switches on "Shape" itself, which therefore has to stay visible, and its
// elements have to be the two outlines in the order ShapeOfElement gives them.
static_assert(kParamTable[kShape].kind == ParamKind::Options && OptionCount(kShape) == 2 &&
                  std::string_view(kParamTable[kShape].options[0]) == "Rectangle" &&
                  std::string_view(kParamTable[kShape].options[1]) == "Radial" &&
                  kParamTable[kShape].shownFor == ShownFor::AnyShape,
              "\"Shape\" chooses between \"Rectangle\" and \"Radial\" and is always shown");
} // namespace lumivale
