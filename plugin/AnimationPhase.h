// The animation phase of the edge wobble, advanced once per drawn frame from a monotonic clock.
#pragma once

#include <cstdint>

namespace lumivale
{
// Nanoseconds of a monotonic clock: changing the system time never moves the animation.
int64_t MonotonicNowNs();

// Advances phase by the time since lastFrameTimeNs (limited to 0.1 s from above) at twice the
// "Animate" speed, wrapped into (-4096, 4096), and stores nowNs as the new lastFrameTimeNs. A NaN or
// infinite speed holds the phase.
double AdvanceAnimationPhase(double phase, int64_t& lastFrameTimeNs, int64_t nowNs, float animate);
} // namespace lumivale
