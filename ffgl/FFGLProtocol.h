// FFGL 2.x binary interface: function codes, result values, type codes and the structs that cross
// plugMain, with their 64-bit layouts. Shared by the plug-in side and by hosts (our headless host
// includes only this header), so it depends on nothing but <cstdint>.
#pragma once

#include <cstddef>
#include <cstdint>

#ifdef _WIN32
#define FFGL_CALL __stdcall
#else
#define FFGL_CALL
#endif

namespace ffgl
{
// The 8-byte argument and result of plugMain. Integers and float bits travel in the low 32 bits.
union FFMixed
{
    uint32_t UIntValue;
    void* PointerValue;
};
static_assert(sizeof(FFMixed) == 8, "FFMixed is 8 bytes on 64-bit targets");

using FFResult = uint32_t;
using FFInstanceID = void*;

constexpr FFResult FF_SUCCESS = 0;
constexpr FFResult FF_FAIL = 0xFFFFFFFFu;
constexpr uint32_t FF_TRUE = 1;
constexpr uint32_t FF_FALSE = 0;
constexpr uint32_t FF_SUPPORTED = 1;
constexpr uint32_t FF_UNSUPPORTED = 0;
constexpr uint32_t FF_INPUT_NOTINUSE = 0;
constexpr uint32_t FF_INPUT_INUSE = 1;

enum FunctionCode : uint32_t
{
    FF_GETINFO = 0,
    FF_INITIALISE = 1, // legacy 1.x
    FF_DEINITIALISE = 2,
    FF_PROCESSFRAME = 3, // legacy 1.x
    FF_GETNUMPARAMETERS = 4,
    FF_GETPARAMETERNAME = 5,
    FF_GETPARAMETERDEFAULT = 6,
    FF_GETPARAMETERDISPLAY = 7,
    FF_SETPARAMETER = 8,
    FF_GETPARAMETER = 9,
    FF_GETPLUGINCAPS = 10,
    FF_INSTANTIATE = 11,   // legacy 1.x
    FF_DEINSTANTIATE = 12, // legacy 1.x
    FF_GETEXTENDEDINFO = 13,
    FF_PROCESSFRAMECOPY = 14, // legacy 1.x
    FF_GETPARAMETERTYPE = 15,
    FF_GETINPUTSTATUS = 16,
    FF_PROCESSOPENGL = 17,
    FF_INSTANTIATEGL = 18,
    FF_DEINSTANTIATEGL = 19,
    FF_SETTIME = 20,
    FF_CONNECT = 21,
    FF_DISCONNECT = 22,
    FF_RESIZE = 23,
    FF_GET_NUM_PARAMETER_ELEMENTS = 31,
    FF_GET_PARAMETER_USAGE = 32,
    FF_GET_PLUGIN_SHORT_NAME = 33,
    FF_INITIALISE_V2 = 34,
    FF_GET_PARAMETER_ELEMENT_NAME = 35,
    FF_GET_PARAMETER_ELEMENT_VALUE = 36,
    FF_SET_PARAMETER_ELEMENT_VALUE = 37,
    FF_SET_BEATINFO = 38,
    FF_SET_HOSTINFO = 39,
    FF_SET_SAMPLERATE = 40,
    FF_GET_RANGE = 41,
    FF_GET_THUMBNAIL = 42,
    FF_GET_NUM_FILE_PARAMETER_EXTENSIONS = 43,
    FF_GET_FILE_PARAMETER_EXTENSION = 44,
    FF_GET_PARAMETER_VISIBILITY = 45,
    FF_GET_PARAMETER_EVENTS = 46,
    FF_GET_NUM_ELEMENT_SEPARATORS = 47,
    FF_GET_SEPARATOR_ELEMENT_INDEX = 48,
    FF_ENABLE_PLUGIN_CAP = 49,
    FF_GET_PARAM_GROUP = 50,
    FF_GET_PARAM_DISPLAY_NAME = 51,
};

enum ParameterType : uint32_t
{
    FF_TYPE_BOOLEAN = 0,
    FF_TYPE_EVENT = 1,
    FF_TYPE_RED = 2,
    FF_TYPE_GREEN = 3,
    FF_TYPE_BLUE = 4,
    FF_TYPE_XPOS = 5,
    FF_TYPE_YPOS = 6,
    FF_TYPE_STANDARD = 10,
    FF_TYPE_OPTION = 11,
    FF_TYPE_BUFFER = 12,
    FF_TYPE_INTEGER = 13,
    FF_TYPE_FILE = 14,
    FF_TYPE_TEXT = 100,
    FF_TYPE_HUE = 200,
    FF_TYPE_SATURATION = 201,
    FF_TYPE_BRIGHTNESS = 202,
    FF_TYPE_ALPHA = 203,
};

enum PluginType : uint32_t
{
    FF_EFFECT = 0,
    FF_SOURCE = 1,
    FF_MIXER = 2,
};

enum CapabilityCode : uint32_t
{
    FF_CAP_16BITVIDEO = 0,
    FF_CAP_24BITVIDEO = 1,
    FF_CAP_32BITVIDEO = 2,
    FF_CAP_PROCESSFRAMECOPY = 3,
    FF_CAP_PROCESSOPENGL = 4,
    FF_CAP_SETTIME = 5,
    FF_CAP_MINIMUM_INPUT_FRAMES = 10,
    FF_CAP_MAXIMUM_INPUT_FRAMES = 11,
    FF_CAP_COPYORINPLACE = 15,
    FF_CAP_TOP_LEFT_TEXTURE_ORIENTATION = 16,
};

constexpr uint64_t FF_EVENT_FLAG_VISIBILITY = 0x01;
constexpr uint64_t FF_EVENT_FLAG_DISPLAY_NAME = 0x02;
constexpr uint64_t FF_EVENT_FLAG_VALUE = 0x04;
constexpr uint64_t FF_EVENT_FLAG_ELEMENTS = 0x08;

struct PluginInfoStruct
{
    uint32_t APIMajorVersion;
    uint32_t APIMinorVersion;
    char PluginUniqueID[4];
    char PluginName[16];
    uint32_t PluginType;
};

struct PluginExtendedInfoStruct
{
    uint32_t PluginMajorVersion;
    uint32_t PluginMinorVersion;
    const char* Description;
    const char* About;
    uint32_t FreeFrameExtendedDataSize;
    void* FreeFrameExtendedDataBlock;
};

struct SetParameterStruct
{
    uint32_t ParameterNumber;
    FFMixed NewParameterValue;
};

struct FFGLViewportStruct
{
    uint32_t x, y, width, height;
};

struct FFGLTextureStruct
{
    uint32_t Width;
    uint32_t Height;
    uint32_t HardwareWidth;
    uint32_t HardwareHeight;
    uint32_t Handle;
};

struct ProcessOpenGLStruct
{
    uint32_t numInputTextures;
    FFGLTextureStruct** inputTextures;
    uint32_t HostFBO;
};

struct GetParameterElementNameStruct
{
    uint32_t ParameterNumber;
    uint32_t ElementNumber;
};
using GetParameterElementValueStruct = GetParameterElementNameStruct;

struct SetParameterElementValueStruct
{
    uint32_t ParameterNumber;
    uint32_t ElementNumber;
    FFMixed NewParameterValue;
};

struct SetBeatinfoStruct
{
    float bpm;
    float barPhase;
};

struct SetHostinfoStruct
{
    const char* name;
    const char* version;
};

struct RangeStruct
{
    float min;
    float max;
};

struct GetRangeStruct
{
    uint32_t parameterNumber;
    RangeStruct range;
};

struct GetThumbnailStruct
{
    uint32_t width;
    uint32_t height;
    void* rgbaPixelBuffer;
};

struct GetFileParameterExtensionStruct
{
    uint32_t ParameterNumber;
    uint32_t ExtensionNumber;
};

struct ParamEventStruct
{
    uint32_t ParameterNumber;
    uint64_t eventFlags;
};

struct GetParamEventsStruct
{
    uint32_t numEvents;
    ParamEventStruct* events;
};

struct GetSeparatorElementIndexStruct
{
    uint32_t ParameterNumber;
    uint32_t SeparatorIndex;
};

struct StringBufferStruct
{
    char* address;
    uint32_t maxToWrite;
};

struct GetStringStruct
{
    uint32_t parameterNumber;
    StringBufferStruct stringBuffer;
};

// The two exports, as a host resolves them.
using PlugMainFunction = FFMixed(FFGL_CALL*)(uint32_t functionCode, FFMixed inputValue,
                                             FFInstanceID instanceID);
using LogFunction = void(FFGL_CALL*)(const char* message);
using SetLogCallbackFunction = void(FFGL_CALL*)(LogFunction callback);

// 64-bit layouts that hosts rely on; a mismatch here breaks every host silently.
static_assert(sizeof(PluginInfoStruct) == 32, "PluginInfoStruct layout");
static_assert(sizeof(PluginExtendedInfoStruct) == 40, "PluginExtendedInfoStruct layout");
static_assert(offsetof(PluginExtendedInfoStruct, FreeFrameExtendedDataBlock) == 32, "extended data offset");
static_assert(sizeof(SetParameterStruct) == 16 && offsetof(SetParameterStruct, NewParameterValue) == 8,
              "SetParameterStruct layout");
static_assert(sizeof(FFGLViewportStruct) == 16, "FFGLViewportStruct layout");
static_assert(sizeof(FFGLTextureStruct) == 20, "FFGLTextureStruct layout");
static_assert(sizeof(ProcessOpenGLStruct) == 24 && offsetof(ProcessOpenGLStruct, HostFBO) == 16,
              "ProcessOpenGLStruct layout");
static_assert(sizeof(SetParameterElementValueStruct) == 16, "SetParameterElementValueStruct layout");
static_assert(sizeof(GetRangeStruct) == 12, "GetRangeStruct layout");
static_assert(sizeof(ParamEventStruct) == 16 && offsetof(ParamEventStruct, eventFlags) == 8,
              "ParamEventStruct");
static_assert(sizeof(GetParamEventsStruct) == 16, "GetParamEventsStruct layout");
static_assert(sizeof(GetStringStruct) == 24 && offsetof(GetStringStruct, stringBuffer) == 8,
              "GetStringStruct");
static_assert(sizeof(GetThumbnailStruct) == 16, "GetThumbnailStruct layout");
} // namespace ffgl
