// Each typed call builds its input struct on the stack (it only has to outlive the call) and hands
// the plug-in's answer back as it came.
#include "PluginHost.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace lumivale::host
{
namespace
{
// Structs the host sends start out with every byte, padding included, set to a pattern: a plug-in
// must read the named fields only, as real hosts leave the rest undefined.
template <typename T> T Scribbled()
{
    T value;
    std::memset(static_cast<void*>(&value), 0xA5, sizeof(value));
    return value;
}

// A parameter name is 16 bytes, without a NUL when full; display texts follow the same rule.
constexpr size_t kFixedTextBytes = 16;
constexpr size_t kUnbounded = std::numeric_limits<size_t>::max();
} // namespace

std::unique_ptr<PluginHost> PluginHost::Load(const std::string& path, std::string* error)
{
    std::unique_ptr<PluginLibrary> library = PluginLibrary::Load(path, error);
    if (library == nullptr)
        return nullptr;
    return std::make_unique<PluginHost>(std::move(library));
}

PluginHost::PluginHost(std::unique_ptr<PluginLibrary> library) : library(std::move(library)) {}

PlugResult PluginHost::Raw(uint32_t code, ffgl::FFMixed input, void* instance)
{
    return PlugResult(library->Call(code, input, instance));
}

TextReply PluginHost::Text(PlugResult result, size_t maxBytes) const
{
    TextReply reply;
    reply.result = result;
    if (!IsNullOrFailPointer(result.Pointer()))
    {
        reply.chars = static_cast<const char*>(result.Pointer());
        reply.text = CopyText(reply.chars, maxBytes);
    }
    return reply;
}

PlugResult PluginHost::GetInfo()
{
    return Raw(ffgl::FF_GETINFO, UIntArgument(0));
}

PlugResult PluginHost::GetExtendedInfo()
{
    return Raw(ffgl::FF_GETEXTENDEDINFO, UIntArgument(0));
}

PlugResult PluginHost::Initialise()
{
    return Raw(ffgl::FF_INITIALISE_V2, UIntArgument(0));
}

PlugResult PluginHost::Deinitialise(void* instance)
{
    return Raw(ffgl::FF_DEINITIALISE, UIntArgument(0), instance);
}

PlugResult PluginHost::GetPluginCaps(uint32_t capability)
{
    return Raw(ffgl::FF_GETPLUGINCAPS, UIntArgument(capability));
}

TextReply PluginHost::GetPluginShortName()
{
    return Text(Raw(ffgl::FF_GET_PLUGIN_SHORT_NAME, UIntArgument(0)), kUnbounded);
}

PlugResult PluginHost::GetNumParameters()
{
    return Raw(ffgl::FF_GETNUMPARAMETERS, UIntArgument(0));
}

TextReply PluginHost::GetParameterName(uint32_t index)
{
    return Text(Raw(ffgl::FF_GETPARAMETERNAME, UIntArgument(index)), kFixedTextBytes);
}

PlugResult PluginHost::GetParameterDefault(uint32_t index)
{
    return Raw(ffgl::FF_GETPARAMETERDEFAULT, UIntArgument(index));
}

PlugResult PluginHost::GetParameterType(uint32_t index)
{
    return Raw(ffgl::FF_GETPARAMETERTYPE, UIntArgument(index));
}

PlugResult PluginHost::GetParameterUsage(uint32_t index)
{
    return Raw(ffgl::FF_GET_PARAMETER_USAGE, UIntArgument(index));
}

RangeReply PluginHost::GetRange(uint32_t index)
{
    auto query = Scribbled<ffgl::GetRangeStruct>();
    query.parameterNumber = index;
    query.range.min = std::numeric_limits<float>::quiet_NaN();
    query.range.max = std::numeric_limits<float>::quiet_NaN();
    RangeReply reply;
    reply.result = Raw(ffgl::FF_GET_RANGE, PointerInput(&query));
    reply.range = query.range;
    return reply;
}

StringReply PluginHost::CopyString(uint32_t code, void* instance, uint32_t index, uint32_t capacity)
{
    // The plug-in writes no terminator, so the buffer is zeroed and one byte longer than offered.
    std::vector<char> buffer(static_cast<size_t>(capacity) + 1, '\0');
    auto query = Scribbled<ffgl::GetStringStruct>();
    query.parameterNumber = index;
    query.stringBuffer.address = buffer.data();
    query.stringBuffer.maxToWrite = capacity;
    StringReply reply;
    reply.result = Raw(code, PointerInput(&query), instance);
    reply.text = buffer.data();
    return reply;
}

StringReply PluginHost::GetParameterGroup(uint32_t index, uint32_t capacity)
{
    return CopyString(ffgl::FF_GET_PARAM_GROUP, nullptr, index, capacity);
}

PlugResult PluginHost::GetNumParameterElements(void* instance, uint32_t index)
{
    return Raw(ffgl::FF_GET_NUM_PARAMETER_ELEMENTS, UIntArgument(index), instance);
}

TextReply PluginHost::GetParameterElementName(void* instance, uint32_t index, uint32_t element)
{
    auto query = Scribbled<ffgl::GetParameterElementNameStruct>();
    query.ParameterNumber = index;
    query.ElementNumber = element;
    return Text(Raw(ffgl::FF_GET_PARAMETER_ELEMENT_NAME, PointerInput(&query), instance), kUnbounded);
}

PlugResult PluginHost::GetParameterElementValue(void* instance, uint32_t index, uint32_t element)
{
    auto query = Scribbled<ffgl::GetParameterElementValueStruct>();
    query.ParameterNumber = index;
    query.ElementNumber = element;
    return Raw(ffgl::FF_GET_PARAMETER_ELEMENT_VALUE, PointerInput(&query), instance);
}

PlugResult PluginHost::GetParameterVisibility(void* instance, uint32_t index)
{
    return Raw(ffgl::FF_GET_PARAMETER_VISIBILITY, UIntArgument(index), instance);
}

void* PluginHost::InstantiateGL(const ffgl::FFGLViewportStruct* viewport)
{
    const PlugResult result = Raw(ffgl::FF_INSTANTIATEGL, PointerInput(viewport));
    return IsNullOrFailPointer(result.Pointer()) ? nullptr : result.Pointer();
}

PlugResult PluginHost::DeinstantiateGL(void* instance)
{
    return Raw(ffgl::FF_DEINSTANTIATEGL, UIntArgument(0), instance);
}

PlugResult PluginHost::Connect(void* instance)
{
    return Raw(ffgl::FF_CONNECT, UIntArgument(0), instance);
}

PlugResult PluginHost::Disconnect(void* instance)
{
    return Raw(ffgl::FF_DISCONNECT, UIntArgument(0), instance);
}

PlugResult PluginHost::Resize(void* instance, const ffgl::FFGLViewportStruct* viewport)
{
    return Raw(ffgl::FF_RESIZE, PointerInput(viewport), instance);
}

PlugResult PluginHost::SetParameter(void* instance, uint32_t index, float value)
{
    auto update = Scribbled<ffgl::SetParameterStruct>();
    update.ParameterNumber = index;
    update.NewParameterValue = FloatArgument(value);
    return Raw(ffgl::FF_SETPARAMETER, PointerInput(&update), instance);
}

PlugResult PluginHost::GetParameter(void* instance, uint32_t index)
{
    return Raw(ffgl::FF_GETPARAMETER, UIntArgument(index), instance);
}

TextReply PluginHost::GetParameterDisplay(void* instance, uint32_t index)
{
    return Text(Raw(ffgl::FF_GETPARAMETERDISPLAY, UIntArgument(index), instance), kFixedTextBytes);
}

StringReply PluginHost::GetParameterDisplayName(void* instance, uint32_t index, uint32_t capacity)
{
    return CopyString(ffgl::FF_GET_PARAM_DISPLAY_NAME, instance, index, capacity);
}

PlugResult PluginHost::GetInputStatus(void* instance, uint32_t channel)
{
    return Raw(ffgl::FF_GETINPUTSTATUS, UIntArgument(channel), instance);
}

PlugResult PluginHost::ProcessOpenGL(void* instance, ffgl::ProcessOpenGLStruct* frame)
{
    return Raw(ffgl::FF_PROCESSOPENGL, PointerInput(frame), instance);
}

PlugResult PluginHost::SetTime(void* instance, double seconds)
{
    return Raw(ffgl::FF_SETTIME, PointerInput(&seconds), instance);
}

PlugResult PluginHost::SetBeatInfo(void* instance, float bpm, float barPhase)
{
    auto beat = Scribbled<ffgl::SetBeatinfoStruct>();
    beat.bpm = bpm;
    beat.barPhase = barPhase;
    return Raw(ffgl::FF_SET_BEATINFO, PointerInput(&beat), instance);
}

PlugResult PluginHost::SetHostInfo(void* instance, const char* name, const char* version)
{
    auto info = Scribbled<ffgl::SetHostinfoStruct>();
    info.name = name;
    info.version = version;
    return Raw(ffgl::FF_SET_HOSTINFO, PointerInput(&info), instance);
}

PlugResult PluginHost::SetSampleRate(void* instance, uint32_t bits)
{
    return Raw(ffgl::FF_SET_SAMPLERATE, UIntArgument(bits), instance);
}

PlugResult PluginHost::GetParameterEvents(void* instance, std::vector<ffgl::ParamEventStruct>* events,
                                          uint32_t capacity)
{
    events->clear();
    auto query = Scribbled<ffgl::GetParamEventsStruct>();
    query.numEvents = 0;
    query.events = nullptr;
    const PlugResult countResult = Raw(ffgl::FF_GET_PARAMETER_EVENTS, PointerInput(&query), instance);
    const uint32_t wanted = std::min(query.numEvents, capacity);
    if (!countResult.Succeeded() || wanted == 0)
        return countResult;

    // Entries start scribbled so that anything the plug-in failed to write shows.
    std::vector<ffgl::ParamEventStruct> buffer(wanted, Scribbled<ffgl::ParamEventStruct>());
    query.numEvents = wanted;
    query.events = buffer.data();
    const PlugResult fetchResult = Raw(ffgl::FF_GET_PARAMETER_EVENTS, PointerInput(&query), instance);
    if (fetchResult.Succeeded())
    {
        buffer.resize(std::min(query.numEvents, wanted));
        *events = std::move(buffer);
    }
    return fetchResult;
}
} // namespace lumivale::host
