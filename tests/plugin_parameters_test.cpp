// The parameter set as a host sees it through plugMain, and the traffic of values, display texts,
// visibility and events on a live instance.
#include "FrameScene.h"
#include "PluginFixture.h"
#include "params/ParamTable.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <set>
#include <string>

using namespace lumivale;
using namespace lumivale::host;
using namespace ffgl;

namespace
{
constexpr ShownFor kAny = ShownFor::AnyShape;
constexpr ShownFor kRect = ShownFor::Rectangle;
constexpr ShownFor kRadial = ShownFor::Radial;

struct Expected
{
    const char* name;
    uint32_t type;
    float defaultValue;
    float min, max;
    std::vector<const char*> options;
    ShownFor shownFor; // the "Shape" element that shows the parameter, or any
};

// Written out from the product's parameter list, independently of the plug-in's own table.
const std::vector<Expected>& ExpectedParameters()
{
    static const std::vector<Expected> parameters = {
        {"Shape", FF_TYPE_OPTION, 0, 0, 1, {"Rectangle", "Radial"}, kAny},
        {"Feather", FF_TYPE_STANDARD, 0, 0, 1, {}, kAny},
        {"Edge Mode",
         FF_TYPE_OPTION,
         0,
         0,
         1,
         {"All", "Left", "Right", "Top", "Bottom", "Left + Right", "Top + Bottom"},
         kRect},
        {"Curve", FF_TYPE_OPTION, 1, 0, 1, {"Linear", "Smoothstep", "Ease Out"}, kAny},
        {"Fit To Content", FF_TYPE_BOOLEAN, 1, 0, 1, {}, kAny},
        {"Corner Radius", FF_TYPE_STANDARD, 0, 0, 1, {}, kRect},
        {".1.", FF_TYPE_OPTION, 0, 0, 1, {"Radial"}, kRadial},
        {"Center X", FF_TYPE_STANDARD, 0.5f, 0, 1, {}, kRadial},
        {"Center Y", FF_TYPE_STANDARD, 0.5f, 0, 1, {}, kRadial},
        {"Radius", FF_TYPE_STANDARD, 0.5f, 0, 1, {}, kRadial},
        {"Aspect", FF_TYPE_STANDARD, 100, 0, 200, {}, kRadial},
        {".2.", FF_TYPE_OPTION, 0, 0, 1, {"Mask"}, kAny},
        {"Inset", FF_TYPE_STANDARD, 0, 0, 1, {}, kRect},
        {"Offset X", FF_TYPE_STANDARD, 0, -100, 100, {}, kRect},
        {"Offset Y", FF_TYPE_STANDARD, 0, -100, 100, {}, kRect},
        {"Rotation", FF_TYPE_STANDARD, 0, -180, 180, {}, kAny},
        {"Skew", FF_TYPE_STANDARD, 0, -60, 60, {}, kAny},
        {".3.", FF_TYPE_OPTION, 0, 0, 1, {"Edge FX"}, kAny},
        {"Noise Amount", FF_TYPE_STANDARD, 0, 0, 1, {}, kAny},
        {"Noise Size", FF_TYPE_STANDARD, 0.3f, 0, 1, {}, kAny},
        {"Animate", FF_TYPE_STANDARD, 0, 0, 1, {}, kAny},
        {"Glow Size", FF_TYPE_STANDARD, 0, 0, 1, {}, kAny},
        {"Glow Color", FF_TYPE_HUE, 0, 0, 1, {}, kAny},
        {"Glow Color_Sat", FF_TYPE_SATURATION, 0, 0, 1, {}, kAny},
        {"Glow Color_Bri", FF_TYPE_BRIGHTNESS, 1, 0, 1, {}, kAny},
        {"Glow Color_Alpha", FF_TYPE_ALPHA, 1, 0, 1, {}, kAny},
        {".4.", FF_TYPE_OPTION, 0, 0, 1, {"Advanced"}, kAny},
        {"Softness", FF_TYPE_STANDARD, 0.5f, 0, 1, {}, kAny},
        {"Edge Bias", FF_TYPE_STANDARD, 0, -100, 100, {}, kAny},
        {"Invert", FF_TYPE_BOOLEAN, 0, 0, 1, {}, kAny},
        {"Top Left", FF_TYPE_BOOLEAN, 1, 0, 1, {}, kRect},
        {"Top Right", FF_TYPE_BOOLEAN, 1, 0, 1, {}, kRect},
        {"Bottom Left", FF_TYPE_BOOLEAN, 1, 0, 1, {}, kRect},
        {"Bottom Right", FF_TYPE_BOOLEAN, 1, 0, 1, {}, kRect},
    };
    return parameters;
}

// The indices the written-out list shows for one shape only.
std::set<uint32_t> ShownOnlyFor(ShownFor shape)
{
    std::set<uint32_t> indices;
    const auto& expected = ExpectedParameters();
    for (uint32_t i = 0; i < expected.size(); ++i)
        if (expected[i].shownFor == shape)
            indices.insert(i);
    return indices;
}
const std::set<uint32_t> kRectangleOnly = ShownOnlyFor(ShownFor::Rectangle);
const std::set<uint32_t> kRadialOnly = ShownOnlyFor(ShownFor::Radial);

std::set<uint32_t> EventIndices(const std::vector<ParamEventStruct>& events)
{
    std::set<uint32_t> indices;
    for (const ParamEventStruct& event : events)
    {
        EXPECT_EQ(event.eventFlags, FF_EVENT_FLAG_VISIBILITY) << "parameter " << event.ParameterNumber;
        indices.insert(event.ParameterNumber);
    }
    return indices;
}

using Parameters = test::PluginFixture;
} // namespace

