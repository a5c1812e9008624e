// Creation and release of the renderer's GL objects.
#include "MaskRenderer.h"

#include "CreateTexture.h"
#include "ShaderSources.h"

#include <utility>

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
    // Built aside and kept only when complete; on a failure the partly built set is released.
    GLResources made;
    bool built = false;
    try
    {
        // Stops at the first failure; later steps do not run.
        built = made.maskShader.Compile(sources.vertex, sources.mask) &&
                made.profileXShader.Compile(sources.vertex, sources.profileX) &&
                made.profileYShader.Compile(sources.vertex, sources.profileY) &&
                made.boundsShader.Compile(sources.vertex, sources.bounds) && made.screenQuad.Initialise();
    }
    catch (...)
    {
        made = GLResources(); // a failed allocation: nothing made may outlive the attempt
        throw;
    }
    if (!built)
    {
        made = GLResources();
        return false;
    }
    made.detectFbo = ffglex::GLFramebuffer::Create();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &made.maxTextureSize);
    glGetIntegerv(GL_MAX_CLIP_DISTANCES, &made.maxClipDistances);
    made.boundsTexture = CreateTexture(GL_RGBA32F, 1, 1, GL_RGBA, GL_FLOAT);
    gl = std::move(made);
    return true;
}

void MaskRenderer::ReleaseGLResources()
{
    gl = GLResources();
}

void MaskRenderer::EnsureProfileTextures(int32_t width, int32_t height)
{
    if (gl.profiles.x && width == gl.profiles.width && height == gl.profiles.height)
        return;
    gl.profiles = ProfileTextures(); // the old ones go before the new ones are made
    gl.profiles = ProfileTextures{CreateTexture(GL_R8, width, 1, GL_RED, GL_UNSIGNED_BYTE),
                                  CreateTexture(GL_R8, 1, height, GL_RED, GL_UNSIGNED_BYTE), width, height};
}
} // namespace lumivale
