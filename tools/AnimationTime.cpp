#include "AnimationTime.h"

#include <cmath>

namespace lumivale::tool
{
namespace
{
constexpr double kWrap = 4096.0;
}

double PhaseAt(double animate, double seconds)
{
    return std::fmod(2.0 * animate * seconds, kWrap);
}

float AnimateForStep(double currentPhase, double targetPhase)
{
    return static_cast<float>((targetPhase - currentPhase) / (kFullStepSeconds + kFullStepSeconds));
}

double PhaseAfterStep(double currentPhase, float animateSent)
{
    // Formed as the effect forms it, so the tool's idea of the phase follows the effect's bit for bit.
    return std::fmod((kFullStepSeconds + kFullStepSeconds) * static_cast<double>(animateSent) + currentPhase,
                     kWrap);
}
} // namespace lumivale::tool
