// Saves the host's viewport and blend/scissor enables, switches blending and scissoring off for the
// detection passes, and puts all of it back on scope exit (an exception included).
#pragma once

#include <GL/glew.h>

namespace lumivale
{
class DetectionStateGuard
{
public:
    DetectionStateGuard()
    {
        glGetIntegerv(GL_VIEWPORT, lastViewport);
        lastBlendEnabled = glIsEnabled(GL_BLEND);
        lastScissorEnabled = glIsEnabled(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
    }
    ~DetectionStateGuard()
    {
        glViewport(lastViewport[0], lastViewport[1], lastViewport[2], lastViewport[3]);
        // Only what was on is switched on again; a disabled capability stays disabled.
        if (lastBlendEnabled)
            glEnable(GL_BLEND);
        if (lastScissorEnabled)
            glEnable(GL_SCISSOR_TEST);
    }
    DetectionStateGuard(const DetectionStateGuard&) = delete;
    DetectionStateGuard& operator=(const DetectionStateGuard&) = delete;

private:
    GLint lastViewport[4] = {};
    GLboolean lastBlendEnabled = GL_FALSE;
    GLboolean lastScissorEnabled = GL_FALSE;
};
} // namespace lumivale
