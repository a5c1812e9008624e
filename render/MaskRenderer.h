// Every GL object of one effect instance (four programs, the screen quad, the detection framebuffer
// and its textures) and the two passes that use them: content detection and the mask pass.
// GL objects exist only between CreateGLResources and ReleaseGLResources, both called with the
// host's context current; the destructor makes no GL call.
#pragma once

#include "FrameScope.h"
#include "MaskUniforms.h"

#include "ffgl/FFGLProtocol.h"
#include "ffgl/FFGLScreenQuad.h"
#include "ffgl/FFGLShader.h"

#include <GL/glew.h>

namespace lumivale
{
// The GLSL sources the four programs are built from. The embedded ones by default; tests may hand
// in a replacement to see how a driver's rejection is handled.
struct ProgramSources
{
    const char* vertex;
    const char* mask;
    const char* profileX;
    const char* profileY;
    const char* bounds;
};
ProgramSources EmbeddedProgramSources();

class MaskRenderer
{
public:
    explicit MaskRenderer(const ProgramSources& sources = EmbeddedProgramSources());
    MaskRenderer(const MaskRenderer&) = delete;
    MaskRenderer& operator=(const MaskRenderer&) = delete;

    // All or nothing: on any failure everything made so far is released and the answer is false.
    // Call only on an empty renderer.
    bool CreateGLResources();
    // Deletes every GL object, in this order: the profile textures, the bounds texture, the
    // framebuffer, the programs (mask, profileX, profileY, bounds) and the quad (its buffer, then
    // its vertex array). Safe in any state and more than once.
    void ReleaseGLResources();
    // True between a successful CreateGLResources and the next release: only then may it draw.
    bool IsReady() const { return gl.maskShader.GetGLID() != 0; }

    // Makes the profile textures match a visible input size; re-creates them only when it changes.
    void EnsureProfileTextures(int32_t width, int32_t height);
    // Deletes the two profile textures (column, then row) and forgets their size.
    void ReleaseProfileTextures();

    // The scope a frame's passes run in (FrameScope.h): sets the draw defaults now. Only on a ready
    // renderer.
    FrameScope OpenFrame() const { return FrameScope(gl.maxClipDistances); }
    // Measures the content rectangle of the input into the bounds texture, inside frame. Saves and
    // restores the host's draw and read framebuffers, viewport, blend and scissor enables and
    // colour-write mask (index 0 of each); leaves program 0, unit 0 active and no 2D texture on units
    // 0 and 1.
    void DetectContent(const FrameScope& frame, const ffgl::FFGLTextureStruct& input);
    // Draws the input through the mask into the bound framebuffer (detection first when
    // FitContent), all of it inside one FrameScope (FrameScope.h). Only on a ready renderer.
    void DrawMask(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms);

    // Read-only views for tests.
    const ffglex::FFGLShader& MaskShader() const { return gl.maskShader; }
    const ffglex::FFGLShader& ProfileXShader() const { return gl.profileXShader; }
    const ffglex::FFGLShader& ProfileYShader() const { return gl.profileYShader; }
    const ffglex::FFGLShader& BoundsShader() const { return gl.boundsShader; }
    const ffglex::FFGLScreenQuad& ScreenQuad() const { return gl.screenQuad; }
    GLuint DetectFbo() const { return gl.detectFbo.Name(); }
    GLuint ProfileXTexture() const { return gl.profiles.x.Name(); }
    GLuint ProfileYTexture() const { return gl.profiles.y.Name(); }
    GLuint BoundsTexture() const { return gl.boundsTexture.Name(); }
    int32_t ProfileWidth() const { return gl.profiles.width; }
    int32_t ProfileHeight() const { return gl.profiles.height; }
    // GL_MAX_TEXTURE_SIZE as read by CreateGLResources; 0 when not ready.
    int32_t MaxTextureSize() const { return gl.maxTextureSize; }

private:
    void SetMaskUniforms(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms);

    // The column and row profiles, made for one visible input size (all empty and 0 = none).
    struct ProfileTextures
    {
        ffglex::GLTexture x;
        ffglex::GLTexture y;
        int32_t width = 0;
        int32_t height = 0;
    };

    // Every GL object of the renderer, and what was read from the context with them. Each member
    // owns what it holds; ReleaseGLResources deletes them in the order it names, and a member that
    // dies still holding a name stops a checking build (ffgl/FFGLObjects.h).
    struct GLResources
    {
        ffglex::FFGLShader maskShader;
        ffglex::FFGLShader profileXShader;
        ffglex::FFGLShader profileYShader;
        ffglex::FFGLShader boundsShader;
        ffglex::FFGLScreenQuad screenQuad;
        ffglex::GLFramebuffer detectFbo;
        ffglex::GLTexture boundsTexture;
        ProfileTextures profiles;
        GLint maxTextureSize = 0;
        GLint maxClipDistances = 0;
    };

    ProgramSources sources;
    GLResources gl;
};
} // namespace lumivale
