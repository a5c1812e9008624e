// The parameter-to-uniform derivation, checked against values worked out by hand.
#include "plugin/ParamTable.h"
#include "render/MaskUniforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace lumivale;

namespace
{
ParamValues With(std::initializer_list<std::pair<ParamIndex, float>> changes)
{
    ParamValues values = DefaultParamValues();
    for (const auto& [index, value] : changes)
        values[index] = value;
    return values;
}

void ExpectVec(const float* actual, std::initializer_list<float> expected, float tolerance = 0.0f)
{
    size_t i = 0;
    for (float e : expected)
    {
        if (tolerance == 0.0f)
            EXPECT_EQ(actual[i], e) << "component " << i;
        else
            EXPECT_NEAR(actual[i], e, tolerance) << "component " << i;
        ++i;
    }
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
} // namespace

TEST(MaskUniforms, DefaultsGiveTheNeutralRecord)
{
    const MaskUniforms u = ComputeMaskUniforms(DefaultParamValues());
    ExpectVec(u.Feather, {0, 0, 0, 0});
    EXPECT_EQ(u.CornerRadius, 0.0f);
    ExpectVec(u.CornerOn, {1, 1, 1, 1});
    EXPECT_EQ(u.Curve, 1);
    EXPECT_EQ(u.BiasExponent, 1.0f);
    EXPECT_EQ(u.SoftK, 1.0f);
    EXPECT_EQ(u.SoftSmooth, 0.0f);
    EXPECT_EQ(u.Invert, 0);
    EXPECT_EQ(u.Shape, 0);
    EXPECT_EQ(u.FitContent, 1);
    ExpectVec(u.Center, {0.5f, 0.5f});
    EXPECT_EQ(u.Radius, 0.5f);
    EXPECT_EQ(u.Aspect, 1.0f);
    EXPECT_EQ(u.RadialFeather, 0.0f);
    EXPECT_EQ(u.Inset, 0.0f);
    ExpectVec(u.Offset, {0, 0});
    ExpectVec(u.Rotation, {1, 0});
    EXPECT_EQ(u.Skew, 0.0f);
    EXPECT_EQ(u.NoiseAmount, 0.0f);
    EXPECT_FLOAT_EQ(u.NoiseSize, 0.3f);
    EXPECT_EQ(u.GlowSize, 0.0f);
    EXPECT_EQ(u.GlowIntensity, 1.0f);
    ExpectVec(u.GlowColor, {1, 1, 1});
    EXPECT_EQ(u.Phase, 0.0f);
}

TEST(MaskUniforms, EdgeModeSelectsFeatheredSides)
{
    struct Case
    {
        float edgeMode;
        float left, right, bottom, top;
    };
    const Case cases[] = {
        {0, .4f, .4f, .4f, .4f},  {1, .4f, 0, 0, 0},    {2, 0, .4f, 0, 0},
        {3, 0, 0, 0, .4f},        {4, 0, 0, .4f, 0},    {5, .4f, .4f, 0, 0},
        {6, 0, 0, .4f, .4f},      {9, 0, 0, .4f, .4f},                              // bounded
        {-1, .4f, .4f, .4f, .4f}, {0.5f, .4f, 0, 0, 0}, {kNaN, .4f, .4f, .4f, .4f}, // rounding
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "Edge Mode " << c.edgeMode);
        const MaskUniforms u = ComputeMaskUniforms(With({{kFeather, 0.4f}, {kEdgeMode, c.edgeMode}}));
        ExpectVec(u.Feather, {c.left, c.right, c.bottom, c.top});
        EXPECT_EQ(u.RadialFeather, 0.4f);
    }
}

TEST(MaskUniforms, OptionsAndSwitchesAreRoundedAndBounded)
{
    EXPECT_EQ(ComputeMaskUniforms(With({{kCurve, 5}})).Curve, 2);
    EXPECT_EQ(ComputeMaskUniforms(With({{kCurve, -3}})).Curve, 0);
    EXPECT_EQ(ComputeMaskUniforms(With({{kCurve, 0.5f}})).Curve, 1);
    EXPECT_EQ(ComputeMaskUniforms(With({{kShape, 0.5f}})).Shape, 1);
    EXPECT_EQ(ComputeMaskUniforms(With({{kShape, 0.49f}})).Shape, 0);
    EXPECT_EQ(ComputeMaskUniforms(With({{kShape, 2.7f}})).Shape, 1);
    EXPECT_EQ(ComputeMaskUniforms(With({{kInvert, 0.5f}})).Invert, 1);
    EXPECT_EQ(ComputeMaskUniforms(With({{kInvert, 0.49f}})).Invert, 0);
    EXPECT_EQ(ComputeMaskUniforms(With({{kFitToContent, kNaN}})).FitContent, 0);
    ExpectVec(ComputeMaskUniforms(With({{kTopLeft, 0}})).CornerOn, {1, 1, 0, 1});
    ExpectVec(ComputeMaskUniforms(With({{kBottomRight, 0}, {kTopRight, 0.2f}})).CornerOn, {1, 0, 1, 0});
}

