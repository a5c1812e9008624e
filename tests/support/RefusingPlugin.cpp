// A small FFGL 2.x effect of its own kind, for the preview's tests: three parameters (a slider with a
// range, an option list, a hue and saturation pair) that a host can read, and an instance that can
// never start, as a plug-in that finds the host's context unfit answers.
#include "ffgl/FFGLProtocol.h"

#include <cstring>

using namespace ffgl;

namespace
{
struct Param
{
    const char* name;
    uint32_t type;
    float defaultValue, min, max;
};
const Param kParams[] = {
    {"Level", FF_TYPE_STANDARD, 0.25f, -2.0f, 2.0f},
    {"Mode", FF_TYPE_OPTION, 1.0f, 0.0f, 1.0f},
    {"Tint", FF_TYPE_HUE, 0.5f, 0.0f, 1.0f},
    {"Tint_Sat", FF_TYPE_SATURATION, 0.75f, 0.0f, 1.0f},
};
constexpr uint32_t kCount = sizeof(kParams) / sizeof(kParams[0]);
const char* const kModeLabels[] = {"Soft", "Hard"};

PluginInfoStruct info{
    2, 1, {'R', 'F', 'S', 'E'}, {'R', 'e', 'f', 'u', 's', 'e', 's', ' ', 'G', 'L'}, FF_EFFECT};

FFMixed UInt(uint32_t value)
{
    FFMixed mixed{};
    mixed.UIntValue = value;
    return mixed;
}

FFMixed Float(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return UInt(bits);
}

FFMixed Pointer(const void* pointer)
{
    FFMixed mixed{};
    mixed.PointerValue = const_cast<void*>(pointer);
    return mixed;
}
} // namespace

extern "C" __attribute__((visibility("default"))) FFMixed plugMain(uint32_t code, FFMixed input, FFInstanceID)
{
    const uint32_t index = input.UIntValue;
    switch (code)
    {
    case FF_GETINFO:
        return Pointer(&info);
    case FF_INITIALISE_V2:
    case FF_DEINITIALISE:
        return UInt(FF_SUCCESS);
    case FF_GETNUMPARAMETERS:
        return UInt(kCount);
    case FF_GETPARAMETERNAME:
        return index < kCount ? Pointer(kParams[index].name) : Pointer(nullptr);
    case FF_GETPARAMETERDEFAULT:
        return index < kCount ? Float(kParams[index].defaultValue) : UInt(FF_FAIL);
    case FF_GETPARAMETERTYPE:
        return index < kCount ? UInt(kParams[index].type) : UInt(FF_FAIL);
    case FF_GET_PARAMETER_VISIBILITY:
        return index < kCount ? UInt(FF_TRUE) : UInt(FF_FAIL);
    case FF_GET_NUM_PARAMETER_ELEMENTS:
        return index == 1 ? UInt(2) : index < kCount ? UInt(0) : UInt(FF_FAIL);
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    {
        const auto* which = static_cast<const GetParameterElementNameStruct*>(input.PointerValue);
        if (which == nullptr || which->ParameterNumber != 1 || which->ElementNumber > 1)
            return code == FF_GET_PARAMETER_ELEMENT_NAME ? Pointer(nullptr) : UInt(FF_FAIL);
        return code == FF_GET_PARAMETER_ELEMENT_NAME ? Pointer(kModeLabels[which->ElementNumber])
                                                     : Float(static_cast<float>(which->ElementNumber));
    }
    case FF_GET_RANGE:
    {
        auto* range = static_cast<GetRangeStruct*>(input.PointerValue);
        if (range == nullptr || range->parameterNumber >= kCount)
            return UInt(FF_FAIL);
        range->range = {kParams[range->parameterNumber].min, kParams[range->parameterNumber].max};
        return UInt(FF_SUCCESS);
    }
    case FF_INSTANTIATEGL:
    default:
        return UInt(FF_FAIL);
    }
}
