// Every GL object of one effect instance (four programs, the screen quad, the detection framebuffer
// and its textures) and the two passes that use them: content detection and the mask pass.
// GL objects exist only between CreateGLResources and ReleaseGLResources, both called with the
// host's context current; the destructor makes no GL call.
#pragma once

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
    // Deletes every GL object; safe in any state and more than once.
    void ReleaseGLResources();

    // Makes the profile textures match a visible input size; re-creates them only when it changes.
    void EnsureProfileTextures(int32_t width, int32_t height);
    void ReleaseProfileTextures();

    // Measures the content rectangle of the input into boundsTexture. Saves and restores the host's
    // draw and read framebuffers, viewport, blend and scissor enables; leaves program 0, unit 0
    // active and no 2D texture on units 0 and 1.
    void DetectContent(const ffgl::FFGLTextureStruct& input);
    // Draws the input through the mask into the bound framebuffer (detection first when FitContent).
    void DrawMask(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms);

    // Read-only views for tests and diagnostics.
    const ffglex::FFGLShader& MaskShader() const { return maskShader; }
    const ffglex::FFGLShader& ProfileXShader() const { return profileXShader; }
    const ffglex::FFGLShader& ProfileYShader() const { return profileYShader; }
    const ffglex::FFGLShader& BoundsShader() const { return boundsShader; }
    const ffglex::FFGLScreenQuad& ScreenQuad() const { return screenQuad; }
    GLuint DetectFbo() const { return detectFbo; }
    GLuint ProfileXTexture() const { return profileXTexture; }
    GLuint ProfileYTexture() const { return profileYTexture; }
    GLuint BoundsTexture() const { return boundsTexture; }
    int32_t ProfileWidth() const { return profileWidth; }
    int32_t ProfileHeight() const { return profileHeight; }
    // GL_MAX_TEXTURE_SIZE as read by CreateGLResources; 0 before.
    int32_t MaxTextureSize() const { return maxTextureSize; }
    unsigned long UniformLocationLookups() const;

private:
    void SetMaskUniforms(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms);

    ProgramSources sources;
    ffglex::FFGLShader maskShader;
    ffglex::FFGLShader profileXShader;
    ffglex::FFGLShader profileYShader;
    ffglex::FFGLShader boundsShader;
    ffglex::FFGLScreenQuad screenQuad;
    GLuint detectFbo = 0;
    GLuint profileXTexture = 0;
    GLuint profileYTexture = 0;
    GLuint boundsTexture = 0;
    int32_t profileWidth = 0;
    int32_t profileHeight = 0;
    GLint maxTextureSize = 0;
};
} // namespace lumivale
