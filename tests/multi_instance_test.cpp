// Several instances at once, the way a VJ host runs one effect on many layers: each keeps its own
// parameter values and its own animation, whatever the others are set to or drawn in between, and
// instances made on two different GL contexts each draw correctly on their own context.
#include "FrameScene.h"
#include "PluginFixture.h"

#include <array>
#include <chrono>
#include <optional>
#include <random>
#include <string>
#include <thread>

using namespace lumivale;
using namespace lumivale::host;
using namespace lumivale::test;

namespace
{
constexpr uint32_t kW = 64, kH = 48;

using Settings = std::vector<std::pair<ParamIndex, float>>;

// Clearly different looks, so a value that leaked from one instance into another shows in the picture.
const std::array<Settings, 6> kLooks = {{
    {{kFeather, 0.3f}},
    {{kShape, 1.0f}, {kRadius, 0.35f}, {kFeather, 0.4f}},
    {{kFeather, 0.2f}, {kInvert, 1.0f}},
    {{kFeather, 0.1f}, {kGlowSize, 0.5f}, {kGlowColorSat, 1.0f}},
    {{kFeather, 0.25f}, {kEdgeMode, 1.0f}, {kRotation, 30.0f}},
    {{kCornerRadius, 0.8f}, {kInset, 0.2f}, {kFitToContent, 0.0f}},
}};

void Apply(PluginHost& host, void* instance, const Settings& settings)
{
    for (const auto& [index, value] : settings)
        ASSERT_TRUE(host.SetParameter(instance, index, value).Succeeded()) << "parameter " << index;
}

class MultiInstance : public PluginFixture
{
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        input = VariedPicture(kW, kH, false);
    }

    // The picture one instance with these settings draws when it is the only one.
    Picture DrawAlone(const Settings& settings, const InputTexture& texture, const RenderTarget& target)
    {
        void* lone = Instantiate(kW, kH);
        Apply(*host, lone, settings);
        Picture picture = DrawFrame(*host, lone, texture.Struct(), target);
        Deinstantiate(lone);
        return picture;
    }

    Picture input;
};

TEST_F(MultiInstance, InterleavedInstancesKeepTheirOwnValuesAndPictures)
{
    const InputTexture texture = MakeInput(input);
    const RenderTarget target = RenderTarget::Create(kW, kH);
    std::vector<Picture> alone;
    for (const Settings& look : kLooks)
        alone.push_back(DrawAlone(look, texture, target));
    for (size_t i = 1; i < alone.size(); ++i)
        ASSERT_GT(CountDifferentPixels(alone[0], alone[i]), 0u) << "look " << i << " does not show";

    // All six live at once. Each is first set to every other look, then to its own, and frames of
    // the instances are drawn in a shuffled order between the parameter changes.
    std::vector<void*> live;
    for (size_t i = 0; i < kLooks.size(); ++i)
        live.push_back(Instantiate(kW, kH));
    std::mt19937 random(8);
    for (size_t round = 0; round < kLooks.size(); ++round)
    {
        for (size_t i = 0; i < live.size(); ++i)
            Apply(*host, live[i], kLooks[(i + round) % kLooks.size()]);
        std::vector<size_t> order(live.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = i;
        std::shuffle(order.begin(), order.end(), random);
        for (size_t i : order)
            DrawFrame(*host, live[i], texture.Struct(), target);
    }
    // Back to defaults first, so that each instance's own look is exactly its settings.
    for (size_t i = 0; i < live.size(); ++i)
    {
        for (uint32_t index = 0; index < kParamCount; ++index)
            ASSERT_TRUE(
                host->SetParameter(live[i], index, GetParamDescriptor(index).defaultValue).Succeeded());
        Apply(*host, live[i], kLooks[i]);
    }

    std::vector<size_t> order = {3, 0, 5, 1, 4, 2, 0, 3};
    for (size_t i : order)
    {
        const Picture drawn = DrawFrame(*host, live[i], texture.Struct(), target);
        EXPECT_EQ(CountDifferentPixels(drawn, alone[i]), 0u) << "instance " << i << " drew another look";
        for (const auto& [index, value] : kLooks[i])
            EXPECT_EQ(host->GetParameter(live[i], index).Float(), value)
                << "instance " << i << " parameter " << index;
    }
}

TEST_F(MultiInstance, EachInstanceAnimatesOnItsOwn)
{
    const InputTexture texture = MakeInput(input);
    const RenderTarget target = RenderTarget::Create(kW, kH);
    void* still = Instantiate(kW, kH);
    void* moving = Instantiate(kW, kH);
    const Settings wobble = {{kFeather, 0.2f}, {kNoiseAmount, 1.0f}, {kNoiseSize, 0.5f}};
    Apply(*host, still, wobble);
    Apply(*host, moving, wobble);
    Apply(*host, moving, {{kAnimate, 1.0f}});

    const Picture stillFirst = DrawFrame(*host, still, texture.Struct(), target);
    Picture movingLast = DrawFrame(*host, moving, texture.Struct(), target);
    size_t movingChanges = 0;
    for (int frame = 0; frame < 5; ++frame)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        const Picture movingNow = DrawFrame(*host, moving, texture.Struct(), target);
        movingChanges += CountDifferentPixels(movingNow, movingLast) > 0 ? 1 : 0;
        movingLast = movingNow;
        // The still instance's phase does not move, however much time passes or the other draws.
        EXPECT_EQ(CountDifferentPixels(DrawFrame(*host, still, texture.Struct(), target), stillFirst), 0u)
            << "frame " << frame;
    }
    EXPECT_EQ(movingChanges, 5u) << "the animated instance should move on every frame";
}

