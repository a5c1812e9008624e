// Decoding fuzz input into plugMain arguments. Decisions (which code, which instance, which kind of
// value) are single bytes taken from the end of the input; values (float bits, raw 64-bit words,
// struct contents) are raw bytes taken from the front, in memory order. A dictionary token therefore
// lands as the exact bytes of a value.
//
// Every pointer handed to the plug-in is honest about its memory: a pointer field is null or points
// to a real buffer at least as large as the struct's own size fields say. Everything else is random.
#pragma once

#include "FrameEnvironment.h"

#include "ffgl/FFGLProtocol.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace fuzz
{
uint8_t Choice(FuzzedDataProvider& in);

template <typename T> T Payload(FuzzedDataProvider& in)
{
    T value{};
    in.ConsumeData(&value, sizeof value);
    return value;
}

uint32_t InterestingWord(FuzzedDataProvider& in); // 0, 0xFFFFFFFF, 0x7FFFFFFF, 0x10000, ...
uint32_t FloatBits(FuzzedDataProvider& in);       // NaN, infinities, -0, denormals, huge, or any
uint32_t ParameterIndex(FuzzedDataProvider& in);  // mostly around the real range, sometimes any
uint32_t VisibleSize(FuzzedDataProvider& in);     // 1..300 mostly; 0, 2^31 - 1, 1e9, any
uint32_t HardwareSize(FuzzedDataProvider& in, uint32_t visible); // equal, larger, smaller, 0, any

// The buffers of one input. Each has exactly the size asked for, so AddressSanitizer sees any read
// or write past it; all live until the end of the input.
class Arena
{
public:
    uint8_t* Allocate(size_t bytes);      // zero-filled
    char* String(FuzzedDataProvider& in); // random bytes, NUL-terminated
    void Clear() { blocks.clear(); }

private:
    std::vector<std::unique_ptr<uint8_t[]>> blocks;
};

// Layouts of the structs that travel through plugMain's input.
enum class StructKind : uint8_t
{
    Viewport,        // FFGLViewportStruct
    ProcessOpenGL,   // ProcessOpenGLStruct + texture array + FFGLTextureStructs
    SetParameter,    // SetParameterStruct
    IndexPair,       // GetParameterElementNameStruct, file extension, separator index
    SetElementValue, // SetParameterElementValueStruct
    BeatInfo,        // SetBeatinfoStruct
    HostInfo,        // SetHostinfoStruct + two strings
    GetRange,        // GetRangeStruct
    Thumbnail,       // GetThumbnailStruct + pixel buffer
    ParamEvents,     // GetParamEventsStruct + event array
    GetString,       // GetStringStruct + string buffer
    Time,            // double
    Legacy,          // FFGL 1.x video info / frame copy: sizes only, pointer fields null
    Count,
};

// The struct a function code takes by pointer, if any.
std::optional<StructKind> ExpectedStruct(uint32_t code);

// A struct laid out and filled as `layout`, whose pointer fields are then made honest for `expected`
// too, so a host that sends the wrong struct still never hands over a wild pointer. The block is
// large enough for either.
void* MakeStruct(StructKind expected, StructKind layout, FuzzedDataProvider& in, Arena& arena,
                 FrameEnvironment& env);
StructKind AnyStruct(FuzzedDataProvider& in);
} // namespace fuzz
