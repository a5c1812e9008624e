// How values cross plugMain in the host: inputs built the way careless real hosts build them, and
// results kept exactly as the plug-in gave them, with readers for each way of looking at them.
#pragma once

#include "ffgl/FFGLProtocol.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace lumivale::host
{
// Real hosts set only the low 32 bits of an integer or float input and leave the upper half
// undefined; the headless host fills it with this pattern so that a plug-in reading all 8 bytes fails.
constexpr uint32_t kDefaultInputHighBits = 0xDEADBEEFu;

// An integer input: value in the low 32 bits, highBits above it.
ffgl::FFMixed UIntInput(uint32_t value, uint32_t highBits = kDefaultInputHighBits);
// A float input: its IEEE-754 bits (bit-copied, never converted) in the low 32 bits, highBits above.
ffgl::FFMixed FloatInput(float value, uint32_t highBits = kDefaultInputHighBits);
// A pointer input: all 8 bytes are the pointer.
ffgl::FFMixed PointerInput(const void* pointer);

// True for the pointer values plug-ins use to say "failed" in place of a pointer: null, and any value
// whose low 32 bits are FF_FAIL (0x00000000FFFFFFFF, all ones from older Windows builds, or FF_FAIL
// written into UIntValue alone over an undefined upper half).
bool IsNullOrFailPointer(const void* pointer);

// Copies chars up to the first NUL or maxBytes, whichever comes first (16-byte texts such as
// parameter names and display values carry no NUL when full). Empty for IsNullOrFailPointer().
std::string CopyText(const char* chars, size_t maxBytes);

// A plugMain result as the plug-in returned it.
class PlugResult
{
public:
    PlugResult();
    explicit PlugResult(ffgl::FFMixed raw) : raw(raw) {}

    ffgl::FFMixed Raw() const { return raw; }
    // All 8 bytes; integer and float results may leave the upper half undefined, so tests of the
    // value itself read UInt() or Float().
    uint64_t Bits() const;

    // The low 32 bits: result codes, counts, types, booleans.
    uint32_t UInt() const;
    // The low 32 bits bit-cast to float (FF_FAIL reads as a NaN).
    float Float() const;
    // All 8 bytes as a pointer.
    void* Pointer() const { return raw.PointerValue; }

    bool Succeeded() const { return UInt() == ffgl::FF_SUCCESS; }
    bool Failed() const { return UInt() == ffgl::FF_FAIL; }

    // The pointer as T, or null when it is null or the FF_FAIL pattern.
    template <typename T> const T* PointerTo() const
    {
        return IsNullOrFailPointer(raw.PointerValue) ? nullptr : static_cast<const T*>(raw.PointerValue);
    }

private:
    ffgl::FFMixed raw;
};

// A result that points at text (names, display values, element names).
struct TextReply
{
    PlugResult result;
    const char* chars = nullptr; // the returned pointer, or null when IsNullOrFailPointer
    std::string text;            // copy of chars, bounded as the call's text rule says
};
} // namespace lumivale::host
