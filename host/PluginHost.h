// A typed face over plugMain: one function per protocol call, each building its input the way a host
// does and returning the plug-in's answer untouched (tests check FF_FAIL, counts, bit patterns).
// Instance-specific calls take the instance id as the host got it from InstantiateGL; passing null
// is allowed, to test how the plug-in refuses it.
#pragma once

#include "PlugValues.h"
#include "PluginLibrary.h"
#include "ffgl/FFGLProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace lumivale::host
{
// Answer of GET_RANGE (41). range stays {NaN, NaN} if the plug-in did not write it.
struct RangeReply
{
    PlugResult result;
    ffgl::RangeStruct range;
};

// Answer of the string-copy calls (50 group, 51 display name): the plug-in copies into a zeroed host
// buffer and writes no terminator.
struct StringReply
{
    PlugResult result;
    std::string text;
};

class PluginHost
{
public:
    static std::unique_ptr<PluginHost> Load(const std::string& path, std::string* error);
    explicit PluginHost(std::unique_ptr<PluginLibrary> library);

    PluginLibrary& Library() { return *library; }

    // Integer and float inputs with kDefaultInputHighBits in the upper half, as careless hosts leave it.
    ffgl::FFMixed UIntArgument(uint32_t value) const { return UIntInput(value); }
    ffgl::FFMixed FloatArgument(float value) const { return FloatInput(value); }

    // Any call, with any input: for codes without a typed function and for hosts' odd habits (the
    // group query with a bare index, initialise with an instance and a viewport).
    PlugResult Raw(uint32_t code, ffgl::FFMixed input, void* instance = nullptr);

    // Library level.
    PlugResult GetInfo();                              // 0 -> PointerTo<ffgl::PluginInfoStruct>()
    PlugResult GetExtendedInfo();                      // 13 -> PointerTo<ffgl::PluginExtendedInfoStruct>()
    PlugResult Initialise();                           // 34
    PlugResult Deinitialise(void* instance = nullptr); // 2; one host sends its instance id
    PlugResult GetPluginCaps(uint32_t capability);
    TextReply GetPluginShortName(); // 33, NUL-terminated

    // Parameter queries, answered from the prototype.
    PlugResult GetNumParameters();
    TextReply GetParameterName(uint32_t index);     // at most 16 bytes, as hosts read it
    PlugResult GetParameterDefault(uint32_t index); // Float()
    PlugResult GetParameterType(uint32_t index);
    PlugResult GetParameterUsage(uint32_t index);
    RangeReply GetRange(uint32_t index);
    StringReply GetParameterGroup(uint32_t index, uint32_t capacity = 64);

    // Parameter queries that may name an instance (null asks the prototype).
    PlugResult GetNumParameterElements(void* instance, uint32_t index);
    TextReply GetParameterElementName(void* instance, uint32_t index, uint32_t element);   // NUL-terminated
    PlugResult GetParameterElementValue(void* instance, uint32_t index, uint32_t element); // Float()
    PlugResult GetParameterVisibility(void* instance, uint32_t index);

    // Instance lifetime. InstantiateGL returns the instance id, or null when the plug-in refused
    // (null, or FF_FAIL in the low 32 bits of the pointer); the GL context must be current.
    void* InstantiateGL(const ffgl::FFGLViewportStruct* viewport);
    PlugResult DeinstantiateGL(void* instance);
    PlugResult Connect(void* instance);
    PlugResult Disconnect(void* instance);
    PlugResult Resize(void* instance, const ffgl::FFGLViewportStruct* viewport);

    // Per instance, per frame.
    PlugResult SetParameter(void* instance, uint32_t index, float value);
    PlugResult GetParameter(void* instance, uint32_t index);       // Float()
    TextReply GetParameterDisplay(void* instance, uint32_t index); // at most 16 bytes, may lack a NUL
    StringReply GetParameterDisplayName(void* instance, uint32_t index, uint32_t capacity = 64);
    PlugResult GetInputStatus(void* instance, uint32_t channel);
    PlugResult ProcessOpenGL(void* instance, ffgl::ProcessOpenGLStruct* frame);
    PlugResult SetTime(void* instance, double seconds);
    PlugResult SetBeatInfo(void* instance, float bpm, float barPhase);
    PlugResult SetHostInfo(void* instance, const char* name, const char* version);
    // The value travels as it is: one host sends integer 44100, another the bits of 44100.0f.
    PlugResult SetSampleRate(void* instance, uint32_t bits);

    // The two-step event protocol: a count query with null events, then a fetch of up to
    // min(count, capacity) entries into *events (resized to what the plug-in wrote). Returns the
    // fetch's result, or the count query's when that failed or there was nothing to fetch.
    PlugResult GetParameterEvents(void* instance, std::vector<ffgl::ParamEventStruct>* events,
                                  uint32_t capacity = UINT32_MAX);

private:
    TextReply Text(PlugResult result, size_t maxBytes) const;
    StringReply CopyString(uint32_t code, void* instance, uint32_t index, uint32_t capacity);

    std::unique_ptr<PluginLibrary> library;
};
} // namespace lumivale::host
