// Whole frames through plugMain, compared with the pictures the mask formulas predict. The host's
// viewport equals the picture and blending is off, so every output pixel is the effect's own value.
// Tolerances: exact (0 codes) where the mask is exactly 0 or 1; +-1 code where it lies strictly
// between, for the per-pixel dither (+-0.5/255 on the mask) plus the rounding to 8 bits.
#include "FrameScene.h"
#include "MaskReference.h"
#include "PluginFixture.h"

#include <array>
#include <chrono>
#include <functional>
#include <ostream>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace lumivale;
using namespace lumivale::host;
using namespace lumivale::test;

namespace
{
constexpr uint32_t kW = 64, kH = 48;
constexpr int kLeft = 0, kRight = 1, kBottom = 2, kTop = 3;
const char* const kSideNames[] = {"left", "right", "bottom", "top"};

class FramePictures : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        target = RenderTarget::Create(kW, kH);
    }

    Picture Draw(void* instance, const Picture& picture)
    {
        const InputTexture input = MakeInput(picture);
        return DrawFrame(*host, instance, input.Struct(), target);
    }

    RenderTarget target;
};

// Channel-wise distance between two pixels, in codes.
int Distance(const uint8_t* a, const uint8_t* b)
{
    int worst = 0;
    for (int c = 0; c < 4; ++c)
        worst = std::max(worst, std::abs(a[c] - b[c]));
    return worst;
}

// The pixel k steps in from a side, on the middle row or column.
std::pair<uint32_t, uint32_t> StepsIn(int side, uint32_t k)
{
    switch (side)
    {
    case kLeft:
        return {k, kH / 2};
    case kRight:
        return {kW - 1 - k, kH / 2};
    case kBottom:
        return {kW / 2, k};
    default:
        return {kW / 2, kH - 1 - k};
    }
}
} // namespace