TEST(MaskUniforms, OptionIndicesOfValuesBeyondWhatRoundingCanHold)
{
    // lround alone is unspecified out here (and long is 32 bits on Windows); bounding comes first.
    const struct
    {
        float value;
        int32_t index;
    } cases[] = {{1e20f, 6}, {3e9f, 6},  {INFINITY, 6}, {-1e20f, 0}, {-INFINITY, 0}, {kNaN, 0},
                 {5.5f, 6},  {5.49f, 5}, {0.5f, 1},     {0.49f, 0},  {-0.5f, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(OptionIndex(c.value, 7), c.index) << c.value;
    EXPECT_EQ(ComputeMaskUniforms(With({{kShape, 1e20f}})).Shape, 1);
    EXPECT_EQ(ComputeMaskUniforms(With({{kShape, -INFINITY}})).Shape, 0);
    EXPECT_EQ(ComputeMaskUniforms(With({{kCurve, INFINITY}})).Curve, 2);
}

TEST(MaskUniforms, RangedSlidersAreClampedToTheirRangeAndScaled)
{
    EXPECT_EQ(ComputeMaskUniforms(With({{kAspect, 0}})).Aspect, 0.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kAspect, 250}})).Aspect, 2.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kOffsetX, -100}})).Offset[0], -1.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kOffsetX, 130}})).Offset[0], 1.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kOffsetY, 50}})).Offset[1], 0.5f);

    EXPECT_EQ(ComputeMaskUniforms(With({{kEdgeBias, -100}})).BiasExponent, 4.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kEdgeBias, -50}})).BiasExponent, 2.0f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kEdgeBias, 50}})).BiasExponent, 0.5f);
    EXPECT_EQ(ComputeMaskUniforms(With({{kEdgeBias, 150}})).BiasExponent, 0.25f);

    EXPECT_FLOAT_EQ(ComputeMaskUniforms(With({{kSkew, 45}})).Skew, 1.0f);
    EXPECT_FLOAT_EQ(ComputeMaskUniforms(With({{kSkew, 75}})).Skew, 1.7320509f);
}

TEST(MaskUniforms, RotationIsCosineAndSineOfTheClampedAngle)
{
    for (float degrees : {180.0f, -180.0f, 400.0f})
    {
        const MaskUniforms u = ComputeMaskUniforms(With({{kRotation, degrees}}));
        EXPECT_EQ(u.Rotation[0], -1.0f) << degrees;
        EXPECT_NEAR(u.Rotation[1], 0.0f, 1e-7f) << degrees;
    }
    const MaskUniforms quarter = ComputeMaskUniforms(With({{kRotation, 90}}));
    EXPECT_NEAR(quarter.Rotation[0], -4.4e-8f, 1e-8f);
    EXPECT_EQ(quarter.Rotation[1], 1.0f);
}

TEST(MaskUniforms, SoftnessSplitsIntoSteepnessAndSmoothing)
{
    struct Case
    {
        float softness, k, smooth;
    };
    const Case cases[] = {{0, 8, 0},    {-1, 8, 0},       {kNaN, 8, 0}, {0.25f, 4.5f, 0},
                          {0.5f, 1, 0}, {0.75f, 1, 0.5f}, {1, 1, 1},    {3, 1, 1}};
    for (const Case& c : cases)
    {
        const MaskUniforms u = ComputeMaskUniforms(With({{kSoftness, c.softness}}));
        EXPECT_EQ(u.SoftK, c.k) << "Softness " << c.softness;
        EXPECT_EQ(u.SoftSmooth, c.smooth) << "Softness " << c.softness;
    }
}

TEST(MaskUniforms, GlowColourFromHueSaturationBrightness)
{
    struct Case
    {
        float hue, sat, bri;
        float r, g, b;
    };
    const Case cases[] = {
        {1.0f, 1, 1, 1, 0, 0}, // top of the hue range wraps to red, not magenta
        {0.0f, 1, 1, 1, 0, 0},           {1.0f / 3.0f, 1, 1, 0, 1, 0}, {0.5f, 1, 1, 0, 1, 1},
        {0.25f, 0, 0.5f, .5f, .5f, .5f},                        // no saturation: grey at the brightness
        {5.0f / 6.0f, 1, 1, 1, 0, 1},    {2.0f, 2, 2, 1, 0, 0}, // out of range is clamped
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "hue " << c.hue << " sat " << c.sat << " bri " << c.bri);
        const MaskUniforms u = ComputeMaskUniforms(
            With({{kGlowColorHue, c.hue}, {kGlowColorSat, c.sat}, {kGlowColorBri, c.bri}}));
        ExpectVec(u.GlowColor, {c.r, c.g, c.b}, 1e-6f);
    }
    EXPECT_EQ(ComputeMaskUniforms(With({{kGlowColorAlpha, 0.3f}})).GlowIntensity, 0.3f);
}

TEST(MaskUniforms, NaNActsAsTheLowestValueOfItsRange)
{
    ParamValues values{};
    values.fill(kNaN);
    const MaskUniforms u = ComputeMaskUniforms(values);
    ExpectVec(u.Feather, {0, 0, 0, 0});
    ExpectVec(u.CornerOn, {0, 0, 0, 0});
    ExpectVec(u.Offset, {-1, -1});
    EXPECT_EQ(u.Rotation[0], -1.0f);
    EXPECT_FLOAT_EQ(u.Skew, -1.7320509f);
    EXPECT_EQ(u.Aspect, 0.0f);
    EXPECT_EQ(u.BiasExponent, 4.0f);
    EXPECT_EQ(u.SoftK, 8.0f);
    EXPECT_EQ(u.SoftSmooth, 0.0f);
    EXPECT_EQ(u.GlowIntensity, 0.0f);
    ExpectVec(u.GlowColor, {0, 0, 0});
    EXPECT_EQ(u.Curve, 0);
    EXPECT_EQ(u.Shape, 0);
    EXPECT_EQ(u.FitContent, 0);
}
