// Encoding and decoding of the 8-byte FFMixed values exchanged with plugMain.
#include "PlugValues.h"

#include <cstring>

namespace lumivale::host
{
namespace
{
ffgl::FFMixed FromBits(uint64_t bits)
{
    ffgl::FFMixed mixed;
    std::memcpy(&mixed, &bits, sizeof(mixed));
    return mixed;
}

uint64_t PointerBits(const void* pointer)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &pointer, sizeof(pointer));
    return bits;
}
} // namespace

ffgl::FFMixed UIntInput(uint32_t value, uint32_t highBits)
{
    return FromBits(static_cast<uint64_t>(highBits) << 32 | value);
}

ffgl::FFMixed FloatInput(float value, uint32_t highBits)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return UIntInput(bits, highBits);
}

ffgl::FFMixed PointerInput(const void* pointer)
{
    ffgl::FFMixed mixed;
    mixed.PointerValue = const_cast<void*>(pointer); // FFMixed has no const member; plug-ins only read
    return mixed;
}

bool IsNullOrFailPointer(const void* pointer)
{
    // Only the low half is compared: a plug-in that wrote FF_FAIL into UIntValue alone leaves the
    // upper half undefined, and that value must not be dereferenced either.
    const uint64_t bits = PointerBits(pointer);
    return bits == 0 || static_cast<uint32_t>(bits) == ffgl::FF_FAIL;
}

std::string CopyText(const char* chars, size_t maxBytes)
{
    if (IsNullOrFailPointer(chars))
        return std::string();
    size_t length = 0;
    while (length < maxBytes && chars[length] != '\0')
        ++length;
    return std::string(chars, length);
}

PlugResult::PlugResult() : raw(FromBits(0)) {}

uint64_t PlugResult::Bits() const
{
    uint64_t bits = 0;
    std::memcpy(&bits, &raw, sizeof(bits));
    return bits;
}

uint32_t PlugResult::UInt() const
{
    // UIntValue occupies the first four bytes of the union.
    uint32_t low = 0;
    std::memcpy(&low, &raw, sizeof(low));
    return low;
}

float PlugResult::Float() const
{
    const uint32_t low = UInt();
    float value = 0.0f;
    std::memcpy(&value, &low, sizeof(value));
    return value;
}
} // namespace lumivale::host
