// Everything the effect does to the host's GL context, in one object. Which piece of state each part
// decides, and what it does with it, is the table of FrameStateTable.h; docs/robustness.md writes that
// table out and the host-state tests iterate it.
//
// - FrameScope itself: the draw defaults. State a host may leave behind that would change what a
//   full-viewport quad draws, in the detection passes and in the mask pass alike, set to GL's default
//   without asking (a query stalls drivers that run GL on a thread of their own) and left so, as the
//   program and texture bindings are: FFGL plug-ins leave the default state. The constructor applies
//   the table's FrameScope rows.
// - Pass: one draw's program, its textures by (unit, texture) and the quad's vertex array. Undone when
//   the pass ends, on every way out: each bound unit gets texture 0, unit 0 is active, program 0 is
//   current; the quad's vertex array is bound only around its draw. Made only from a live FrameScope.
// - DetectionTarget: what the mask pass takes from the host (its framebuffers, viewport, blending and
//   scissor switch) plus the host's colour-write mask, saved, set up for the detection passes into
//   the effect's own framebuffer and put back. Our draws use viewport 0 and draw buffer 0 only, so
//   only index 0 of the indexed state is touched: a host's other viewports and per-draw-buffer
//   blend and scissor switches are never flattened. Made only from a live FrameScope.
// - UnpackBufferAside: a host's pixel-unpack buffer, unbound while a texture is defined without data
//   and bound again.
// - Creation: the making of GL objects (initialisation, new detection textures), which binds each new
//   texture on the active unit to define it and 0 there after.
//
// Everything else is either the host's intent for its own framebuffer (honoured in the mask pass:
// viewport, scissor box, blending, colour-write mask, sRGB encoding, draw buffers) or cannot change
// what the quads draw. Every part needs the host's context current.
#pragma once

#include "ffgl/FFGLScreenQuad.h"

#include <GL/glew.h>

namespace lumivale
{
class FrameScope
{
public:
    // Sets every FrameScope row of the table to GL's default, in the table's order: back-face
    // culling, polygon mode, rasterizer discard, depth and stencil tests, logic op, clip distances, the
    // multisample coverage switches and the sampler objects of units 0 and 1. maxClipDistances is
    // GL_MAX_CLIP_DISTANCES, read once at set-up.
    explicit FrameScope(GLint maxClipDistances);
    FrameScope(const FrameScope&) = delete;
    FrameScope& operator=(const FrameScope&) = delete;

    class Pass
    {
    public:
        // Makes program current; only inside the frame's scope.
        Pass(const FrameScope& frame, GLuint program);
        // Binds 0 on every unit this pass bound (the last bound first), then makes unit 0 active and
        // program 0 current.
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;

        // Binds texture to GL_TEXTURE_2D of unit (0 or 1). Units may be bound in any order: each is
        // unbound on its own unit when the pass ends.
        void BindTexture(GLuint unit, GLuint texture);
        // Binds the quad's vertex array, draws its two triangles and binds vertex array 0. Draws
        // nothing when the quad has no vertex array or buffer.
        void DrawQuad(const ffglex::FFGLScreenQuad& quad);

    private:
        void SelectUnit(GLuint unit);
        void MakeUnit0Active();

        static constexpr int kUnits = 2;
        GLuint boundUnits[kUnits] = {};
        int boundCount = 0;
        GLint activeUnit = -1; // not known until this pass selects one
    };

    class DetectionTarget
    {
    public:
        // Saves the host's state, binds framebuffer for drawing and reading, switches blending and
        // scissoring off and enables writes to every channel; only inside the frame's scope.
        DetectionTarget(const FrameScope& frame, GLuint framebuffer);
        // Puts back the framebuffers (draw, then read), then viewport 0, blending and scissoring of
        // index 0 and the colour-write mask of draw buffer 0.
        ~DetectionTarget();
        DetectionTarget(const DetectionTarget&) = delete;
        DetectionTarget& operator=(const DetectionTarget&) = delete;

        // Attaches texture as colour attachment 0 of the bound framebuffer and sets viewport 0 to
        // (0, 0, width, height), the texture's size.
        void DrawInto(GLuint texture, GLsizei width, GLsizei height) const;

    private:
        GLint lastDrawFramebuffer = 0;
        GLint lastReadFramebuffer = 0;
        GLfloat lastViewport[4] = {};
        GLboolean lastBlendEnabled = GL_FALSE;
        GLboolean lastScissorEnabled = GL_FALSE;
        GLboolean lastColorMask[4] = {GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE};
    };

    // With a pixel-unpack buffer bound, a null pointer is offset 0 into that buffer, not "no data": a
    // host's small buffer would make a texture definition fail. Unbinds it for the scope and binds it
    // again after; asks nothing else and changes nothing else.
    class UnpackBufferAside
    {
    public:
        UnpackBufferAside();
        ~UnpackBufferAside();
        UnpackBufferAside(const UnpackBufferAside&) = delete;
        UnpackBufferAside& operator=(const UnpackBufferAside&) = delete;

    private:
        GLint hostUnpackBuffer = 0;
    };

    // The making of GL objects: the renderer's at initialisation and the detection textures in a
    // frame. A new texture is bound on whatever unit is active to be defined, and 0 is bound there
    // after; the unit's earlier binding is not restored (FrameStateTable.h, the Creation rows).
    class Creation
    {
    public:
        Creation() = default;
        Creation(const Creation&) = delete;
        Creation& operator=(const Creation&) = delete;

        void BindNewTexture(GLuint texture) const { glBindTexture(GL_TEXTURE_2D, texture); }
        void UnbindNewTexture() const { glBindTexture(GL_TEXTURE_2D, 0); }
    };
};
} // namespace lumivale
