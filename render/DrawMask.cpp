// The mask pass: the input drawn through the soft mask into whatever framebuffer the host bound,
// under the host's viewport and blend state.
#include "DrawState.h"
#include "MaskRenderer.h"

#include "ffgl/FFGLScopedBindings.h"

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
    s.Set("FitContent", u.FitContent);
    s.Set("Feather", u.Feather[0], u.Feather[1], u.Feather[2], u.Feather[3]);
    s.Set("CornerRadius", u.CornerRadius);
    s.Set("CornerOn", u.CornerOn[0], u.CornerOn[1], u.CornerOn[2], u.CornerOn[3]);
    s.Set("Curve", u.Curve);
    s.Set("BiasExponent", u.BiasExponent);
    s.Set("SoftK", u.SoftK);
    s.Set("SoftSmooth", u.SoftSmooth);
    s.Set("Invert", u.Invert);
    s.Set("Shape", u.Shape);
    s.Set("Center", u.Center[0], u.Center[1]);
    s.Set("Radius", u.Radius);
    s.Set("Aspect", u.Aspect);
    s.Set("RadialFeather", u.RadialFeather);
    s.Set("Inset", u.Inset);
    s.Set("Offset", u.Offset[0], u.Offset[1]);
    s.Set("Rotation", u.Rotation[0], u.Rotation[1]);
    s.Set("Skew", u.Skew);
    s.Set("NoiseAmount", u.NoiseAmount);
    s.Set("NoiseSize", u.NoiseSize);
    s.Set("Phase", u.Phase);
    s.Set("GlowSize", u.GlowSize);
    s.Set("GlowIntensity", u.GlowIntensity);
    s.Set("GlowColor", u.GlowColor[0], u.GlowColor[1], u.GlowColor[2]);
}

void MaskRenderer::DrawMask(const ffgl::FFGLTextureStruct& input, const MaskUniforms& uniforms)
{
    SetDrawDefaults(gl.maxClipDistances); // for the detection passes and the mask pass alike
    if (uniforms.FitContent != 0)
        DetectContent(input);

    // Scopes unwind in reverse: unit 1 texture, unit 0 active, unit 0 texture, unit 0, program 0.
    ffglex::ScopedShaderBinding program(gl.maskShader.GetGLID());
    ffglex::ScopedSamplerActivation unit0(0);
    ffglex::Scoped2DTextureBinding inputBinding(input.Handle);
    SetMaskUniforms(input, uniforms);
    ffglex::ScopedSamplerActivation unit1(1);
    ffglex::Scoped2DTextureBinding boundsBinding(gl.boundsTexture.Name());
    gl.screenQuad.Draw();
}
} // namespace lumivale
