// The per-frame values of the mask program's uniforms, in the shader's working units, and the pure
// function that derives them from the 34 parameter values.
#pragma once

#include "params/ParamValues.h"

#include <cstdint>

namespace lumivale
{
// One field per uniform, named as the uniform. Cleared to zero, then filled.
struct MaskUniforms
{
    float Feather[4] = {}; // left, right, bottom, top; fraction of the half size
    float CornerRadius = 0.0f;
    float CornerOn[4] = {}; // bottom-left, bottom-right, top-left, top-right; 0 or 1
    int32_t Curve = 0;      // 0 linear, 1 smoothstep, 2 ease out
    float BiasExponent = 0.0f;
    float SoftK = 0.0f;
    float SoftSmooth = 0.0f;
    int32_t Invert = 0;
    int32_t Shape = 0; // 0 rectangle, 1 radial
    int32_t FitContent = 0;
    float Center[2] = {};
    float Radius = 0.0f;
    float Aspect = 0.0f;
    float RadialFeather = 0.0f;
    float Inset = 0.0f;
    float Offset[2] = {};
    float Rotation[2] = {}; // cosine, sine
    float Skew = 0.0f;      // tangent of the skew angle
    float NoiseAmount = 0.0f;
    float NoiseSize = 0.0f;
    float GlowSize = 0.0f;
    float GlowIntensity = 0.0f;
    float GlowColor[3] = {}; // straight RGB
    float Phase = 0.0f;      // set by the frame cycle, not by ComputeMaskUniforms
};

// Every field but Phase, from the current parameter values. Pure: no GL, no state, no allocation.
// Out-of-range values are clamped and option indices bounded; NaN acts as the lowest value. A
// subnormal result that the shader compares or branches on is replaced by a normal value or 0, so
// that every driver draws the same picture (see ComputeMaskUniforms.cpp).
MaskUniforms ComputeMaskUniforms(const ParamValues& paramValues);
} // namespace lumivale
