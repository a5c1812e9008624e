// Our FFGL layer on its own, with a tiny plug-in whose behaviour each test controls: exceptions
// never reach the host, a failed set-up leaves no instance, and a failed GL start-up is final.
#include "GlContext.h"

#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace ffgl;

extern "C" FFMixed plugMain(uint32_t functionCode, FFMixed inputValue, FFInstanceID instanceID);

namespace
{
// What the next plug-in object should do; set by each test.
struct Behaviour
{
    bool throwInConstructor = false;
    bool throwInSetter = false;
    bool failSetter = false;
    bool failInitGL = false;
};
Behaviour behaviour;
int deInitCalls = 0;
int liveObjects = 0;

class ProbePlugin : public CFFGLPlugin
{
public:
    ProbePlugin()
    {
        if (behaviour.throwInConstructor)
            throw std::bad_alloc();
        SetParamInfo(0, "Level", FF_TYPE_STANDARD, 0.5f);
        ++liveObjects;
    }
    ~ProbePlugin() override { --liveObjects; }
    FFResult SetFloatParameter(uint32_t, float) override
    {
        if (behaviour.throwInSetter)
            throw std::bad_alloc();
        return behaviour.failSetter ? FF_FAIL : FF_SUCCESS;
    }
    FFResult InitGL(const FFGLViewportStruct*) override
    {
        return behaviour.failInitGL ? FF_FAIL : FF_SUCCESS;
    }
    FFResult DeInitGL() override
    {
        ++deInitCalls;
        return FF_SUCCESS;
    }
};

FFResult CreateProbe(CFFGLPlugin** instance)
{
    *instance = new ProbePlugin();
    return FF_SUCCESS;
}

const CFFGLPluginInfo probeInfo(CreateProbe, "PRB1", "Probe", 2, 1, 1, 0, FF_EFFECT, "probe", "probe");

FFMixed Pointer(const void* p)
{
    FFMixed m;
    m.PointerValue = const_cast<void*>(p);
    return m;
}

FFMixed UInt(uint32_t value)
{
    FFMixed m;
    m.PointerValue = reinterpret_cast<void*>(uintptr_t{0xDEADBEEF00000000ull});
    m.UIntValue = value;
    return m;
}

uint32_t Low(FFMixed m)
{
    return m.UIntValue;
}

class Dispatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        behaviour = Behaviour{};
        deInitCalls = 0;
        plugMain(FF_DEINITIALISE, UInt(0), nullptr);
    }
    void TearDown() override { plugMain(FF_DEINITIALISE, UInt(0), nullptr); }
    const FFGLViewportStruct viewport{0, 0, 16, 16};
};
} // namespace

// Runs first (gtest keeps declaration order within a file): no GL context exists yet.
TEST_F(Dispatcher, AFailedGlStartIsFinalForTheProcess)
{
    EXPECT_EQ(Low(plugMain(FF_INSTANTIATEGL, Pointer(&viewport), nullptr)), FF_FAIL);
    EXPECT_EQ(liveObjects, 1) << "only the prototype remains; the new instance was destroyed";

    std::string error;
    auto context = lumivale::host::GlContext::Create(&error);
    if (context == nullptr)
        GTEST_SKIP() << "no GL context: " << error;
    EXPECT_EQ(Low(plugMain(FF_INSTANTIATEGL, Pointer(&viewport), nullptr)), FF_FAIL)
        << "GL entry points are loaded once; a failed first load is not retried";
}

TEST_F(Dispatcher, ExceptionsBecomeFailures)
{
    behaviour.throwInConstructor = true;
    EXPECT_EQ(Low(plugMain(FF_INITIALISE_V2, UInt(0), nullptr)), FF_FAIL);
    EXPECT_EQ(Low(plugMain(FF_GETNUMPARAMETERS, UInt(0), nullptr)), FF_FAIL);
    EXPECT_EQ(liveObjects, 0);

    behaviour.throwInConstructor = false;
    EXPECT_EQ(Low(plugMain(FF_GETNUMPARAMETERS, UInt(0), nullptr)), 1u);
    behaviour.throwInSetter = true;
    EXPECT_EQ(Low(plugMain(FF_INSTANTIATEGL, Pointer(&viewport), nullptr)), FF_FAIL);
    EXPECT_EQ(liveObjects, 1) << "the half-made instance is released";
}

TEST_F(Dispatcher, ARefusedDefaultOrSetUpLeavesNoInstance)
{
    behaviour.failSetter = true;
    EXPECT_EQ(Low(plugMain(FF_INSTANTIATEGL, Pointer(&viewport), nullptr)), FF_FAIL);
    EXPECT_EQ(deInitCalls, 0) << "set-up never started";
    EXPECT_EQ(liveObjects, 1);
}

TEST_F(Dispatcher, GlobalQueriesAnswerFromThePrototype)
{
    EXPECT_EQ(Low(plugMain(FF_GETINFO, UInt(0), nullptr)), Low(Pointer(probeInfo.GetPluginInfo())));
    EXPECT_EQ(Low(plugMain(FF_GETPARAMETERDEFAULT, UInt(0), nullptr)), 0x3F000000u); // 0.5f
    EXPECT_EQ(Low(plugMain(FF_GETPARAMETERDEFAULT, UInt(1), nullptr)), FF_FAIL);
    EXPECT_EQ(Low(plugMain(FF_GET_PARAMETER_USAGE, UInt(0), nullptr)), 0u);
    EXPECT_EQ(Low(plugMain(FF_GET_NUM_ELEMENT_SEPARATORS, UInt(0), nullptr)), 0u);
    EXPECT_EQ(Low(plugMain(FF_GET_THUMBNAIL, Pointer(nullptr), nullptr)), FF_FAIL);
}
