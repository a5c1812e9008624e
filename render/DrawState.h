// The GL state the effect's draws depend on, all of it here (docs/robustness.md lists every piece
// of GL state with the decision and its reason; a reader can check one against the other).
//
// - SetDrawDefaults: state a host may leave behind that would change what a full-viewport quad
//   draws, in the detection passes and in the mask pass alike. Set to GL's default without asking
//   (a query stalls drivers that run GL on a thread of their own) and left so afterwards, as the
//   program and texture bindings are: FFGL plug-ins leave the default state.
// - DetectionTargetGuard: what the mask pass takes from the host (its framebuffers, viewport,
//   blending and scissor box) plus the host's colour-write mask, saved, set up for the detection
//   passes into the effect's own framebuffer and put back. Our draws use viewport 0 and draw buffer
//   0 only, so only index 0 of the indexed state is saved, changed and restored: a host's other
//   viewports and per-draw-buffer blend and scissor switches are never touched.
//
// Everything else is either the host's intent for its own framebuffer (honoured in the mask pass:
// viewport, scissor box, blending, colour-write mask, sRGB encoding, draw buffers) or cannot change
// what the quads draw.
#pragma once

#include <GL/glew.h>

namespace lumivale
{
// Back-face culling, polygon mode, rasterizer discard, depth and stencil tests, logic op, clip
// distances, the multisample coverage switches and the sampler objects of units 0 and 1.
// maxClipDistances is GL_MAX_CLIP_DISTANCES, read once at set-up.
void SetDrawDefaults(GLint maxClipDistances);

class DetectionTargetGuard
{
public:
    // Saves the host's state, binds framebuffer for drawing and reading, switches blending and
    // scissoring off and enables writes to every channel.
    explicit DetectionTargetGuard(GLuint framebuffer);
    // Puts back the framebuffers (draw, then read), then viewport 0, blending and scissoring of
    // index 0 and the colour-write mask of draw buffer 0.
    ~DetectionTargetGuard();
    DetectionTargetGuard(const DetectionTargetGuard&) = delete;
    DetectionTargetGuard& operator=(const DetectionTargetGuard&) = delete;

    // The viewport of one detection pass, (0, 0, width, height), on viewport 0 only.
    static void SetViewport(GLsizei width, GLsizei height);

private:
    GLint lastDrawFramebuffer = 0;
    GLint lastReadFramebuffer = 0;
    GLfloat lastViewport[4] = {};
    GLboolean lastBlendEnabled = GL_FALSE;
    GLboolean lastScissorEnabled = GL_FALSE;
    GLboolean lastColorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
};
} // namespace lumivale
