#include "ParamValues.h"

#include <cmath>

namespace lumivale
{
int32_t OptionIndex(ParamIndex index, float value)
{
    const uint32_t count = OptionCount(index);
    const int32_t last = count > 0 ? static_cast<int32_t>(count - 1) : 0;
    // Bounded before rounding: lround of a value outside long's range is unspecified (and long is
    // 32 bits on Windows). The comparisons let NaN fall through to 0.
    if (value >= static_cast<float>(last))
        return last;
    if (!(value > 0.0f))
        return 0;
    return static_cast<int32_t>(std::lround(value));
}
} // namespace lumivale
