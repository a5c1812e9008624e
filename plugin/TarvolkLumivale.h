// The effect: one object per instance the host creates, plus the prototype that answers parameter
// queries. Holds the parameter values, the GPU-side renderer and the animation clock.
#pragma once

#include "ffgl/FFGLPlugin.h"
#include "params/ParamValues.h"
#include "render/MaskRenderer.h"
#include "render/MaskUniforms.h"

#include <cstdint>

class TarvolkLumivale : public CFFGLPlugin
{
public:
    TarvolkLumivale();
    ~TarvolkLumivale() override = default;

    ffgl::FFResult InitGL(const ffgl::FFGLViewportStruct* viewport) override;
    ffgl::FFResult DeInitGL() override;
    const char* GetParameterDisplay(uint32_t index) override;
    ffgl::FFResult SetFloatParameter(uint32_t index, float value) override;
    float GetFloatParameter(uint32_t index) override;
    ffgl::FFResult ProcessOpenGL(ffgl::ProcessOpenGLStruct* frame) override;

private:
    // Shows the shape's own parameters and hides the other shape's, optionally raising events.
    void UpdateShapeVisibility(bool notifyHost);
    void RegisterParameters();

    lumivale::ParamValues paramValues{};
    lumivale::MaskRenderer renderer;
    double animationPhase = 0.0;
    int64_t lastFrameTime = 0; // monotonic nanoseconds at the last frame that reached the mask pass
};
