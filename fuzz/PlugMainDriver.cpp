/*
 * Drives the plug-in's plugMain with a sequence of calls decoded from one fuzz input, aborting
 * through Broken when an answer breaks a host-visible rule. Run takes steps until the call cap or
 * the input runs out, then WindDown frees what is still live, deinitialises, and clears the arena.
 * Each Step picks a code, an instance and an input and makes the call, wrapping live frames in the
 * environment's BeforeFrame and AfterFrame. Inspect checks the answer and moves instances between
 * the live and stale lists. Process-wide counters feed the summary printed at exit.
 */
#include "PlugMainDriver.h"

#include "InputStructs.h"

#include "ffgl/FFGLExport.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ffgl;

// The plug-in's two exports, linked into this executable.
FFGL_EXPORT FFMixed FFGL_CALL plugMain(uint32_t functionCode, FFMixed inputValue, FFInstanceID instanceID);
FFGL_EXPORT void FFGL_CALL SetLogCallback(LogFunction callback);

namespace fuzz
{
namespace
{
// Totals over the whole process, read by PrintCounts from the atexit handler.
std::atomic<uint64_t> callCount{0};
std::atomic<uint64_t> frameCount{0};
std::atomic<uint64_t> inputCount{0};
// Replaced by ReportCountsAtExit; it prefixes every Broken message and the count line.
const char* targetName = "fuzz_plugmain";

volatile size_t sink; // keeps the reads of returned memory from being optimised away

constexpr uint64_t kFail = FF_FAIL; // FF_FAIL as a whole 64-bit answer (upper half zero)

uint64_t Bits(FFMixed value)
{
    // Compares the whole pointer-width word, so on a 64-bit build an FF_FAIL with a nonzero upper
    // half is not equal to kFail.
    return reinterpret_cast<uintptr_t>(value.PointerValue);
}

FFMixed Call(uint32_t code, FFMixed input, void* instance)
{
    // Calls from a Sequence go through here and are counted; CheckNoTextParameters calls plugMain
    // directly and is not counted.
    ++callCount;
    return plugMain(code, input, instance);
}

FFMixed Word(uint64_t bits)
{
    FFMixed value;
    // The bits travel in the pointer member so a 64-bit value reaches the plug-in whole.
    value.PointerValue = reinterpret_cast<void*>(static_cast<uintptr_t>(bits));
    return value;
}

void FFGL_CALL ReadLogLine(const char* line)
{
    // Reads each log line up to its NUL, so AddressSanitizer sees the whole line being read.
    if (line != nullptr)
        sink = std::strlen(line);
}

// Codes that need a live instance: with any other identifier they must answer FF_FAIL.
bool NeedsInstance(uint32_t code)
{
    switch (code)
    {
    case FF_GETPARAMETERDISPLAY:
    case FF_SETPARAMETER:
    case FF_GETPARAMETER:
    case FF_GETINPUTSTATUS:
    case FF_PROCESSOPENGL:
    case FF_DEINSTANTIATEGL:
    case FF_SETTIME:
    case FF_CONNECT:
    case FF_DISCONNECT:
    case FF_RESIZE:
    case FF_SET_PARAMETER_ELEMENT_VALUE:
    case FF_SET_BEATINFO:
    case FF_SET_HOSTINFO:
    case FF_SET_SAMPLERATE:
    case FF_GET_PARAMETER_EVENTS:
    case FF_ENABLE_PLUGIN_CAP:
    case FF_GET_PARAM_DISPLAY_NAME:
        return true;
    default:
        return false;
    }
}

bool Contains(const std::vector<void*>& list, void* value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

void Remove(std::vector<void*>& list, void* value)
{
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

void ReadString(const void* text)
{
    // The length goes to sink only so the read through the returned pointer is kept.
    if (text != nullptr)
        sink = std::strlen(static_cast<const char*>(text));
}

class Sequence
{
public:
    Sequence(const uint8_t* data, size_t size, FrameEnvironment& env) : in(data, size), env(env) {}

    void Run()
    {
        // Stops at kMaxCallsPerInput calls or when the input is used up; WindDown runs either way.
        for (size_t n = 0; n < kMaxCallsPerInput && in.remaining_bytes() > 0; ++n)
            Step();
        WindDown();
    }

private:
    void Step()
    {
        const uint8_t codeByte = Choice(in);
        // Byte 0xFF swaps the log callback instead of calling plugMain, half the time installing
        // ReadLogLine and half clearing it.
        if (codeByte == 0xFF)
        {
            SetLogCallback(Choice(in) % 2 == 0 ? &ReadLogLine : nullptr);
            return;
        }
        // 0..60 as is, 61..250 folded onto 0..60, 251..254: any 32-bit code.
        const uint32_t code = codeByte <= 60   ? codeByte
                              : codeByte < 251 ? codeByte % 61
                                               : Payload<uint32_t>(in);
        void* instance = PickInstance();
        bool isStruct = false;
        // isStruct reports a real struct pointer, which is what makes an FF_INSTANTIATEGL count
        // toward its cap.
        const FFMixed input = MakeInput(code, isStruct);

        // The costly calls are capped; a skipped one still used up its input bytes.
        if (code == FF_INSTANTIATEGL && isStruct && instantiations++ >= kMaxInstantiationsPerInput)
            return;
        // Only a call that can draw (context present, instance live) counts as a frame; other
        // FF_PROCESSOPENGL calls go through uncapped.
        const bool frame = code == FF_PROCESSOPENGL && env.HasContext() && Contains(live, instance);
        // The post-increment compares before counting, so exactly kMaxFramesPerInput frames run;
        // instantiations are capped the same way.
        if (frame && frames++ >= kMaxFramesPerInput)
            return;

        if (frame)
            env.BeforeFrame(in);
        const FFMixed result = Call(code, input, instance);
        if (frame)
        {
            // The environment sees the result code before Inspect runs.
            env.AfterFrame(static_cast<FFResult>(Bits(result)));
            if (Bits(result) == FF_SUCCESS)
                ++frameCount;
        }
        Inspect(code, instance, result);
    }

    // null, a live instance, a de-instantiated one, or something that never was an instance.
    void* PickInstance()
    {
        const uint8_t choice = Choice(in);
        switch (choice % 8)
        {
        case 0:
            return nullptr;
        case 1:
        case 2:
        case 3:
            // Three eighths of picks aim at a live instance, falling back to null when none
            // exists.
            return live.empty() ? nullptr : live[Choice(in) % live.size()];
        case 4:
            if (!stale.empty())
                return stale[Choice(in) % stale.size()];
            // With no stale instance yet, a fixed made-up address is used instead.
            return reinterpret_cast<void*>(uintptr_t{0x1234});
        case 5:
        {
            static constexpr uintptr_t kMadeUp[] = {0x1234, 1, 0xFFFF, 0x10000, 0xFFFFFFFF, ~uintptr_t{0}};
            return reinterpret_cast<void*>(kMadeUp[Choice(in) % 6]);
        }
        case 6:
            // Inside a live instance, but not its address.
            if (!live.empty())
                return static_cast<char*>(live[Choice(in) % live.size()]) + 8;
            // With nothing live, a fresh 16-byte arena block gives an address the plug-in never
            // returned.
            return arena.Allocate(16);
        default:
            // Either the data provider's own address or a fresh arena block: real memory the
            // plug-in never handed out.
            return Choice(in) % 2 == 0 ? static_cast<void*>(&in) : static_cast<void*>(arena.Allocate(64));
        }
    }

    FFMixed MakeInput(uint32_t code, bool& isStruct)
    {
        const std::optional<StructKind> expected = ExpectedStruct(code);
        const uint8_t choice = Choice(in);
        // For a struct code, choice % 8 of 0 or 1 sends a plain number instead, masked below.
        if (expected && choice % 8 >= 2)
        {
            // Mostly the struct the code takes; one time in six a struct of another layout.
            const StructKind layout = choice % 8 == 7 ? AnyStruct(in) : *expected;
            isStruct = true;
            return Word(reinterpret_cast<uintptr_t>(MakeStruct(*expected, layout, in, arena, env)));
        }
        uint64_t bits = 0;
        // Cases 2 to 5 and the default are reached only by codes without a struct, since the
        // branch above takes those values for struct codes.
        switch (choice % 8)
        {
        case 0:
            bits = Choice(in) % 64;
            break;
        case 1:
            bits = InterestingWord(in);
            break;
        case 2:
            bits = Payload<uint32_t>(in);
            break;
        case 3:
            bits = Payload<uint64_t>(in); // hosts that leave the upper half dirty
            break;
        case 4:
        case 5:
            bits = FloatBits(in);
            break;
        default:
        {
            // A pointer where a plain value belongs: its low half is read as a number.
            const StructKind layout = AnyStruct(in);
            isStruct = true;
            // The random layout serves as both expected and layout, since this code expects no
            // struct.
            return Word(reinterpret_cast<uintptr_t>(MakeStruct(layout, layout, in, arena, env)));
        }
        }
        // A code that takes a pointer only ever gets a real one or a value in the first page, which
        // the plug-in reads as "no struct" (a host sending a bare index there).
        if (expected)
            bits &= 0xFFFF;
        // For a struct code, the mask has turned 0x10000 into 0 and 0xFFFFFFFF into 0xFFFF before
        // the word is sent.
        return Word(bits);
    }

    void Inspect(uint32_t code, void* instance, FFMixed result)
    {
        const uint64_t bits = Bits(result);
        const bool isLive = Contains(live, instance);
        // Stale, made-up, interior and null instances must all answer exactly kFail.
        if (NeedsInstance(code) && !isLive && bits != kFail)
            Broken("a call that needs an instance succeeded without a live one");

        switch (code)
        {
        case FF_INSTANTIATEGL:
            // Both 0 and kFail mean no instance was made; any other answer is recorded as live.
            if (bits != 0 && bits != kFail)
            {
                if (!env.HasContext())
                    Broken("FF_INSTANTIATEGL succeeded without a GL context");
                if (Contains(live, result.PointerValue))
                    Broken("FF_INSTANTIATEGL returned an instance that is already live");
                live.push_back(result.PointerValue);
                Remove(stale, result.PointerValue); // the allocator may reuse a freed address
            }
            break;
        case FF_DEINSTANTIATEGL:
            // Only a live instance moves to stale; for any other instance only the rule above is
            // checked.
            if (isLive)
            {
                if (bits != FF_SUCCESS)
                    Broken("FF_DEINSTANTIATEGL of a live instance failed");
                Remove(live, instance);
                stale.push_back(instance);
            }
            break;
        case FF_GETPARAMETERDISPLAY:
            if (bits != 0 && bits != kFail)
            {
                // Hosts copy at most 16 characters and a terminator.
                const auto* text = static_cast<const char*>(result.PointerValue);
                size_t length = 0;
                // The scan stops at 17 bytes, so an answer of 17 non-NUL characters is reported
                // rather than read further.
                while (length < 17 && text[length] != '\0')
                    ++length;
                if (length == 17)
                    Broken("FF_GETPARAMETERDISPLAY text not terminated within 17 bytes");
                sink = length;
            }
            break;
        case FF_GETINFO:
            if (bits != kFail && bits != 0)
            {
                PluginInfoStruct info;
                // Copying the whole struct makes AddressSanitizer check that all of it is
                // readable.
                std::memcpy(&info, result.PointerValue, sizeof info);
                sink = info.APIMajorVersion + info.PluginType;
            }
            break;
        case FF_GETEXTENDEDINFO:
            if (bits != kFail && bits != 0)
            {
                PluginExtendedInfoStruct info;
                std::memcpy(&info, result.PointerValue, sizeof info);
                ReadString(info.Description);
                ReadString(info.About);
                if (info.FreeFrameExtendedDataBlock != nullptr)
                {
                    const auto* block = static_cast<const uint8_t*>(info.FreeFrameExtendedDataBlock);
                    size_t sum = 0;
                    // The data block is read up to its declared size, capped at 2^20 bytes to
                    // bound the time a huge size costs.
                    for (uint32_t i = 0; i < info.FreeFrameExtendedDataSize && i < (1u << 20); ++i)
                        sum += block[i];
                    sink = sum;
                }
            }
            break;
        case FF_GETPARAMETERNAME:
        case FF_GET_PARAMETER_ELEMENT_NAME:
        case FF_GET_PLUGIN_SHORT_NAME:
        case FF_GET_FILE_PARAMETER_EXTENSION:
            // Only kFail is skipped; a null answer is handled by ReadString.
            if (bits != kFail)
                ReadString(result.PointerValue);
            break;
        default:
            break;
        }
    }

    void WindDown()
    {
        // Every instance still live must de-instantiate cleanly, so none carries over into the
        // next input.
        for (void* instance : live)
            if (Bits(Call(FF_DEINSTANTIATEGL, Word(0), instance)) != FF_SUCCESS)
                Broken("FF_DEINSTANTIATEGL of a live instance failed at the end of the input");
        live.clear();
        Call(FF_DEINITIALISE, Word(0), nullptr);
        SetLogCallback(nullptr);
        env.EndInput();
        // Cleared last, after every call that could still reach its buffers.
        arena.Clear();
    }

    FuzzedDataProvider in;
    FrameEnvironment& env;
    Arena arena;
    std::vector<void*> live;
    std::vector<void*> stale;
    // Per-input counts compared against kMaxInstantiationsPerInput and kMaxFramesPerInput.
    int instantiations = 0;
    int frames = 0;
};

void PrintCounts()
{
    std::fprintf(stderr, "%s: %llu plugMain calls, %llu frames drawn, %llu inputs\n", targetName,
                 static_cast<unsigned long long>(callCount.load()),
                 static_cast<unsigned long long>(frameCount.load()),
                 static_cast<unsigned long long>(inputCount.load()));
}
} // namespace

void RunInput(const uint8_t* data, size_t size, FrameEnvironment& env)
{
    ++inputCount;
    // A fresh Sequence per input starts with empty live and stale lists and zeroed caps.
    Sequence(data, size, env).Run();
}

void ReportCountsAtExit(const char* target)
{
    targetName = target;
    // Registered once so the totals print when the fuzzer process ends.
    std::atexit(PrintCounts);
}

void Broken(const char* what)
{
    std::fprintf(stderr, "%s: invariant broken: %s\n", targetName, what);
    // Flushed before abort so the message reaches the log.
    std::fflush(stderr);
    std::abort();
}

void CheckNoTextParameters()
{
    // Runs before any input through plugMain directly; a count equal to FF_FAIL stops start-up.
    const uint32_t count = static_cast<uint32_t>(Bits(plugMain(FF_GETNUMPARAMETERS, Word(0), nullptr)));
    if (count == FF_FAIL)
        Broken("FF_GETNUMPARAMETERS failed at start-up");
    for (uint32_t i = 0; i < count; ++i)
    {
        const auto type = static_cast<uint32_t>(Bits(plugMain(FF_GETPARAMETERTYPE, Word(i), nullptr)));
        // Fill leaves the upper half of a parameter value random, which is harmless only when no
        // parameter is text or file.
        if (type == FF_TYPE_TEXT || type == FF_TYPE_FILE)
            Broken("a text or file parameter exists: the driver must hand its values real strings");
    }
    // Deinitialises so the first input starts from the same state WindDown leaves for every later
    // one.
    plugMain(FF_DEINITIALISE, Word(0), nullptr);
}
} // namespace fuzz
