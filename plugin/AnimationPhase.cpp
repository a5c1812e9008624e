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
    const double advanced = (step + step) * static_cast<double>(animate) + phase;
    // A NaN or infinite "Animate" would poison the phase for good (fmod keeps a NaN and turns an
    // infinity into one), so the wobble would stay broken after the host sent a sane value again.
    // Such a frame holds the phase, as a speed of 0 does.
    if (!std::isfinite(advanced))
        return phase;
    return std::fmod(advanced, 4096.0);
}
} // namespace lumivale
