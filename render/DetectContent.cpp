// Content detection: three small draws that leave the picture-holding rectangle of the input in the
// 1 x 1 bounds texture, entirely on the GPU.
#include "FrameScope.h"
#include "MaskRenderer.h"

namespace lumivale
{
namespace
{
// The smallest step that keeps the number of sampled positions at or below 512.
int32_t SampleStep(int32_t size)
{
    return size <= 512 ? 1 : (size + 511) / 512;
}

// Pass 1 or 2: one fragment per source column (or row) writes that line's highest alpha.
void DrawProfile(const FrameScope& frame, const FrameScope::DetectionTarget& detection,
                 ffglex::FFGLShader& shader, const ffglex::FFGLScreenQuad& quad, GLuint target,
                 GLsizei targetWidth, GLsizei targetHeight, GLuint input, int32_t w, int32_t h,
                 int32_t stride)
{
    detection.DrawInto(target, targetWidth, targetHeight);
    FrameScope::Pass pass(frame, shader.GetGLID());
    pass.BindTexture(0, input);
    shader.Set("InputTexture", 0);
    shader.Set("TexSize", static_cast<float>(w), static_cast<float>(h));
    shader.Set("Stride", static_cast<float>(stride));
    pass.DrawQuad(quad);
}
} // namespace

void MaskRenderer::DetectContent(const FrameScope& frame, const ffgl::FFGLTextureStruct& input)
{
    const auto w = static_cast<int32_t>(input.Width);
    const auto h = static_cast<int32_t>(input.Height);
    EnsureProfileTextures(w, h);

    const FrameScope::DetectionTarget hostTarget(frame, gl.detectFbo.Name());
    const GLuint columnsTexture = gl.profiles.x.Name(), rowsTexture = gl.profiles.y.Name();
    DrawProfile(frame, hostTarget, gl.profileXShader, gl.screenQuad, columnsTexture, w, 1, input.Handle, w, h,
                SampleStep(h));
    DrawProfile(frame, hostTarget, gl.profileYShader, gl.screenQuad, rowsTexture, 1, h, input.Handle, w, h,
                SampleStep(w));

    // Pass 3: a single fragment reduces both profiles to (minX, minY, maxX, maxY).
    hostTarget.DrawInto(gl.boundsTexture.Name(), 1, 1);
    FrameScope::Pass pass(frame, gl.boundsShader.GetGLID());
    pass.BindTexture(0, columnsTexture);
    pass.BindTexture(1, rowsTexture);
    gl.boundsShader.Set("ProfileX", 0);
    gl.boundsShader.Set("ProfileY", 1);
    gl.boundsShader.Set("TexSize", static_cast<float>(w), static_cast<float>(h));
    pass.DrawQuad(gl.screenQuad);
}
} // namespace lumivale
