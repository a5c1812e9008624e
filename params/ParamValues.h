// The 34 values of one instance, each in its parameter's own units and stored as the host sent it,
// and the rule that reads an option list's value as an element index.
#pragma once

#include "ParamTable.h"

#include <array>
#include <cstdint>

namespace lumivale
{
using ParamValues = std::array<float, kParamCount>;

// Every parameter at its default, in index order: what a new instance starts from.
constexpr ParamValues DefaultParamValues()
{
    ParamValues values{};
    for (uint32_t i = 0; i < kParamCount; ++i)
        values[i] = kParamTable[i].defaultValue;
    return values;
}

// The value of option list `index` as an element index: rounded half away from zero, then bounded to
// the list's elements. Values beyond what lround can hold (huge, infinite) are bounded like any other,
// so a host's 1e20 picks the last element on every platform; NaN picks the first.
int32_t OptionIndex(ParamIndex index, float value);
} // namespace lumivale
