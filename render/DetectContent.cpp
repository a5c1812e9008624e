// Content detection: three small draws that leave the picture-holding rectangle of the input in the
// 1 x 1 bounds texture, entirely on the GPU.
#include "DrawState.h"
#include "MaskRenderer.h"

#include "ffgl/FFGLScopedBindings.h"

namespace lumivale
{
namespace
{
// The smallest step that keeps the number of sampled positions at or below 512.
int32_t SampleStep(int32_t size)
{
    return size <= 512 ? 1 : (size + 511) / 512;
}

void AttachTarget(GLuint texture)
{
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
}

// Pass 1 or 2: one fragment per source column (or row) writes that line's highest alpha.
void DrawProfile(ffglex::FFGLShader& shader, const ffglex::FFGLScreenQuad& quad, GLuint target,
                 GLsizei viewportWidth, GLsizei viewportHeight, GLuint input, int32_t w, int32_t h,
                 int32_t stride)
{
    AttachTarget(target);
    DetectionTargetGuard::SetViewport(viewportWidth, viewportHeight);
    ffglex::ScopedShaderBinding program(shader.GetGLID());
    ffglex::ScopedSamplerActivation unit0(0);
    ffglex::Scoped2DTextureBinding inputBinding(input);
    shader.Set("InputTexture", 0);
    shader.Set("TexSize", static_cast<float>(w), static_cast<float>(h));
    shader.Set("Stride", static_cast<float>(stride));
    quad.Draw();
}
} // namespace

void MaskRenderer::DetectContent(const ffgl::FFGLTextureStruct& input)
{
    const auto w = static_cast<int32_t>(input.Width);
    const auto h = static_cast<int32_t>(input.Height);
    EnsureProfileTextures(w, h);

    DetectionTargetGuard hostTarget(gl.detectFbo.Name());
    const GLuint columnsTexture = gl.profiles.x.Name(), rowsTexture = gl.profiles.y.Name();
    DrawProfile(gl.profileXShader, gl.screenQuad, columnsTexture, w, 1, input.Handle, w, h, SampleStep(h));
    DrawProfile(gl.profileYShader, gl.screenQuad, rowsTexture, 1, h, input.Handle, w, h, SampleStep(w));

    // Pass 3: a single fragment reduces both profiles to (minX, minY, maxX, maxY).
    AttachTarget(gl.boundsTexture.Name());
    DetectionTargetGuard::SetViewport(1, 1);
    ffglex::ScopedShaderBinding program(gl.boundsShader.GetGLID());
    {
        ffglex::ScopedSamplerActivation unit0(0);
        ffglex::Scoped2DTextureBinding columns(columnsTexture);
        {
            ffglex::ScopedSamplerActivation unit1(1);
            ffglex::Scoped2DTextureBinding rows(rowsTexture);
            gl.boundsShader.Set("ProfileX", 0);
            gl.boundsShader.Set("ProfileY", 1);
            gl.boundsShader.Set("TexSize", static_cast<float>(w), static_cast<float>(h));
            gl.screenQuad.Draw();
        }
    }
}
} // namespace lumivale
