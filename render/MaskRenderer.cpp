// Creation and release of the renderer's GL objects.
#include "MaskRenderer.h"

#include "CreateTexture.h"
#include "ShaderSources.h"

namespace lumivale
{
ProgramSources EmbeddedProgramSources()
{
    return ProgramSources{shaders::kScreenQuadVertexSource, shaders::kMaskFragmentSource,
                          shaders::kProfileXFragmentSource, shaders::kProfileYFragmentSource,
                          shaders::kBoundsFragmentSource};
}

MaskRenderer::MaskRenderer(const ProgramSources& sources) : sources(sources) {}

bool MaskRenderer::CreateGLResources()
{
    // Stops at the first failure; later steps do not run.
    const bool built = maskShader.Compile(sources.vertex, sources.mask) &&
                       profileXShader.Compile(sources.vertex, sources.profileX) &&
                       profileYShader.Compile(sources.vertex, sources.profileY) &&
                       boundsShader.Compile(sources.vertex, sources.bounds) && screenQuad.Initialise();
    if (!built)
    {
        ReleaseGLResources();
        return false;
    }
    glGenFramebuffers(1, &detectFbo);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
    boundsTexture = CreateTexture(GL_RGBA32F, 1, 1, GL_RGBA, GL_FLOAT);
    return true;
}

void MaskRenderer::ReleaseGLResources()
{
    ReleaseProfileTextures();
    if (boundsTexture != 0)
        glDeleteTextures(1, &boundsTexture);
    boundsTexture = 0;
    if (detectFbo != 0)
        glDeleteFramebuffers(1, &detectFbo);
    detectFbo = 0;
    maskShader.FreeGLResources();
    profileXShader.FreeGLResources();
    profileYShader.FreeGLResources();
    boundsShader.FreeGLResources();
    screenQuad.Release();
}

void MaskRenderer::EnsureProfileTextures(int32_t width, int32_t height)
{
    if (profileXTexture != 0 && width == profileWidth && height == profileHeight)
        return;
    ReleaseProfileTextures();
    profileXTexture = CreateTexture(GL_R8, width, 1, GL_RED, GL_UNSIGNED_BYTE);
    profileYTexture = CreateTexture(GL_R8, 1, height, GL_RED, GL_UNSIGNED_BYTE);
    profileWidth = width;
    profileHeight = height;
}

void MaskRenderer::ReleaseProfileTextures()
{
    if (profileXTexture != 0)
        glDeleteTextures(1, &profileXTexture);
    if (profileYTexture != 0)
        glDeleteTextures(1, &profileYTexture);
    profileXTexture = 0;
    profileYTexture = 0;
    profileWidth = 0;
    profileHeight = 0;
}

unsigned long MaskRenderer::UniformLocationLookups() const
{
    return maskShader.LocationLookups() + profileXShader.LocationLookups() +
           profileYShader.LocationLookups() + boundsShader.LocationLookups();
}
} // namespace lumivale
