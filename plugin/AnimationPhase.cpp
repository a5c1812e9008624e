#include "AnimationPhase.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumivale
{
int64_t MonotonicNowNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

double AdvanceAnimationPhase(double phase, int64_t& lastFrameTimeNs, int64_t nowNs, float animate)
{
    const double dt = static_cast<double>(nowNs - lastFrameTimeNs) / 1e9;
    lastFrameTimeNs = nowNs;
    // Limited from above only: a long pause counts as 0.1 s, so the wobble never jumps.
    const double step = std::min(dt, 0.1);
    return std::fmod((step + step) * static_cast<double>(animate) + phase, 4096.0);
}
} // namespace lumivale