// ---- scenes: one frame of a fresh instance, compared with the picture the mask model predicts ----
namespace
{
enum class Input
{
    Opaque,      // VariedPicture, opaque
    Translucent, // VariedPicture with varying alpha
    Block,       // an opaque block over columns 10..29 and rows 8..31 of a transparent canvas
    Blank,       // all transparent
};

Picture MakePicture(Input input)
{
    switch (input)
    {
    case Input::Opaque:
        return VariedPicture(kW, kH);
    case Input::Translucent:
        return VariedPicture(kW, kH, false);
    case Input::Block:
        return BlockPicture(kW, kH, 10, 8, 29, 31);
    default:
        return Picture::Blank(kW, kH);
    }
}

using Settings = std::vector<std::pair<ParamIndex, float>>;

struct Scene
{
    std::string name; // the test's name and the name of the picture written to pictures/
    Input input;
    Settings settings;
    // Fills in the model from the whole-picture default; null when the input must come back exactly.
    std::function<void(MaskModel&)> model;
    // Further checks of single pixels, where the whole-picture comparison alone would hide the point.
    std::function<void(const Picture& input, const Picture& output, const MaskModel& model)> check;
};

void PrintTo(const Scene& scene, std::ostream* out)
{
    *out << scene.name;
}

void SetAll(MaskModel& model, double feather)
{
    for (double& f : model.feather)
        f = feather;
}

// Tolerance 0: with no feather every pixel centre lies at least half a pixel inside the outline, so
// the mask is exactly 1 everywhere and nothing is dithered.
void AddNeutralScenes(std::vector<Scene>& scenes)
{
    scenes.push_back(
        {"neutral_fit_off_translucent", Input::Translucent, {{kFitToContent, 0}}, nullptr, nullptr});
    scenes.push_back({"neutral_fit_on_opaque", Input::Opaque, {{kFitToContent, 1}}, nullptr, nullptr});
    scenes.push_back(
        {"neutral_fit_on_translucent", Input::Translucent, {{kFitToContent, 1}}, nullptr, nullptr});
}

// "Feather" 0.25 of the half sides: 8 pixels on the left and right (half width 32), 6 at the bottom
// and top (half height 24). Linear curve, so the ramp is t itself: 0 on the first pixel centre inside
// a faded side, i / w on the i-th, full from i = w on.
void AddFeatherScenes(std::vector<Scene>& scenes)
{
    struct Case
    {
        const char* name;
        float edgeMode;
        std::array<bool, 4> fades; // left, right, bottom, top
    };
    const Case cases[] = {
        {"feather_all", 0, {true, true, true, true}},
        {"feather_left", 1, {true, false, false, false}},
        {"feather_right", 2, {false, true, false, false}},
        {"feather_top", 3, {false, false, false, true}},
        {"feather_bottom", 4, {false, false, true, false}},
        {"feather_left_right", 5, {true, true, false, false}},
        {"feather_top_bottom", 6, {false, false, true, true}},
    };
    for (const Case& c : cases)
    {
        const std::array<bool, 4> fades = c.fades;
        auto model = [fades](MaskModel& m)
        {
            m.curve = 0;
            for (int side = 0; side < 4; ++side)
                m.feather[side] = fades[side] ? 0.25 : 0.0;
        };
        // The same, spelled out on the middle line of each side.
        auto check = [fades](const Picture& input, const Picture& output, const MaskModel&)
        {
            const uint32_t width[4] = {8, 8, 6, 6};
            for (int side = 0; side < 4; ++side)
            {
                SCOPED_TRACE(kSideNames[side]);
                const auto [x0, y0] = StepsIn(side, 0);
                if (!fades[side])
                {
                    // Tolerance 0: an unfeathered side keeps its outermost pixel whole.
                    EXPECT_EQ(Distance(output.At(x0, y0), input.At(x0, y0)), 0);
                    continue;
                }
                const uint8_t transparent[4] = {0, 0, 0, 0};
                EXPECT_EQ(Distance(output.At(x0, y0), transparent), 0) << "first pixel inside is exactly 0";
                const auto [xw, yw] = StepsIn(side, width[side]);
                EXPECT_LE(Distance(output.At(xw, yw), input.At(xw, yw)), 1)
                    << "full value at w + 0.5, +-1 code";
                const auto [xa, ya] = StepsIn(side, width[side] + 1);
                EXPECT_EQ(Distance(output.At(xa, ya), input.At(xa, ya)), 0) << "exact beyond the feather";
                const auto [xh, yh] = StepsIn(side, width[side] / 2);
                // Half way, t = 0.5: the dead zone gives m = 0.5 x 1.002 - 0.002 = 0.499, +-1 code.
                EXPECT_NEAR(output.At(xh, yh)[3], 255.0 * 0.499, 1.0) << "half way";
            }
        };
        scenes.push_back({c.name,
                          Input::Opaque,
                          {{kFitToContent, 0}, {kFeather, 0.25f}, {kEdgeMode, c.edgeMode}, {kCurve, 0}},
                          model,
                          check});
    }
}

// "Feather" 0.4 on all sides (12.8 and 9.6 pixels). Tolerance +-1 code inside the ramp, exact
// elsewhere. Uniform values worked out from the parameters: "Edge Bias" b gives the exponent
// 2^(-2b/100); "Softness" s below 0.5 gives SoftK (0.5 - s) * 14 + 1, above 0.5 SoftSmooth (s - 0.5) * 2.
void AddRampScenes(std::vector<Scene>& scenes)
{
    struct Case
    {
        const char* name;
        float curve, edgeBias, softness;
        int modelCurve;
        double biasExponent, softK, softSmooth;
    };
    const Case cases[] = {
        {"ramp_linear", 0, 0, 0.5f, 0, 1, 1, 0},
        {"ramp_smoothstep", 1, 0, 0.5f, 1, 1, 1, 0},
        {"ramp_ease_out_bias50_soft025", 2, 50, 0.25f, 2, 0.5, 4.5, 0},
        {"ramp_linear_bias_minus100_soft075", 0, -100, 0.75f, 0, 4, 1, 0.5},
        {"ramp_smoothstep_soft0", 1, 0, 0, 1, 1, 8, 0},
    };
    // The dither bound against the unrounded value, which the comparison with rounded codes cannot
    // see: the input is opaque, so alpha is 255 m' with |m' - m| <= 0.5/255; after rounding,
    // |alpha - 255 m| <= 1 (plus a hair for the GPU's float arithmetic).
    auto ditherBound = [](const Picture&, const Picture& output, const MaskModel& model)
    {
        double worst = 0;
        for (uint32_t y = 0; y < kH; ++y)
            for (uint32_t x = 0; x < kW; ++x)
            {
                const double white[4] = {1, 1, 1, 1};
                double out[4], m;
                MaskedColor(model, x + 0.5, y + 0.5, white, out, &m);
                worst = std::max(worst, std::abs(output.At(x, y)[3] - 255.0 * m));
            }
        EXPECT_LE(worst, 1.001) << "alpha strays further from 255 m than the dither allows";
    };
    for (const Case& c : cases)
    {
        auto model = [c](MaskModel& m)
        {
            SetAll(m, 0.4);
            m.curve = c.modelCurve;
            m.biasExponent = c.biasExponent;
            m.softK = c.softK;
            m.softSmooth = c.softSmooth;
        };
        scenes.push_back({c.name,
                          Input::Opaque,
                          {{kFitToContent, 0},
                           {kFeather, 0.4f},
                           {kCurve, c.curve},
                           {kEdgeBias, c.edgeBias},
                           {kSoftness, c.softness}},
                          model,
                          ditherBound});
    }
}

// With "Fit To Content" the working rectangle is the block: "Feather" 0.5 gives 5 pixels left and
// right (half width 10) and 6 at the bottom and top (half height 12), starting at the block's own
// edges. Without it the ramp runs from the canvas edges and the block's outer pixels stay visible.
void AddFitToContentScenes(std::vector<Scene>& scenes)
{
    const Settings feather = {{kFeather, 0.5f}, {kCurve, 0}};
    Settings on = feather, off = feather;
    on.push_back({kFitToContent, 1});
    off.push_back({kFitToContent, 0});
    scenes.push_back(
        {"block_fit_on", Input::Block, on,
         [](MaskModel& m)
         {
             m.loX = 10;
             m.loY = 8;
             m.sizeX = 20;
             m.sizeY = 24;
             m.curve = 0;
             SetAll(m, 0.5);
         },
         [](const Picture& input, const Picture& output, const MaskModel&)
         {
             // Tolerance 0 for the outline pixels and beyond the ramp, +-1 code at its full end.
             using Pixel = std::pair<uint32_t, uint32_t>;
             for (const auto& [x, y] : {Pixel{10, 20}, Pixel{29, 20}, Pixel{20, 8}, Pixel{20, 31}})
                 EXPECT_EQ(output.At(x, y)[3], 0) << "outermost block pixel (" << x << ", " << y << ")";
             EXPECT_LE(Distance(output.At(15, 20), input.At(15, 20)), 1);
             EXPECT_EQ(Distance(output.At(16, 20), input.At(16, 20)), 0);
         }});
    scenes.push_back({"block_fit_off", Input::Block, off,
                      [](MaskModel& m)
                      {
                          m.curve = 0;
                          SetAll(m, 0.5);
                      },
                      [](const Picture&, const Picture& output, const MaskModel&) {
                          EXPECT_GT(output.At(10, 20)[3], 100)
                              << "measured from the canvas, the block's edge shows";
                      }});
}

// Radii: "Radius" times half the diagonal (40 pixels here), the horizontal one times "Aspect" / 100;
// the feather is "Feather" of the centre-to-outline distance. Tolerance +-1 code on the ramp and on
// the outline's partly covered pixels, exact inside and outside.
void AddRadialScenes(std::vector<Scene>& scenes)
{
    struct Case
    {
        const char* name;
        float centerX, centerY, radius, aspect, feather;
    };
    const Case cases[] = {
        {"circle_feather", 0.5f, 0.5f, 0.5f, 100, 0.5f},
        {"circle_hard", 0.5f, 0.5f, 0.5f, 100, 0},
        {"ellipse_off_centre", 0.4f, 0.6f, 0.4f, 150, 0.3f},
        {"ellipse_narrow", 0.5f, 0.5f, 0.9f, 40, 0.6f},
    };
    for (const Case& c : cases)
        scenes.push_back({c.name,
                          Input::Opaque,
                          {{kFitToContent, 0},
                           {kShape, 1},
                           {kCenterX, c.centerX},
                           {kCenterY, c.centerY},
                           {kRadius, c.radius},
                           {kAspect, c.aspect},
                           {kFeather, c.feather},
                           {kCurve, 0}},
                          [c](MaskModel& m)
                          {
                              m.radial = true;
                              m.centerX = c.centerX;
                              m.centerY = c.centerY;
                              m.radius = c.radius;
                              m.aspect = c.aspect / 100.0;
                              m.radialFeather = c.feather;
                              m.curve = 0;
                          },
                          nullptr});
}

// The band reaches "Glow Size" x 0.25 x minH pixels (minH 24 here, at least 1) to both sides of the
// outline, at "Glow Color_Alpha" strength on the outline, painted behind the picture. Tolerance +-1
// code wherever the glow or the mask is partial (rounding of the blend), exact elsewhere, including
// opaque picture pixels inside the band, which the glow must leave alone.
void AddGlowScenes(std::vector<Scene>& scenes)
{
    struct Case
    {
        const char* name;
        bool transparentInput, radial;
        float inset, glowSize, hue, saturation, alpha;
        std::array<double, 3> color;
    };
    const Case cases[] = {
        {"glow_inset_cyan", false, false, 0.5f, 1.0f, 0.5f, 1, 0.8f, {0, 1, 1}},
        {"glow_circle_red_on_transparent", true, true, 0, 0.5f, 0, 1, 1, {1, 0, 0}},
        {"glow_tiny_band_white", true, false, 0.5f, 0.01f, 0, 0, 1, {1, 1, 1}},
        {"glow_intensity_0", false, false, 0.5f, 0.5f, 0, 1, 0, {1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Scene scene{c.name,
                    c.transparentInput ? Input::Blank : Input::Opaque,
                    {{kFitToContent, 0},
                     {kShape, c.radial ? 1.0f : 0.0f},
                     {kInset, c.inset},
                     {kGlowSize, c.glowSize},
                     {kGlowColorHue, c.hue},
                     {kGlowColorSat, c.saturation},
                     {kGlowColorAlpha, c.alpha}},
                    [c](MaskModel& m)
                    {
                        m.radial = c.radial;
                        m.inset = c.inset;
                        m.glowSize = c.glowSize;
                        m.glowIntensity = c.alpha;
                        std::copy(c.color.begin(), c.color.end(), m.glowColor);
                    },
                    nullptr};
        if (std::string(c.name) == "glow_circle_red_on_transparent")
            scene.check = [](const Picture&, const Picture& output, const MaskModel&)
            {
                // On row 23 the outline (radius 20 around (32, 24)) passes between the pixel centres
                // 11.5 and 12.5, each about half a pixel from it; the band reaches 3 pixels. Both
                // pixels are near full strength, in the glow's colour (red equals alpha,
                // premultiplied), and the band has faded to exactly 0 four pixels away on either side.
                for (const uint32_t x : {11u, 12u})
                {
                    EXPECT_GE(output.At(x, 23)[3], 230) << x;
                    EXPECT_EQ(output.At(x, 23)[0], output.At(x, 23)[3]) << x;
                    EXPECT_EQ(output.At(x, 23)[1], 0) << x;
                }
                EXPECT_LT(output.At(13, 23)[3], 200);
                EXPECT_EQ(output.At(8, 23)[3], 0);
                EXPECT_EQ(output.At(16, 23)[3], 0);
            };
        scenes.push_back(scene);
    }
}

// m becomes 1 - m: exact 0 and 1 swap and stay exact (tolerance 0 there), the ramp is dithered
// (+-1 code). The glow stays on the outline.
void AddInvertScenes(std::vector<Scene>& scenes)
{
    struct Case
    {
        const char* name;
        float feather, glowSize;
        bool radial;
    };
    const Case cases[] = {
        {"invert_neutral", 0, 0, false},
        {"invert_feather", 0.3f, 0, false},
        {"invert_radial_glow", 0.4f, 0.5f, true},
    };
    for (const Case& c : cases)
    {
        Scene scene{c.name,
                    Input::Opaque,
                    {{kFitToContent, 0},
                     {kInvert, 1},
                     {kShape, c.radial ? 1.0f : 0.0f},
                     {kFeather, c.feather},
                     {kCurve, 0},
                     {kGlowSize, c.glowSize}},
                    [c](MaskModel& m)
                    {
                        m.invert = true;
                        m.radial = c.radial;
                        m.radialFeather = c.feather;
                        SetAll(m, c.feather);
                        m.curve = 0;
                        m.glowSize = c.glowSize;
                    },
                    nullptr};
        if (std::string(c.name) == "invert_neutral")
            scene.check = [](const Picture&, const Picture& output, const MaskModel&)
            { EXPECT_EQ(CountDifferentPixels(output, Picture::Blank(kW, kH)), 0u) << "everything hidden"; };
        scenes.push_back(scene);
    }
}

std::vector<Scene> AllScenes()
{
    std::vector<Scene> scenes;
    AddNeutralScenes(scenes);
    AddFeatherScenes(scenes);
    AddRampScenes(scenes);
    AddFitToContentScenes(scenes);
    AddRadialScenes(scenes);
    AddGlowScenes(scenes);
    AddInvertScenes(scenes);
    return scenes;
}

class FrameScenes : public FramePictures, public testing::WithParamInterface<Scene>
{
};
} // namespace

TEST_P(FrameScenes, MatchThePredictedPicture)
{
    const Scene& scene = GetParam();
    const Picture input = MakePicture(scene.input);
    void* instance = Instantiate(kW, kH);
    for (const auto& [index, value] : scene.settings)
        EXPECT_TRUE(host->SetParameter(instance, index, value).Succeeded()) << "parameter " << index;
    const Picture output = Draw(instance, input);

    MaskModel model = MaskModel::WholePicture(kW, kH);
    if (scene.model)
    {
        scene.model(model);
        EXPECT_TRUE(PictureMatches(scene.name, output, PredictPicture(model, input)));
    }
    else
    {
        EXPECT_TRUE(PictureMatches(scene.name, output, ExpectedPicture::WithTolerance(input, 0)));
    }
    if (scene.check)
        scene.check(input, output, model);
    Deinstantiate(instance);
}

INSTANTIATE_TEST_SUITE_P(Scenes, FrameScenes, testing::ValuesIn(AllScenes()),
                         [](const testing::TestParamInfo<Scene>& info) { return info.param.name; });
// ---- end of the scenes ----------------------------------------------------------------------------

TEST_F(FramePictures, FitToContentOnAnEmptyInputIsTheSameAsOff)
{
    // Nothing counts as content (alpha 0, or at most code 5, which is below the 2 % threshold), so the
    // working rectangle is the whole picture: bit for bit the picture of "Fit To Content" off. A glow
    // makes the outline visible on the (nearly) transparent input, and the feather places it.
    Picture faint = Picture::Blank(kW, kH);
    for (uint32_t y = 0; y < kH; ++y)
        for (uint32_t x = 0; x < kW; ++x)
        {
            uint8_t* p = faint.At(x, y);
            p[0] = static_cast<uint8_t>(x % 6);
            p[1] = static_cast<uint8_t>(y % 6);
            p[2] = static_cast<uint8_t>((x + y) % 6);
            p[3] = 5;
        }
    MaskModel model = MaskModel::WholePicture(kW, kH);
    model.curve = 0;
    for (double& f : model.feather)
        f = 0.3;
    model.glowSize = 0.6;
    model.glowColor[0] = 0; // hue 0.5 at full saturation: cyan
    using Scene = std::pair<const char*, Picture>;
    for (const auto& [scene, input] :
         {Scene{"transparent", Picture::Blank(kW, kH)}, Scene{"alpha_code_5", faint}})
    {
        SCOPED_TRACE(scene);
        void* instance = Instantiate(kW, kH);
        SetParameters(
            *host, instance,
            {{kFeather, 0.3f}, {kCurve, 0}, {kGlowSize, 0.6f}, {kGlowColorHue, 0.5f}, {kGlowColorSat, 1}});
        SetParameters(*host, instance, {{kFitToContent, 1}});
        const Picture on = Draw(instance, input);
        SetParameters(*host, instance, {{kFitToContent, 0}});
        const Picture off = Draw(instance, input);
        EXPECT_EQ(CountDifferentPixels(on, off), 0u) << "fit on and off differ";
        EXPECT_TRUE(PictureMatches(std::string(scene) + "_fit_on", on, PredictPicture(model, input)));
        SavePicture(std::string(scene) + "_fit_off", off);
        Deinstantiate(instance);
    }
}

TEST_F(FramePictures, PaddedInputMapsOneToOne)
{
    // A 64 x 48 picture in the lower-left corner of a 100 x 60 texture (MaxUV 0.64, 0.8), sampled
    // with linear filtering as hosts do, with the padding painted opaque magenta: any padding that
    // shows, any stretch or half-pixel shift, and any measurement over the hardware size would appear.
    constexpr uint32_t kHwW = 100, kHwH = 60;
    const Picture picture = VariedPicture(kW, kH);
    Picture hardware = Picture::Blank(kHwW, kHwH);
    for (uint32_t y = 0; y < kHwH; ++y)
        for (uint32_t x = 0; x < kHwW; ++x)
        {
            uint8_t* p = hardware.At(x, y);
            if (x < kW && y < kH)
                std::copy(picture.At(x, y), picture.At(x, y) + 4, p);
            else
                p[0] = p[2] = p[3] = 255;
        }
    const InputTexture texture =
        InputTexture::Create(kHwW, kHwH, kHwW, kHwH, hardware.rgba.data(), TextureFilter::Linear);
    const ffgl::FFGLTextureStruct padded{kW, kH, kHwW, kHwH, texture.Handle()};

    MaskModel feathered = MaskModel::WholePicture(kW, kH);
    feathered.curve = 0;
    for (double& f : feathered.feather)
        f = 0.25;
    struct Case
    {
        const char* scene;
        float fitToContent, feather;
        ExpectedPicture expected; // exact copy, or +-1 code in the feather ramp
    };
    const Case cases[] = {
        {"neutral_fit_off", 0, 0, ExpectedPicture::WithTolerance(picture, 0)},
        {"neutral_fit_on", 1, 0, ExpectedPicture::WithTolerance(picture, 0)},
        {"feather_fit_on", 1, 0.25f, PredictPicture(feathered, picture)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        void* instance = Instantiate(kW, kH);
        SetParameters(*host, instance, {{kFitToContent, c.fitToContent}, {kFeather, c.feather}, {kCurve, 0}});
        EXPECT_TRUE(PictureMatches(c.scene, DrawFrame(*host, instance, padded, target), c.expected));
        Deinstantiate(instance);
    }
}

TEST_F(FramePictures, AnimateMovesTheWobbleOnlyWhenAboveZero)
{
    // The wobble's phase advances by 2 x "Animate" per second of real time between frames. Frames
    // 50 ms apart: with "Animate" 0 they are identical bit for bit, with 1 the outline has moved.
    using namespace std::chrono_literals;
    const Picture input = VariedPicture(kW, kH);
    void* instance = Instantiate(kW, kH);
    SetParameters(*host, instance, {{kFeather, 0.2f}, {kNoiseAmount, 1}, {kNoiseSize, 0.3f}, {kAnimate, 0}});
    const Picture still0 = Draw(instance, input);
    std::this_thread::sleep_for(50ms);
    const Picture still1 = Draw(instance, input);
    std::this_thread::sleep_for(50ms);
    const Picture still2 = Draw(instance, input);
    SavePicture("animate0_frame0", still0);
    SavePicture("animate0_frame2", still2);
    EXPECT_EQ(CountDifferentPixels(still0, still1), 0u);
    EXPECT_EQ(CountDifferentPixels(still0, still2), 0u);

    SetParameters(*host, instance, {{kAnimate, 1}});
    const Picture moving0 = Draw(instance, input);
    std::this_thread::sleep_for(50ms);
    const Picture moving1 = Draw(instance, input);
    std::this_thread::sleep_for(50ms);
    const Picture moving2 = Draw(instance, input);
    SavePicture("animate1_frame0", moving0);
    SavePicture("animate1_frame1", moving1);
    SavePicture("animate1_frame2", moving2);
    EXPECT_GT(CountDifferentPixels(moving0, moving1), 0u);
    EXPECT_GT(CountDifferentPixels(moving1, moving2), 0u);
}

TEST_F(FramePictures, EveryParameterShowsInThePicture)
{
    using namespace std::chrono_literals;
    using Settings = std::initializer_list<std::pair<ParamIndex, float>>;
    // Base scenes, each chosen so that the parameter under test has something to act on.
    const Settings plain = {};
    const Settings feathered = {{kFeather, 0.3f}};
    const Settings rounded = {{kFeather, 0.3f}, {kCornerRadius, 0.5f}};
    const Settings radial = {{kShape, 1}, {kFeather, 0.3f}};
    const Settings inset = {{kInset, 0.3f}};
    const Settings glow = {{kInset, 0.3f}, {kGlowSize, 0.5f}};
    const Settings redGlow = {{kInset, 0.3f}, {kGlowSize, 0.5f}, {kGlowColorSat, 1}};
    const Settings wobble = {{kFeather, 0.3f}, {kNoiseAmount, 0.5f}};
    struct Case
    {
        ParamIndex index;
        float value;
        Settings base;
        bool block; // on the block picture rather than the full one
    };
    const Case cases[] = {
        {kShape, 1, feathered, false},        {kFeather, 0.3f, plain, false},
        {kEdgeMode, 1, feathered, false},     {kCurve, 0, feathered, false},
        {kFitToContent, 0, feathered, true},  {kCornerRadius, 0.5f, feathered, false},
        {kCenterX, 0.3f, radial, false},      {kCenterY, 0.3f, radial, false},
        {kRadius, 0.3f, radial, false},       {kAspect, 150, radial, false},
        {kInset, 0.3f, feathered, false},     {kOffsetX, 30, feathered, false},
        {kOffsetY, -30, feathered, false},    {kRotation, 30, feathered, false},
        {kSkew, 20, feathered, false},        {kNoiseAmount, 0.5f, feathered, false},
        {kNoiseSize, 0.8f, wobble, false},    {kAnimate, 1, wobble, false},
        {kGlowSize, 0.5f, inset, false},      {kGlowColorHue, 0.5f, redGlow, false},
        {kGlowColorSat, 1, glow, false},      {kGlowColorBri, 0.3f, glow, false},
        {kGlowColorAlpha, 0.4f, glow, false}, {kSoftness, 0.1f, feathered, false},
        {kEdgeBias, 60, feathered, false},    {kInvert, 1, plain, false},
        {kTopLeft, 0, rounded, false},        {kTopRight, 0, rounded, false},
        {kBottomLeft, 0, rounded, false},     {kBottomRight, 0, rounded, false},
    };
    // The four group headings are labels in the host's list: their values are stored and never read,
    // so they have no picture to show. Every other parameter must be in the table.
    std::set<uint32_t> covered = {kRadialHeading, kMaskHeading, kEdgeFxHeading, kAdvancedHeading};
    const Picture full = VariedPicture(kW, kH);
    const Picture block = BlockPicture(kW, kH, 10, 8, 29, 31);
    for (const Case& c : cases)
    {
        const std::string scene = "param" + std::to_string(c.index);
        SCOPED_TRACE(scene);
        covered.insert(c.index);
        const Picture& input = c.block ? block : full;
        void* instance = Instantiate(kW, kH);
        SetParameters(*host, instance, c.base);
        const Picture before = Draw(instance, input);
        const Picture again = Draw(instance, input);
        ASSERT_EQ(CountDifferentPixels(before, again), 0u) << "the base scene itself is not stable";
        SetParameters(*host, instance, {{c.index, c.value}});
        if (c.index == kAnimate)
            std::this_thread::sleep_for(50ms); // the phase moves with real time only
        const Picture after = Draw(instance, input);
        SavePicture(scene + "_base", before);
        SavePicture(scene + "_changed", after);
        EXPECT_GT(CountDifferentPixels(before, after), 0u) << "no visible effect";
        Deinstantiate(instance);
    }
    EXPECT_EQ(covered.size(), static_cast<size_t>(kParamCount));
}
