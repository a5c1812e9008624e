// The GL owners of ffgl/FFGLObjects.h in a checking build: an owner that dies still holding a name
// stops the process and names what leaked, instead of forgetting it. Needs no GL context: the
// owners here hold made-up names and the check itself makes no GL call.
#include "ffgl/FFGLObjects.h"

#include <gtest/gtest.h>

#include <utility>

#ifndef FFGLEX_CHECK_OWNERS
#error "built only with LUMIVALE_OWNER_CHECKS (tests/CMakeLists.txt)"
#endif

TEST(GLOwnerDeathTest, AnOwnerThatDiesHoldingANameStopsTheProcess)
{
    EXPECT_DEATH({ const ffglex::GLTexture leaked(7); }, "texture owner died still holding name 7");
    EXPECT_DEATH({ const ffglex::GLProgram leaked(12); }, "program owner died still holding name 12");
    // Moving hands the name on: the owner that took it is the one that holds it at its end.
    EXPECT_DEATH(
        {
            ffglex::GLFramebuffer first(3);
            const ffglex::GLFramebuffer second(std::move(first));
        },
        "framebuffer owner died still holding name 3");
}
