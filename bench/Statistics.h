// Order statistics of timing samples: medians and quartiles, robust against the outliers a shared
// machine produces.
#pragma once

#include <algorithm>
#include <vector>

namespace lumivale::bench
{
// The q-quantile (0..1) by linear interpolation between order statistics; 0 for no samples.
inline double Quantile(std::vector<double> samples, double q)
{
    if (samples.empty())
        return 0.0;
    std::sort(samples.begin(), samples.end());
    const double position = q * static_cast<double>(samples.size() - 1);
    const auto below = static_cast<size_t>(position);
    const size_t above = std::min(below + 1, samples.size() - 1);
    const double weight = position - static_cast<double>(below);
    return samples[below] * (1.0 - weight) + samples[above] * weight;
}

inline double Median(const std::vector<double>& samples)
{
    return Quantile(samples, 0.5);
}
} // namespace lumivale::bench
