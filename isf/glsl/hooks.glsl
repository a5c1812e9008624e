// Where the mask reads its input and its content rectangle and what it writes, in ISF terms.

// "Alpha": how the host's textures hold alpha and what it does with the filter's output.
const int kAlphaStraight = 0;      // straight in and out
const int kAlphaPremultiplied = 1; // premultiplied in and out
const int kAlphaBlendingHost = 2;  // straight in; out for a host that blends the picture over 0

// The mask works in premultiplied colour. With straight alpha the input is premultiplied here; with
// premultiplied alpha it is used as it is.
vec4 lumivaleInputColor()
{
    vec4 color = IMG_NORM_PIXEL(inputImage, isf_FragNormCoord);
    if (alphaMode != kAlphaPremultiplied)
    {
        color.rgb *= color.a;
    }
    return color;
}

// The content rectangle holds whole pixel indices, each as two 8-bit codes (high, low) in red and
// green: exact in a float buffer and in an 8-bit one alike, so Fit To Content finds the same
// rectangle in hosts that offer no float buffers. Texels 0 to 3 hold minX, minY, maxX, maxY.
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
const vec2 kMinXTexel = vec2(0.125, 0.5);
const vec2 kMinYTexel = vec2(0.375, 0.5);
const vec2 kMaxXTexel = vec2(0.625, 0.5);
const vec2 kMaxYTexel = vec2(0.875, 0.5);

vec4 lumivaleContentBounds()
{
    return vec4(decodeIndex(IMG_NORM_PIXEL(contentBounds, kMinXTexel).rg),
                decodeIndex(IMG_NORM_PIXEL(contentBounds, kMinYTexel).rg),
                decodeIndex(IMG_NORM_PIXEL(contentBounds, kMaxXTexel).rg),
                decodeIndex(IMG_NORM_PIXEL(contentBounds, kMaxYTexel).rg));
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
