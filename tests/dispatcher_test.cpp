// Our FFGL layer on its own, with a tiny plug-in whose behaviour each test controls: exceptions
// never reach the host, a failed set-up leaves no instance, and a failed GL start-up is final.
#include "GlContext.h"
#include "PlugValues.h"

#include "ffgl/FFGLPlugin.h"
#include "ffgl/FFGLPluginInfo.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

using namespace ffgl;
using lumivale::host::PlugResult;
using lumivale::host::PointerInput;
using lumivale::host::UIntInput;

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

// A request without an instance, its result read as the host reads it.
PlugResult Call(uint32_t code, FFMixed input)
{
    return PlugResult(plugMain(code, input, nullptr));
}

class Dispatcher : public testing::Test
{
protected:
    void SetUp() override
    {
        behaviour = Behaviour{};
        deInitCalls = 0;
        plugMain(FF_DEINITIALISE, UIntInput(0), nullptr);
    }
    void TearDown() override { plugMain(FF_DEINITIALISE, UIntInput(0), nullptr); }
    const FFGLViewportStruct viewport{0, 0, 16, 16};
};
} // namespace

// Runs first (gtest keeps declaration order within a file): no GL context exists yet.
TEST_F(Dispatcher, AFailedGlStartIsFinalForTheProcess)
{
    EXPECT_EQ(Call(FF_INSTANTIATEGL, PointerInput(&viewport)).UInt(), FF_FAIL);
    EXPECT_EQ(liveObjects, 1) << "only the prototype remains; the new instance was destroyed";

    std::string error;
    auto context = lumivale::host::GlContext::Create(&error);
    if (context == nullptr)
        GTEST_SKIP() << "no GL context: " << error;
    EXPECT_EQ(Call(FF_INSTANTIATEGL, PointerInput(&viewport)).UInt(), FF_FAIL)
        << "GL entry points are loaded once; a failed first load is not retried";
}

TEST_F(Dispatcher, ExceptionsBecomeFailures)
{
    behaviour.throwInConstructor = true;
    EXPECT_EQ(Call(FF_INITIALISE_V2, UIntInput(0)).UInt(), FF_FAIL);
    EXPECT_EQ(Call(FF_GETNUMPARAMETERS, UIntInput(0)).UInt(), FF_FAIL);
    EXPECT_EQ(liveObjects, 0);

    behaviour.throwInConstructor = false;
    EXPECT_EQ(Call(FF_GETNUMPARAMETERS, UIntInput(0)).UInt(), 1u);
    behaviour.throwInSetter = true;
    EXPECT_EQ(Call(FF_INSTANTIATEGL, PointerInput(&viewport)).UInt(), FF_FAIL);
    EXPECT_EQ(liveObjects, 1) << "the half-made instance is released";
}

TEST_F(Dispatcher, ARefusedDefaultOrSetUpLeavesNoInstance)
{
    behaviour.failSetter = true;
    EXPECT_EQ(Call(FF_INSTANTIATEGL, PointerInput(&viewport)).UInt(), FF_FAIL);
    EXPECT_EQ(deInitCalls, 0) << "set-up never started";
    EXPECT_EQ(liveObjects, 1);
}

TEST_F(Dispatcher, GlobalQueriesAnswerFromThePrototype)
{
    EXPECT_EQ(Call(FF_GETINFO, UIntInput(0)).Pointer(), probeInfo.GetPluginInfo());
    EXPECT_EQ(Call(FF_GETPARAMETERDEFAULT, UIntInput(0)).Float(), 0.5f);
    EXPECT_EQ(Call(FF_GETPARAMETERDEFAULT, UIntInput(1)).UInt(), FF_FAIL);
    EXPECT_EQ(Call(FF_GET_PARAMETER_USAGE, UIntInput(0)).UInt(), 0u);
    EXPECT_EQ(Call(FF_GET_NUM_ELEMENT_SEPARATORS, UIntInput(0)).UInt(), 0u);
    EXPECT_EQ(Call(FF_GET_THUMBNAIL, PointerInput(nullptr)).UInt(), FF_FAIL);
}
