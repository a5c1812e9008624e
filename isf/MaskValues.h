// The mask's derived values, computed once per frame instead of once per pixel: the state pass writes
// them into a small float buffer and the picture pass reads them back. Both sides are generated from
// the mask's own list of former uniforms, so a uniform added to the mask is carried without a second
// list. Each texel carries three values in red, green and blue and 1 in alpha: a host that blends
// every pass (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) then stores the values unchanged.
#pragma once

#include "GlslDialect.h"

#include <string>
#include <vector>

namespace lumivale::isf
{
struct MaskValuesLayout
{
    int firstTexel = 0;              // the texel of the first values; those before it hold other state
    int texels = 0;                  // how many texels the values take, from firstTexel on
    std::string packGlsl;            // vec4 packedMaskValues(int texel): that texel's values, alpha 1
    std::string unpackGlsl;          // void unpackMaskValues(): every value back from the buffer
    std::vector<std::string> packed; // the names packed, in layout order
};

// Lays out every global of `globals` but those named in `setPerFrame` (the filter's main sets those
// itself) as a stream of floats, three per texel from `firstTexel` on, in source order; a vector may
// span two texels. `buffer` names the pass target and `bufferWidth` its width in texels, which must be
// a power of two so that every texel centre is an exact float.
MaskValuesLayout LayOutMaskValues(const std::vector<MaskGlobal>& globals,
                                  const std::vector<std::string>& setPerFrame, const std::string& buffer,
                                  int firstTexel, int bufferWidth);
} // namespace lumivale::isf
