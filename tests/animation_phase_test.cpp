// The wobble's phase step: time since the last drawn frame, limited from above, wrapped at 4096.
#include "plugin/AnimationPhase.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lumivale;

namespace
{
constexpr int64_t kSecond = 1'000'000'000;
}

TEST(AnimationPhase, AdvancesByTwiceTheSpeedPerSecond)
{
    int64_t last = 0;
    double phase = 0.0;
    for (int frame = 1; frame <= 50; ++frame)
        phase = AdvanceAnimationPhase(phase, last, frame * kSecond / 50, 1.0f); // steady 0.02 s
    EXPECT_NEAR(phase, 50 * 0.04, 1e-9);
    EXPECT_EQ(last, kSecond);
}

TEST(AnimationPhase, ZeroSpeedHoldsThePhase)
{
    int64_t last = 0;
    EXPECT_EQ(AdvanceAnimationPhase(12.5, last, 3 * kSecond / 100, 0.0f), 12.5);
    EXPECT_EQ(AdvanceAnimationPhase(12.5, last, 7 * kSecond, 0.0f), 12.5);
}

TEST(AnimationPhase, ALongPauseCountsAsATenthOfASecond)
{
    int64_t last = 5 * kSecond;
    EXPECT_NEAR(AdvanceAnimationPhase(1.0, last, 9 * kSecond, 0.5f), 1.0 + 0.2 * 0.5, 1e-12);
    EXPECT_EQ(last, 9 * kSecond);
}

TEST(AnimationPhase, AClockThatStepsBackMovesThePhaseBack)
{
    int64_t last = kSecond;
    EXPECT_NEAR(AdvanceAnimationPhase(1.0, last, kSecond - kSecond / 20, 1.0f), 1.0 - 0.1, 1e-12);
}

TEST(AnimationPhase, WrapsAt4096KeepingTheSignOfTheDividend)
{
    int64_t last = 0;
    EXPECT_NEAR(AdvanceAnimationPhase(4095.95, last, kSecond / 10, 1.0f), 4095.95 + 0.2 - 4096.0, 1e-9);
    last = kSecond;
    EXPECT_NEAR(AdvanceAnimationPhase(-4095.95, last, kSecond - kSecond / 10, 1.0f), -4095.95 - 0.2 + 4096.0,
                1e-9);
}

TEST(AnimationPhase, ANonFiniteSpeedHoldsThePhaseAndLaterFramesMoveOn)
{
    for (float speed : {NAN, INFINITY, -INFINITY})
    {
        int64_t last = 0;
        EXPECT_EQ(AdvanceAnimationPhase(3.25, last, kSecond / 20, speed), 3.25) << speed;
        EXPECT_EQ(last, kSecond / 20) << "the clock reading is taken all the same";
        EXPECT_NEAR(AdvanceAnimationPhase(3.25, last, kSecond / 10, 1.0f), 3.35, 1e-12) << speed;
    }
}

TEST(AnimationPhase, MonotonicClockNeverGoesBack)
{
    const int64_t first = MonotonicNowNs();
    EXPECT_LE(first, MonotonicNowNs());
}