TEST_F(Parameters, TheHostSeesExactlyTheThirtyFourParameters)
{
    const auto& expected = ExpectedParameters();
    ASSERT_EQ(host->GetNumParameters().UInt(), expected.size());
    for (uint32_t i = 0; i < expected.size(); ++i)
    {
        const Expected& e = expected[i];
        SCOPED_TRACE(testing::Message() << "parameter " << i << " \"" << e.name << "\"");
        EXPECT_EQ(host->GetParameterName(i).text, e.name);
        EXPECT_EQ(host->GetParameterType(i).UInt(), e.type);
        EXPECT_EQ(host->GetParameterDefault(i).Float(), e.defaultValue);
        const RangeReply range = host->GetRange(i);
        EXPECT_TRUE(range.result.Succeeded());
        EXPECT_EQ(range.range.min, e.min);
        EXPECT_EQ(range.range.max, e.max);
        EXPECT_EQ(host->GetParameterVisibility(nullptr, i).UInt(), kRadialOnly.count(i) ? FF_FALSE : FF_TRUE);

        const uint32_t elements = host->GetNumParameterElements(nullptr, i).UInt();
        if (e.type == FF_TYPE_OPTION)
        {
            ASSERT_EQ(elements, e.options.size());
            for (uint32_t j = 0; j < elements; ++j)
            {
                EXPECT_EQ(host->GetParameterElementName(nullptr, i, j).text, e.options[j]);
                EXPECT_EQ(host->GetParameterElementValue(nullptr, i, j).Float(), static_cast<float>(j));
            }
            EXPECT_EQ(host->GetParameterElementName(nullptr, i, elements).chars, nullptr);
            EXPECT_TRUE(host->GetParameterElementValue(nullptr, i, elements).Failed());
        }
        else
        {
            EXPECT_EQ(elements, e.type == FF_TYPE_BOOLEAN ? 0u : 1u);
        }
    }
    // Indices past the end.
    EXPECT_EQ(host->GetParameterName(34).chars, nullptr);
    EXPECT_TRUE(host->GetParameterType(34).Failed());
    EXPECT_TRUE(host->GetParameterDefault(34).Failed());
    EXPECT_TRUE(host->GetNumParameterElements(nullptr, 34).Failed());
    EXPECT_TRUE(host->GetParameterVisibility(nullptr, 34).Failed());
}

