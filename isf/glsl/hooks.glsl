// Where the mask reads its input and its content rectangle and what it writes, in ISF terms.

// "Alpha": how the host's textures hold alpha and what it does with the filter's output.
const int kAlphaStraight = 0;      // straight in and out
const int kAlphaPremultiplied = 1; // premultiplied in and out
const int kAlphaBlendingHost = 2;  // straight in; out for a host that blends the picture over 0

// The mask works in premultiplied colour. With straight alpha the input is premultiplied here; with
// premultiplied alpha it is used as it is.
vec4 lumivaleInputColor()
{
    // This fragment's own texel: desktop hosts compute its coordinate in the vertex stage, where a
    // read at a coordinate of the filter's choosing costs every fragment the host's arithmetic.
    vec4 color = IMG_THIS_NORM_PIXEL(inputImage);
    if (alphaMode != kAlphaPremultiplied)
    {
        color.rgb *= color.a;
    }
    return color;
}

// The content rectangle holds whole pixel indices, each as two 8-bit codes (high, low): exact in a
// float buffer and in an 8-bit one alike, so Fit To Content finds the same rectangle in hosts that
// offer no float buffers. Three texels hold the eight codes in red, green and blue (alpha stays 1
// for hosts that blend), in the order minX, minY, maxX, maxY.
vec2 encodeIndex(float index)
{
    float high = floor(index / 256.0);
    return vec2(high, index - high * 256.0) / 255.0;
}

float decodeIndex(vec2 codes)
{
    vec2 bytes = floor(codes * 255.0 + 0.5);
    return bytes.x * 256.0 + bytes.y;
}

// Texel i's centre is (i + 0.5) / 4, an exact float.
const vec2 kCodesTexel0 = vec2(0.125, 0.5);
const vec2 kCodesTexel1 = vec2(0.375, 0.5);
const vec2 kCodesTexel2 = vec2(0.625, 0.5);

// The rectangle from its codes in contentCodes.
vec4 decodedContentBounds()
{
    vec3 first = IMG_NORM_PIXEL(contentCodes, kCodesTexel0).rgb;
    vec3 second = IMG_NORM_PIXEL(contentCodes, kCodesTexel1).rgb;
    vec3 third = IMG_NORM_PIXEL(contentCodes, kCodesTexel2).rgb;
    return vec4(decodeIndex(first.rg), decodeIndex(vec2(first.b, second.r)), decodeIndex(second.gb),
                decodeIndex(third.rg));
}

// The frame state holds the phase in red and this mark in green. Only a float buffer keeps the mark
// exactly (8-bit and half-float buffers round it), so a state without it tells that the host offers
// no float buffers: the phase then follows the host's clock (phaseFromClock) and the rectangle is
// decoded from its codes.
const float kFloatStateMark = 0.25 + 1.0 / 1048576.0;

// This frame's state as the picture pass read it: (phase, float mark, minX, 1), and whether the host
// keeps float buffers, which the picture pass sets from it.
vec4 frameStateTexel;
bool FloatBuffers;

// Where the host has float buffers, the rectangle waits decoded in two 1 x 1 buffers (frameState's
// blue and contentBounds), read as the fragment's own texel; elsewhere it is decoded here.
vec4 lumivaleContentBounds()
{
    if (FloatBuffers)
    {
        return vec4(frameStateTexel.b, IMG_THIS_NORM_PIXEL(contentBounds).rgb);
    }
    return decodedContentBounds();
}

// Straight alpha: the result un-premultiplied. A host that blends with (SRC_ALPHA,
// ONE_MINUS_SRC_ALPHA) over a cleared target stores (rgb * a, a * a) of what is written: writing
// (rgb / sqrt(a), sqrt(a)) of the premultiplied result makes it store that result exactly, where a
// straight result would arrive with its alpha squared.
vec4 lumivaleOutputColor(vec4 premultiplied)
{
    if (premultiplied.a > 0.0)
    {
        if (alphaMode == kAlphaStraight)
        {
            return vec4(premultiplied.rgb / premultiplied.a, premultiplied.a);
        }
        if (alphaMode == kAlphaBlendingHost)
        {
            float root = sqrt(premultiplied.a);
            return vec4(premultiplied.rgb / root, root);
        }
    }
    return premultiplied;
}
