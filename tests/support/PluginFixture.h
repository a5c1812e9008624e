// A test fixture that loads the built plug-in through the headless host, as a host would, and
// de-instantiates whatever the test instantiated. The library stays mapped between tests (the
// plug-in pins itself), so process-wide state such as the prototype carries over: tests that care
// start from a known state themselves.
#pragma once

#include "GlTestMain.h"
#include "PluginHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace lumivale::test
{
class PluginFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        host = host::PluginHost::Load(PluginPath(), &error);
        ASSERT_NE(host, nullptr) << "cannot load the plug-in at '" << PluginPath() << "': " << error;
    }

    void TearDown() override
    {
        for (void* instance : instances)
            host->DeinstantiateGL(instance);
        instances.clear();
    }

    // Instantiates with a viewport of the given size; fails the test if the plug-in refuses.
    void* Instantiate(uint32_t width = 64, uint32_t height = 48)
    {
        const ffgl::FFGLViewportStruct viewport{0, 0, width, height};
        void* instance = host->InstantiateGL(&viewport);
        EXPECT_NE(instance, nullptr) << "FF_INSTANTIATEGL refused";
        if (instance != nullptr)
            instances.push_back(instance);
        return instance;
    }

    // De-instantiates now, and forgets the instance so TearDown does not do it again.
    void Deinstantiate(void* instance)
    {
        for (auto it = instances.begin(); it != instances.end(); ++it)
            if (*it == instance)
            {
                instances.erase(it);
                break;
            }
        EXPECT_TRUE(host->DeinstantiateGL(instance).Succeeded());
    }

    std::unique_ptr<host::PluginHost> host;
    std::vector<void*> instances;
};
} // namespace lumivale::test