TEST_F(Parameters, AnInstanceStartsFromEveryDefault)
{
    void* instance = Instantiate();
    const auto& expected = ExpectedParameters();
    for (uint32_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(host->GetParameter(instance, i).Float(), expected[i].defaultValue) << expected[i].name;
    std::vector<ParamEventStruct> events;
    EXPECT_TRUE(host->GetParameterEvents(instance, &events).Succeeded());
    EXPECT_TRUE(events.empty()) << "applying the defaults raises no event";
}

TEST_F(Parameters, ValuesAreStoredExactlyAsSentAndIndicesCheckedAtTheDoor)
{
    void* instance = Instantiate();
    const float values[] = {5.0f, -3.0f, 1e20f, -0.0f, NAN, 0.123456f};
    for (float value : values)
    {
        ASSERT_TRUE(host->SetParameter(instance, 1, value).Succeeded());
        const float back = host->GetParameter(instance, 1).Float();
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value;
    }
    EXPECT_TRUE(host->SetParameter(instance, 15, -45.0f).Succeeded());
    EXPECT_EQ(host->GetParameter(instance, 15).Float(), -45.0f); // ranged sliders travel in their range
    EXPECT_TRUE(host->SetParameter(instance, 34, 0.5f).Failed());
    EXPECT_EQ(host->GetParameter(instance, 34).Float(), 0.0f);
    EXPECT_TRUE(host->SetParameter(instance, 0xFFFFFFFFu, 0.5f).Failed());
    // A heading stores its value and changes nothing else.
    EXPECT_TRUE(host->SetParameter(instance, 17, 3.0f).Succeeded());
    EXPECT_EQ(host->GetParameter(instance, 17).Float(), 3.0f);
    std::vector<ParamEventStruct> events;
    host->GetParameterEvents(instance, &events);
    EXPECT_TRUE(events.empty());
}

TEST_F(Parameters, DisplayTexts)
{
    void* instance = Instantiate();
    for (uint32_t slider : {1u, 10u, 15u}) // "Feather", "Aspect", "Rotation"
    {
        const TextReply reply = host->GetParameterDisplay(instance, slider);
        ASSERT_NE(reply.chars, nullptr);
        EXPECT_EQ(reply.text, "") << slider;
    }
    EXPECT_EQ(host->GetParameterDisplay(instance, 29).text, "0.000000"); // "Invert", off
    EXPECT_EQ(host->GetParameterDisplay(instance, 24).text, "1.000000"); // "Glow Color_Bri"
    host->SetParameter(instance, 2, 2.0f);
    EXPECT_EQ(host->GetParameterDisplay(instance, 2).text, "2.000000"); // third "Edge Mode"
    host->SetParameter(instance, 23, 0.3f);
    EXPECT_EQ(host->GetParameterDisplay(instance, 23).text, "0.300000");
    EXPECT_EQ(host->GetParameterDisplay(instance, 34).chars, nullptr);
}

TEST_F(Parameters, HugeDisplayValuesAreCutToTheBufferWithATerminator)
{
    void* instance = Instantiate();
    ASSERT_TRUE(host->SetParameter(instance, 22, 1e20f).Succeeded()); // "%f" of this is 27 characters
    const TextReply reply = host->GetParameterDisplay(instance, 22);
    ASSERT_NE(reply.chars, nullptr);
    const size_t length = std::strlen(reply.chars); // terminated, so strlen is safe
    EXPECT_LE(length, 16u);
    EXPECT_EQ(std::string(reply.chars), std::string("100000002004087734272.000000").substr(0, length));
    host->SetParameter(instance, 22, -12345678.0f); // exactly 16 characters: kept whole
    EXPECT_STREQ(host->GetParameterDisplay(instance, 22).chars, "-12345678.000000");
}

TEST_F(Parameters, ShapeSwitchesVisibilityAndRaisesOneEventPerChange)
{
    void* instance = Instantiate();
    ASSERT_TRUE(host->SetParameter(instance, 0, 1.0f).Succeeded());

    std::set<uint32_t> changed = kRectangleOnly;
    changed.insert(kRadialOnly.begin(), kRadialOnly.end());
    ASSERT_EQ(kRectangleOnly, (std::set<uint32_t>{2, 5, 12, 13, 14, 30, 31, 32, 33}));
    ASSERT_EQ(kRadialOnly, (std::set<uint32_t>{6, 7, 8, 9, 10}));
    ASSERT_EQ(changed.size(), 14u);
    for (uint32_t i = 0; i < 34; ++i)
    {
        const bool expectVisible = !kRectangleOnly.count(i);
        EXPECT_EQ(host->GetParameterVisibility(instance, i).UInt(), expectVisible ? FF_TRUE : FF_FALSE) << i;
    }
    // The prototype keeps its own initial visibility.
    EXPECT_EQ(host->GetParameterVisibility(nullptr, 7).UInt(), FF_FALSE);

    std::vector<ParamEventStruct> events;
    ASSERT_TRUE(host->GetParameterEvents(instance, &events).Succeeded());
    EXPECT_EQ(EventIndices(events), changed);
    host->GetParameterEvents(instance, &events);
    EXPECT_TRUE(events.empty()) << "collected events are cleared";

    host->SetParameter(instance, 0, 1.0f); // same shape again: nothing changes
    host->GetParameterEvents(instance, &events);
    EXPECT_TRUE(events.empty());

    host->SetParameter(instance, 0, -3.0f); // back to "Rectangle"
    host->GetParameterEvents(instance, &events);
    EXPECT_EQ(EventIndices(events), changed);
}

TEST_F(Parameters, EachShapeShowsWhatTheTablesShapeColumnSays)
{
    const auto& expected = ExpectedParameters();
    for (uint32_t i = 0; i < kParamCount; ++i)
        EXPECT_EQ(GetParamDescriptor(i).shownFor, expected[i].shownFor) << "parameter " << i;

    void* instance = Instantiate();
    const uint32_t shapes = host->GetNumParameterElements(nullptr, kShape).UInt();
    ASSERT_EQ(shapes, 2u);
    for (uint32_t element = 0; element < shapes; ++element)
    {
        const ShownFor shape = ShapeOfElement(static_cast<int32_t>(element));
        SCOPED_TRACE(host->GetParameterElementName(nullptr, kShape, element).text);
        ASSERT_TRUE(host->SetParameter(instance, kShape,
                                       host->GetParameterElementValue(nullptr, kShape, element).Float())
                        .Succeeded());
        for (uint32_t i = 0; i < kParamCount; ++i)
        {
            const ShownFor shownFor = GetParamDescriptor(i).shownFor;
            const bool visible = shownFor == ShownFor::AnyShape || shownFor == shape;
            EXPECT_EQ(host->GetParameterVisibility(instance, i).UInt(), visible ? FF_TRUE : FF_FALSE)
                << "parameter " << i << " \"" << GetParamDescriptor(i).name << "\"";
        }
    }
}

TEST_F(Parameters, ShapeValuesAreRoundedHalfAwayFromZeroAndBounded)
{
    void* instance = Instantiate();
    const std::pair<float, bool> cases[] = {{0.5f, true},   {0.6f, true},  {2.7f, true},     {0.49f, false},
                                            {-3.0f, false}, {1e20f, true}, {INFINITY, true}, {NAN, false}};
    for (const auto& [value, radial] : cases)
    {
        host->SetParameter(instance, 0, value);
        EXPECT_EQ(host->GetParameterVisibility(instance, 9).UInt(), radial ? FF_TRUE : FF_FALSE) << value;
        EXPECT_EQ(host->GetParameterVisibility(instance, 5).UInt(), radial ? FF_FALSE : FF_TRUE) << value;
    }
}

TEST_F(Parameters, EventsArriveInPortionsWhenTheHostBufferIsSmall)
{
    void* instance = Instantiate();
    host->SetParameter(instance, 0, 1.0f);
    std::vector<ParamEventStruct> first, rest;
    EXPECT_TRUE(host->GetParameterEvents(instance, &first, 4).Succeeded());
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0].ParameterNumber, 2u); // registration order
    host->GetParameterEvents(instance, &rest);
    EXPECT_EQ(rest.size(), 10u);
}

