// gtest main for tests that need OpenGL: no context means the tests cannot run, which is a skip
// (exit 77 for CTest's SKIP_RETURN_CODE), never a pass.
#include "GlTestMain.h"

#include "BuiltPluginPath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lumivale::test
{
namespace
{
constexpr int kSkipExitCode = 77;
std::unique_ptr<host::GlContext> context;
} // namespace

host::GlContext& Context()
{
    return *context;
}

std::string PluginPath()
{
    return host::BuiltPluginPath();
}
} // namespace lumivale::test

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Listing the tests needs no GL, and must work on machines without it.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    std::string error;
    lumivale::test::context = lumivale::host::GlContext::Create(&error);
    if (lumivale::test::context == nullptr)
    {
        std::fprintf(stderr, "SKIPPED: no OpenGL 4.1 core context: %s\n", error.c_str());
        return lumivale::test::kSkipExitCode;
    }
    std::printf("GL: %s, %s\n", lumivale::test::context->Renderer().c_str(),
                lumivale::test::context->Version().c_str());

    const int result = RUN_ALL_TESTS();
    lumivale::test::context.reset(); // before static teardown, while EGL is still alive
    return result;
}
