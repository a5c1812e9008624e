// The vertex and fragment shader a desktop ISF host makes of a filter, so that GPU compilers can be
// shown the filter as users' hosts hand it to them. The host modelled is the reference C++ ISF
// library (VVISF-GL) that macOS ISF hosts are built on, for its three desktop GL versions: GLSL 1.10
// for a GL 2.x context, 3.30 for GL 3.3 and 4.00 for GL 4.x.
//
// Matched: the version line; for 3.30 and 4.00 "precision highp float/int" and gl_FragColor made an
// `out vec4` by a #define; the declarations in the host's order, in both stages (PASSINDEX,
// RENDERSIZE, the isf_FragNormCoord varying, TIME, TIMEDELTA, DATE, FRAMEINDEX, one uniform per
// input, then per persistent and per other pass target a sampler2D; per image _NAME_imgRect,
// _NAME_imgSize and _NAME_flip); IMG_PIXEL and IMG_NORM_PIXEL (with or without a bias) as calls of a
// sampling function with the host's arithmetic (pixel / size * rect.zw + rect.xy, flip measured from
// the rect's top), the normalised one through pixels (coordinate * size), the function added only
// when used; IMG_THIS_PIXEL and IMG_THIS_NORM_PIXEL as reads at a coordinate the vertex stage works
// out; IMG_SIZE as _NAME_imgSize; vv_FragNormCoord renamed; the host's passthrough vertex stage
// (VERTEXDATA in pixels through an orthographic matrix of RENDERSIZE).
// Simplified: every image is a GL_TEXTURE_2D (a host may hand over a rectangle texture, which makes
// it a sampler2DRect); uniforms are never gathered in a uniform block (a host option); audio, cube
// and IMPORTED images are refused; a filter's own .vs is not read; a #version line in the filter is
// left where it is; the helper functions have names of our own and the white space differs.
#pragma once

#include "IsfDocument.h"

#include <string>

namespace lumivale::bench
{
struct DesktopShaders
{
    std::string vertex;
    std::string fragment;
};

// glslVersion is 110, 330 or 400. Throws std::invalid_argument for another version, or when an
// image macro has the wrong number of arguments or no closing parenthesis.
DesktopShaders ConvertForDesktopHost(const IsfDocument& document, int glslVersion);
} // namespace lumivale::bench