TEST_F(Parameters, UsageGroupAndDisplayNamesAreEmptyDefaults)
{
    void* instance = Instantiate();
    EXPECT_EQ(host->GetParameterUsage(4).UInt(), 0u);
    const StringReply group = host->GetParameterGroup(7);
    EXPECT_TRUE(group.result.Succeeded());
    EXPECT_EQ(group.text, "");
    EXPECT_TRUE(host->GetParameterGroup(7, 0).result.Failed());
    const StringReply displayName = host->GetParameterDisplayName(instance, 7);
    EXPECT_TRUE(displayName.result.Succeeded());
    EXPECT_EQ(displayName.text, "");
}

// Drivers disagree on subnormal floats: llvmpipe reads them as 0, other GPUs keep them. A subnormal
// parameter value must draw what its normal neighbours draw, so that the picture is the same on every
// driver: "Glow Size" 1e-39 the one-pixel band that 1e-30 draws (llvmpipe drew no glow at all), the
// values that scale pixel distances what 0 draws.
TEST_F(Parameters, SubnormalValuesDrawWhatTheirNormalNeighboursDraw)
{
    constexpr uint32_t kW = 64, kH = 48;
    using Settings = std::initializer_list<std::pair<ParamIndex, float>>;
    struct Case
    {
        ParamIndex index;
        float subnormal;
        float neighbour;
        Settings base;
    };
    const Settings inset = {{kInset, 0.3f}};
    const Settings rounded = {{kInset, 0.3f}, {kFeather, 0.3f}, {kTopLeft, 0}};
    const Case cases[] = {
        {kGlowSize, 1e-39f, 1e-30f, inset},    {kGlowSize, 1e-39f, FLT_MIN, inset},
        {kNoiseAmount, 1e-39f, 0.0f, rounded}, {kCornerRadius, 1e-39f, 0.0f, rounded},
        {kRotation, 1e-39f, 0.0f, rounded},    {kSkew, -1e-39f, 0.0f, rounded},
    };
    const test::Picture picture = test::VariedPicture(kW, kH);
    const InputTexture input = test::MakeInput(picture);
    const RenderTarget target = RenderTarget::Create(kW, kH);
    const auto draw = [&](const Settings& base, ParamIndex index, float value)
    {
        void* instance = Instantiate(kW, kH);
        test::SetParameters(*host, instance, base);
        test::SetParameters(*host, instance, {{index, value}});
        const test::Picture drawn = test::DrawFrame(*host, instance, input.Struct(), target);
        Deinstantiate(instance);
        return drawn;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << GetParamDescriptor(c.index).name << " " << c.subnormal << " against " << c.neighbour);
        const test::Picture subnormal = draw(c.base, c.index, c.subnormal);
        EXPECT_EQ(test::CountDifferentPixels(subnormal, draw(c.base, c.index, c.neighbour)), 0u);
        if (c.index == kGlowSize)
        {
            EXPECT_GT(test::CountDifferentPixels(subnormal, draw(c.base, c.index, 0.0f)), 0u)
                << "no glow band";
        }
    }
}
