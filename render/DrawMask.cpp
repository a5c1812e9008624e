// The mask pass: the input drawn through the soft mask into whatever framebuffer the host bound,
// under the host's viewport and blend state.
#include "FrameScope.h"
#include "MaskRenderer.h"
#include "MaskUniformTable.h"

namespace lumivale
{
void MaskRenderer::SetMaskUniforms(const ffgl::FFGLTextureStruct& input, const MaskUniforms& u)
{
    ffglex::FFGLShader& s = gl.maskShader;
    s.Set("InputTexture", 0);
    s.Set("MaxUV", static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth),
          static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight));
    s.Set("Size", static_cast<float>(input.Width), static_cast<float>(input.Height));
    s.Set("Bounds", 1);
    // The glUniform call follows the member's type: an int, a float, or two to four floats.
    for (const MaskUniformField& field : kMaskUniformFields)
    {
        if (field.integer)
            s.Set(field.name, u.*field.integer);
        else if (field.scalar)
            s.Set(field.name, u.*field.scalar);
        else if (field.vec2)
            s.Set(field.name, (u.*field.vec2)[0], (u.*field.vec2)[1]);
        else if (field.vec3)
            s.Set(field.name, (u.*field.vec3)[0], (u.*field.vec3)[1], (u.*field.vec3)[2]);
        else
            s.Set(field.name, (u.*field.vec4)[0], (u.*field.vec4)[1], (u.*field.vec4)[2], (u.*field.vec4)[3]);
    }
}

void MaskRenderer::DrawMask(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms)
{
    const FrameScope frame = OpenFrame(); // for the detection passes and the mask pass alike
    if (uniforms.FitContent != 0)
        DetectContent(frame, input);

    FrameScope::Pass pass(frame, gl.maskShader.GetGLID());
    pass.BindTexture(0, input.Handle);
    SetMaskUniforms(input, uniforms);
    pass.BindTexture(1, gl.boundsTexture.Name());
    pass.DrawQuad(gl.screenQuad);
}
} // namespace lumivale