// A host may keep one GL context per output window and make instances on each. Every instance uses
// only the objects of its own context, so interleaved frames on the two contexts both come out right.
TEST_F(MultiInstance, InstancesOnTwoContextsEachDrawOnTheirOwn)
{
    const Settings look = kLooks[3];
    Picture expected;
    {
        const InputTexture texture = MakeInput(input);
        const RenderTarget target = RenderTarget::Create(kW, kH);
        expected = DrawAlone(look, texture, target);
    }

    std::string error;
    std::unique_ptr<GlContext> second = GlContext::Create(&error);
    ASSERT_NE(second, nullptr) << "no second context: " << error;
    // Made on the second context (current now); its GL objects exist only there.
    std::optional<InputTexture> secondTexture = MakeInput(input);
    std::optional<RenderTarget> secondTarget = RenderTarget::Create(kW, kH);
    void* onSecond = Instantiate(kW, kH);
    Apply(*host, onSecond, look);

    ASSERT_TRUE(Context().MakeCurrent());
    const InputTexture firstTexture = MakeInput(input);
    const RenderTarget firstTarget = RenderTarget::Create(kW, kH);
    void* onFirst = Instantiate(kW, kH);
    Apply(*host, onFirst, look);

    for (int frame = 0; frame < 3; ++frame)
    {
        ASSERT_TRUE(second->MakeCurrent());
        EXPECT_EQ(CountDifferentPixels(DrawFrame(*host, onSecond, secondTexture->Struct(), *secondTarget),
                                       expected),
                  0u)
            << "second context, frame " << frame;
        ASSERT_TRUE(Context().MakeCurrent());
        EXPECT_EQ(
            CountDifferentPixels(DrawFrame(*host, onFirst, firstTexture.Struct(), firstTarget), expected), 0u)
            << "first context, frame " << frame;
    }

    // Each instance is released on its own context, then that context goes.
    Deinstantiate(onFirst);
    ASSERT_TRUE(second->MakeCurrent());
    Deinstantiate(onSecond);
    secondTarget.reset();
    secondTexture.reset();
    second.reset();
    ASSERT_TRUE(Context().MakeCurrent());
}
} // namespace
