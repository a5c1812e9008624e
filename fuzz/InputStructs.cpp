/*
 * Turns fuzz bytes into the values and structs that plugMain receives. One decision byte from
 * Choice either picks an entry from a fixed table or sends the code to read raw Payload bytes.
 * MakeStruct allocates a block in the Arena and fills it with raw bytes. Fill then overwrites the
 * numeric fields of one layout. MakePointersHonest sets each pointer field it handles to null or
 * to an arena buffer sized by the struct's own count fields. All of an input's buffers live in the
 * Arena until Clear.
 */
#include "InputStructs.h"

#include <algorithm>
#include <cstring>

using namespace ffgl;

namespace fuzz
{
namespace
{
// Indexes by choice modulo the table length, so every byte value lands on an entry: with 16
// entries, choice 17 picks index 1.
template <typename T, size_t N> T Pick(const T (&table)[N], uint8_t choice)
{
    return table[choice % N];
}

// Sixteen words. InterestingWord uses only choices below 192, which is exactly 12 rounds of 16, so
// each entry is equally likely.
constexpr uint32_t kInterestingWords[] = {0,          1,          2,          33,      34,         35,
                                          64,         0xFF,       0xFFFF,     0x10000, 0x7FFFFFFF, 0x80000000,
                                          0xFFFFFFFE, 0xFFFFFFFF, 1000000000, 16384};

// Twenty-five patterns that FloatBits hands over as float bits. Its 128 table choices are 25 × 5 +
// 3, so the first three entries get six chances and the rest five.
constexpr uint32_t kFloatBits[] = {
    0x7FC00000,                                     // quiet NaN
    0xFFC00000,                                     // negative quiet NaN
    0x7F800001,                                     // signalling NaN
    0x7F800000,                                     // +inf
    0xFF800000,                                     // -inf
    0x80000000,                                     // -0
    0x00000001,                                     // smallest denormal
    0x007FFFFF,                                     // largest denormal
    0x7F7FFFFF,                                     // FLT_MAX
    0xFF7FFFFF,                                     // -FLT_MAX
    0x00000000, 0x3F800000, 0xBF800000, 0x3F000000, // 0, 1, -1, 0.5
    0x3EFFFFFF, 0x3F000001,                         // either side of 0.5 (switch threshold)
    0x40000000, 0x40400000, 0x40C00000,             // 2, 3, 6 (option counts)
    0x42C80000, 0xC2C80000, 0x43340000,             // 100, -100, 180
    0x4F000000, 0xCF000000, 0x5F000000,             // 2^31, -2^31, 2^63
};

// Ten sizes for VisibleSize's case 5, which picks with a full byte. Since 256 = 25 × 10 + 6, the
// first six entries come up once more than the last four.
constexpr uint32_t kHugeSizes[] = {1000000000, 0x7FFFFFFF, 0x7FFFFE01, 0x7FFFFF00, 0x80000000,
                                   0xFFFFFFFF, 16384,      16385,      65536,      8192};

// Raw double bit patterns for the Time struct. Fill picks one of these ten when its choice byte is
// below 128 and reads eight raw bytes otherwise.
constexpr uint64_t kTimeBits[] = {
    0x0000000000000000, 0x8000000000000000, 0x3FF0000000000000, 0xBFF0000000000000,
    0x7FF8000000000000, 0x7FF0000000000000, 0xFFF0000000000000, 0x7FEFFFFFFFFFFFFF,
    0x0000000000000001, 0x41D0000000000000, // 2^30 seconds
};

template <typename T> T* At(uint8_t* block, size_t offset)
{
    // Views the bytes at offset as a T with no alignment or bounds handling; callers pass offsetof
    // values of the struct laid out in block.
    return reinterpret_cast<T*>(block + offset);
}

// Sets the pointer fields of `kind` (and the size fields they depend on) honestly.
void MakePointersHonest(StructKind kind, uint8_t* block, FuzzedDataProvider& in, Arena& arena,
                        FrameEnvironment& env)
{
    switch (kind)
    {
    case StructKind::ProcessOpenGL:
    {
        auto* frame = reinterpret_cast<ProcessOpenGLStruct*>(block);
        // One byte decides the shape: mode % 8 == 0 leaves a null array, otherwise there are 1 +
        // mode % 3 entries, so mode 5 gives three entries.
        const uint8_t mode = Choice(in);
        if (mode % 8 == 0)
        {
            frame->inputTextures = nullptr; // the count stays whatever it was
            return;
        }
        const uint32_t entries = 1 + mode % 3;
        // Arena buffers start zeroed, so the entries skipped below stay null pointers.
        auto* array = reinterpret_cast<FFGLTextureStruct**>(arena.Allocate(entries * sizeof(void*)));
        for (uint32_t i = 0; i < entries; ++i)
        {
            if (Choice(in) % 8 == 0)
                continue; // a null entry
            auto* texture = reinterpret_cast<FFGLTextureStruct*>(arena.Allocate(sizeof(FFGLTextureStruct)));
            *texture = env.Texture(in);
            array[i] = texture;
        }
        frame->inputTextures = array;
        const uint8_t count = Choice(in);
        // The count never exceeds the entries allocated. With entries 2, count 8 (8 % 4 == 0)
        // gives 8 % 3 = 2, and count 9 gives 1 + 9 % 2 = 2; zero textures is possible only on the
        // first path.
        frame->numInputTextures = count % 4 == 0 ? count % (entries + 1) : 1 + count % entries;
        return;
    }
    case StructKind::HostInfo:
    {
        auto* info = reinterpret_cast<SetHostinfoStruct*>(block);
        // Each string is null when its byte is a multiple of 4, otherwise a fresh NUL-terminated
        // arena string.
        info->name = Choice(in) % 4 == 0 ? nullptr : arena.String(in);
        info->version = Choice(in) % 4 == 0 ? nullptr : arena.String(in);
        return;
    }
    case StructKind::Thumbnail:
    {
        auto* thumbnail = reinterpret_cast<GetThumbnailStruct*>(block);
        if (Choice(in) % 2 == 0)
        {
            thumbnail->rgbaPixelBuffer = nullptr;
            return;
        }
        // Sides of 0..8 keep the buffer within 8 × 8 × 4 = 256 bytes, and the buffer matches width
        // × height × 4 exactly, so a write past the announced size leaves the allocation.
        thumbnail->width = Choice(in) % 9;
        thumbnail->height = Choice(in) % 9;
        thumbnail->rgbaPixelBuffer = arena.Allocate(size_t{thumbnail->width} * thumbnail->height * 4);
        return;
    }
    case StructKind::ParamEvents:
    {
        auto* query = reinterpret_cast<GetParamEventsStruct*>(block);
        const uint8_t mode = Choice(in);
        if (mode % 3 == 0)
        {
            query->events = nullptr; // the counting step; numEvents stays random
            return;
        }
        // Up to 40 events, filled with raw bytes. numEvents is kept at or below capacity, so
        // capacity 0 always gives a count of 0.
        const uint32_t capacity = Choice(in) % 41;
        query->events =
            reinterpret_cast<ParamEventStruct*>(arena.Allocate(capacity * sizeof(ParamEventStruct)));
        // If the input runs short, the rest of the array keeps the zeros Allocate wrote.
        in.ConsumeData(query->events, capacity * sizeof(ParamEventStruct));
        query->numEvents = Choice(in) % (capacity + 1);
        return;
    }
    case StructKind::GetString:
    {
        auto* request = reinterpret_cast<GetStringStruct*>(block);
        if (Choice(in) % 4 == 0)
        {
            request->stringBuffer.address = nullptr;
            return;
        }
        const uint32_t capacity = Choice(in) % 65;
        request->stringBuffer.address = reinterpret_cast<char*>(arena.Allocate(capacity));
        // maxToWrite stays within 0..capacity, the size promise for this struct; the buffer itself
        // stays zeroed rather than fuzzer-written.
        request->stringBuffer.maxToWrite = Choice(in) % (capacity + 1);
        return;
    }
    case StructKind::Legacy:
        // Video info is four sizes; the frame-copy struct holds two pointers from offset 8.
        std::memset(block + 8, 0, 16);
        return;
    default:
        return; // no pointer fields
    }
}

// Fills the numeric fields of `kind` with values worth trying, then its pointer fields honestly.
void Fill(StructKind kind, uint8_t* block, FuzzedDataProvider& in, Arena& arena, FrameEnvironment& env)
{
    switch (kind)
    {
    case StructKind::Viewport:
    {
        auto* viewport = reinterpret_cast<FFGLViewportStruct*>(block);
        // Half the time the origin is zeroed; otherwise x and y keep their random bytes.
        if (Choice(in) % 2 == 0)
            viewport->x = viewport->y = 0;
        viewport->width = VisibleSize(in);
        viewport->height = VisibleSize(in);
        break;
    }
    case StructKind::ProcessOpenGL:
        *At<uint32_t>(block, offsetof(ProcessOpenGLStruct, HostFBO)) = env.HostFbo(in);
        break;
    case StructKind::SetParameter:
    {
        auto* request = reinterpret_cast<SetParameterStruct*>(block);
        request->ParameterNumber = ParameterIndex(in);
        // The upper half stays random: only a text parameter's value is a pointer, and this
        // plug-in has none (checked when the fuzzer starts).
        request->NewParameterValue.UIntValue = FloatBits(in);
        break;
    }
    case StructKind::IndexPair:
    {
        auto* request = reinterpret_cast<GetParameterElementNameStruct*>(block);
        request->ParameterNumber = ParameterIndex(in);
        // Half the time a small element index 0..7, otherwise an interesting word; the inner
        // Choice consumes a second byte.
        request->ElementNumber = Choice(in) % 2 == 0 ? Choice(in) % 8 : InterestingWord(in);
        break;
    }
    case StructKind::SetElementValue:
    {
        auto* request = reinterpret_cast<SetParameterElementValueStruct*>(block);
        request->ParameterNumber = ParameterIndex(in);
        request->ElementNumber = Choice(in) % 2 == 0 ? Choice(in) % 8 : InterestingWord(in);
        request->NewParameterValue.UIntValue = FloatBits(in);
        break;
    }
    case StructKind::BeatInfo:
    {
        // The braced list is evaluated left to right, so the first FloatBits call fills the first
        // word; the block is written as two consecutive 32-bit patterns without naming fields.
        const uint32_t bits[2] = {FloatBits(in), FloatBits(in)};
        std::memcpy(block, bits, sizeof bits);
        break;
    }
    case StructKind::GetRange:
        reinterpret_cast<GetRangeStruct*>(block)->parameterNumber = ParameterIndex(in);
        break;
    case StructKind::ParamEvents:
        // This count survives only when MakePointersHonest leaves events null; otherwise it is
        // replaced by one within the array's capacity.
        reinterpret_cast<GetParamEventsStruct*>(block)->numEvents = InterestingWord(in);
        break;
    case StructKind::GetString:
    {
        auto* request = reinterpret_cast<GetStringStruct*>(block);
        request->parameterNumber = ParameterIndex(in);
        // Like numEvents, this maxToWrite survives only when the buffer address ends up null.
        request->stringBuffer.maxToWrite = InterestingWord(in);
        break;
    }
    case StructKind::Time:
    {
        const uint8_t choice = Choice(in);
        // Below 128 picks a fixed pattern, otherwise eight raw bytes from the front in memory
        // order.
        const uint64_t bits = choice < 128 ? Pick(kTimeBits, choice) : Payload<uint64_t>(in);
        std::memcpy(block, &bits, sizeof bits);
        break;
    }
    default:
        break; // random bytes are as good as anything
    }
    // Runs after the numeric fields so every pointer and its count end up consistent, even where a
    // step above wrote a count.
    MakePointersHonest(kind, block, in, arena, env);
}

// Byte size of each layout, used both to size the block and to bound how many raw bytes fill it.
// Legacy and anything unknown take 24 bytes, covering the zeroed pointers at offsets 8..23.
size_t StructSize(StructKind kind)
{
    switch (kind)
    {
    case StructKind::Viewport:
        return sizeof(FFGLViewportStruct);
    case StructKind::ProcessOpenGL:
        return sizeof(ProcessOpenGLStruct);
    case StructKind::SetParameter:
        return sizeof(SetParameterStruct);
    case StructKind::IndexPair:
        return sizeof(GetParameterElementNameStruct);
    case StructKind::SetElementValue:
        return sizeof(SetParameterElementValueStruct);
    case StructKind::BeatInfo:
        return sizeof(SetBeatinfoStruct);
    case StructKind::HostInfo:
        return sizeof(SetHostinfoStruct);
    case StructKind::GetRange:
        return sizeof(GetRangeStruct);
    case StructKind::Thumbnail:
        return sizeof(GetThumbnailStruct);
    case StructKind::ParamEvents:
        return sizeof(GetParamEventsStruct);
    case StructKind::GetString:
        return sizeof(GetStringStruct);
    case StructKind::Time:
        return sizeof(double);
    case StructKind::Legacy:
    default:
        return 24;
    }
}
} // namespace

uint8_t Choice(FuzzedDataProvider& in)
{
    // FuzzedDataProvider takes integrals from the end of the input, so decisions do not eat
    // payload bytes. Once the input is exhausted it returns 0, steering every chooser to its first
    // case.
    return in.ConsumeIntegral<uint8_t>();
}

uint32_t InterestingWord(FuzzedDataProvider& in)
{
    const uint8_t choice = Choice(in);
    // Bytes 0..191 choose a table entry; 192..255 read four raw bytes from the front.
    return choice < 192 ? Pick(kInterestingWords, choice) : Payload<uint32_t>(in);
}

uint32_t FloatBits(FuzzedDataProvider& in)
{
    const uint8_t choice = Choice(in);
    // Half the bytes choose a table pattern, the other half four raw bytes.
    return choice < 128 ? Pick(kFloatBits, choice) : Payload<uint32_t>(in);
}

uint32_t ParameterIndex(FuzzedDataProvider& in)
{
    const uint8_t choice = Choice(in);
    // 192 choices over 40 indices is 40 × 4 + 32, so indices 0..31 come up five times and 32..39
    // four times.
    if (choice < 192)
        return choice % 40; // 34 parameters, and a few past the end
    return InterestingWord(in);
}

uint32_t VisibleSize(FuzzedDataProvider& in)
{
    const uint8_t choice = Choice(in);
    // Three eighths of bytes give 1..64, and one eighth each gives 1..300, 0, a huge table size,
    // any 32-bit value, or 1.
    switch (choice % 8)
    {
    case 0:
    case 1:
    case 2:
        return 1 + Choice(in) % 64;
    case 3:
        return 1 + Payload<uint16_t>(in) % 300;
    case 4:
        return 0;
    case 5:
        return Pick(kHugeSizes, Choice(in));
    case 6:
        return Payload<uint32_t>(in);
    default:
        return 1;
    }
}

uint32_t HardwareSize(FuzzedDataProvider& in, uint32_t visible)
{
    const uint8_t choice = Choice(in);
    switch (choice % 8)
    {
    case 0:
    case 1:
        return visible;
    case 2:
        return visible + Choice(in); // may wrap past 2^32: a host bug like any other
    case 3:
        return visible - 1 - Choice(in) % 4; // smaller than the picture
    case 4:
    {
        // The smallest power of two at or above visible, stopping at 2^31: visible 300 gives 512,
        // visible 0 or 1 gives 1, and anything above 2^31 gives 2^31.
        uint32_t power = 1;
        while (power < visible && power < 0x80000000u)
            power <<= 1;
        return power;
    }
    case 5:
        return Payload<uint32_t>(in);
    case 6:
        return 0;
    default:
        return visible / 2;
    }
}

uint8_t* Arena::Allocate(size_t bytes)
{
    // new[] with () zero-fills the buffer. Ownership stays in blocks until Clear, so pointers
    // handed out stay valid for every call of the input.
    blocks.emplace_back(new uint8_t[bytes]());
    return blocks.back().get();
}

char* Arena::String(FuzzedDataProvider& in)
{
    // A quarter of strings are long, a multiple of 4 up to 255 × 4 = 1020 bytes; the rest are
    // 0..23 bytes. The one extra byte allocated stays zero as the terminator.
    const size_t length = Choice(in) % 4 == 0 ? Choice(in) * size_t{4} : Choice(in) % 24;
    char* text = reinterpret_cast<char*>(Allocate(length + 1));
    in.ConsumeData(text, length); // embedded NULs only shorten it
    return text;
}

std::optional<StructKind> ExpectedStruct(uint32_t code)
{
    // Codes that take a plain value or nothing give nullopt, and MakeInput then sends a number.
    // The four FFGL 1.x codes share the Legacy layout.
    switch (code)
    {
    case FF_INITIALISE:
    case FF_PROCESSFRAME:
    case FF_INSTANTIATE:
    case FF_PROCESSFRAMECOPY:
        return StructKind::Legacy;
    case FF_SETPARAMETER:
        return StructKind::SetParameter;
    case FF_PROCESSOPENGL:
        return StructKind::ProcessOpenGL;
    case FF_INSTANTIATEGL:
    case FF_RESIZE:
        return StructKind::Viewport;
    case FF_SETTIME:
        return StructKind::Time;
    case FF_GET_PARAMETER_ELEMENT_NAME:
    case FF_GET_PARAMETER_ELEMENT_VALUE:
    case FF_GET_FILE_PARAMETER_EXTENSION:
    case FF_GET_SEPARATOR_ELEMENT_INDEX:
        return StructKind::IndexPair;
    case FF_SET_PARAMETER_ELEMENT_VALUE:
        return StructKind::SetElementValue;
    case FF_SET_BEATINFO:
        return StructKind::BeatInfo;
    case FF_SET_HOSTINFO:
        return StructKind::HostInfo;
    case FF_GET_RANGE:
        return StructKind::GetRange;
    case FF_GET_THUMBNAIL:
        return StructKind::Thumbnail;
    case FF_GET_PARAMETER_EVENTS:
        return StructKind::ParamEvents;
    case FF_GET_PARAM_GROUP:
    case FF_GET_PARAM_DISPLAY_NAME:
        return StructKind::GetString;
    default:
        return std::nullopt;
    }
}

StructKind AnyStruct(FuzzedDataProvider& in)
{
    // Count equals the 13 real layouts, so the modulo never yields Count itself: byte 14 gives 14
    // % 13 = 1, ProcessOpenGL.
    return static_cast<StructKind>(Choice(in) % static_cast<uint8_t>(StructKind::Count));
}

void* MakeStruct(StructKind expected, StructKind layout, FuzzedDataProvider& in, Arena& arena,
                 FrameEnvironment& env)
{
    // Sized for the larger layout so both passes write inside it: expected Time (8 bytes) with
    // layout Legacy gives 24.
    uint8_t* block = arena.Allocate(std::max(StructSize(expected), StructSize(layout)));
    // Only the layout's size is filled with raw bytes; any extra bytes for a larger expected
    // struct stay zero until MakePointersHonest sets them.
    in.ConsumeData(block, StructSize(layout)); // random contents first
    Fill(layout, block, in, arena, env);
    // This second pass may overwrite numbers written for layout, but leaves the fields the plug-in
    // reads as expected's pointers null or honest.
    if (layout != expected)
        MakePointersHonest(expected, block, in, arena, env);
    return block;
}
} // namespace fuzz
