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
    // All or nothing: a failure's return or an exception (a failed allocation) releases whatever
    // was made so far.
    ffglex::CommitOrDelete undo([this] { ReleaseGLResources(); });
    // Making the quad leaves vertex array 0 and array buffer 0 bound, the bounds texture texture 0 on
    // the active unit: the Creation rows of FrameStateTable.h.
    const FrameScope::Creation creation;
    // Stops at the first failure; later steps do not run.
    if (!(gl.maskShader.Compile(sources.vertex, sources.mask) &&
          gl.profileXShader.Compile(sources.vertex, sources.profileX) &&
          gl.profileYShader.Compile(sources.vertex, sources.profileY) &&
          gl.boundsShader.Compile(sources.vertex, sources.bounds) && gl.screenQuad.Initialise()))
        return false;
    gl.detectFbo = ffglex::GLFramebuffer::Create();
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &gl.maxTextureSize);
    glGetIntegerv(GL_MAX_CLIP_DISTANCES, &gl.maxClipDistances);
    gl.boundsTexture = CreateTexture(creation, GL_RGBA32F, 1, 1, GL_RGBA, GL_FLOAT);
    undo.Commit();
    return true;
}

void MaskRenderer::ReleaseGLResources()
{
    ReleaseProfileTextures();
    gl.boundsTexture.Delete();
    gl.detectFbo.Delete();
    // The programs in the order they are made.
    gl.maskShader.FreeGLResources();
    gl.profileXShader.FreeGLResources();
    gl.profileYShader.FreeGLResources();
    gl.boundsShader.FreeGLResources();
    gl.screenQuad.Delete();
    gl.maxTextureSize = 0;
    gl.maxClipDistances = 0;
}

void MaskRenderer::EnsureProfileTextures(int32_t width, int32_t height)
{
    if (gl.profiles.x && width == gl.profiles.width && height == gl.profiles.height)
        return;
    ReleaseProfileTextures(); // the old ones go before the new ones are made
    const FrameScope::Creation creation;
    gl.profiles.x = CreateTexture(creation, GL_R8, width, 1, GL_RED, GL_UNSIGNED_BYTE);
    gl.profiles.y = CreateTexture(creation, GL_R8, 1, height, GL_RED, GL_UNSIGNED_BYTE);
    gl.profiles.width = width;
    gl.profiles.height = height;
}

void MaskRenderer::ReleaseProfileTextures()
{
    gl.profiles.x.Delete();
    gl.profiles.y.Delete();
    gl.profiles.width = 0;
    gl.profiles.height = 0;
}
} // namespace lumivale
