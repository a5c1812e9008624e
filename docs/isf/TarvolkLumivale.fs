/*{
    "DESCRIPTION": "Tarvolk Lumivale: draws the input through a soft alpha mask, a rectangle or an ellipse with per-side feather, rounded corners, rotation, skew, an animated wobble, a shaped ramp, invert and glow; Fit To Content measures the outline from the part of the input that holds picture.",
    "CREDIT": "Tarvolk Lumivale v1.2.0",
    "ISFVSN": "2",
    "CATEGORIES": [
        "Masking",
        "Stylize"
    ],
    "INPUTS": [
        {
            "NAME": "inputImage",
            "TYPE": "image"
        },
        {
            "NAME": "shape",
            "LABEL": "Shape",
            "TYPE": "long",
            "VALUES": [0, 1],
            "LABELS": ["Rectangle", "Radial"],
            "DEFAULT": 0
        },
        {
            "NAME": "feather",
            "LABEL": "Feather",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "edgeMode",
            "LABEL": "Edge Mode",
            "TYPE": "long",
            "VALUES": [0, 1, 2, 3, 4, 5, 6],
            "LABELS": ["All", "Left", "Right", "Top", "Bottom", "Left + Right", "Top + Bottom"],
            "DEFAULT": 0
        },
        {
            "NAME": "curve",
            "LABEL": "Curve",
            "TYPE": "long",
            "VALUES": [0, 1, 2],
            "LABELS": ["Linear", "Smoothstep", "Ease Out"],
            "DEFAULT": 1
        },
        {
            "NAME": "fitToContent",
            "LABEL": "Fit To Content",
            "TYPE": "bool",
            "DEFAULT": true
        },
        {
            "NAME": "cornerRadius",
            "LABEL": "Corner Radius",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "centerX",
            "LABEL": "Center X",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0.5
        },
        {
            "NAME": "centerY",
            "LABEL": "Center Y",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0.5
        },
        {
            "NAME": "radius",
            "LABEL": "Radius",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0.5
        },
        {
            "NAME": "aspect",
            "LABEL": "Aspect",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 200,
            "DEFAULT": 100
        },
        {
            "NAME": "inset",
            "LABEL": "Inset",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "offsetX",
            "LABEL": "Offset X",
            "TYPE": "float",
            "MIN": -100,
            "MAX": 100,
            "DEFAULT": 0
        },
        {
            "NAME": "offsetY",
            "LABEL": "Offset Y",
            "TYPE": "float",
            "MIN": -100,
            "MAX": 100,
            "DEFAULT": 0
        },
        {
            "NAME": "rotation",
            "LABEL": "Rotation",
            "TYPE": "float",
            "MIN": -180,
            "MAX": 180,
            "DEFAULT": 0
        },
        {
            "NAME": "skew",
            "LABEL": "Skew",
            "TYPE": "float",
            "MIN": -60,
            "MAX": 60,
            "DEFAULT": 0
        },
        {
            "NAME": "noiseAmount",
            "LABEL": "Noise Amount",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "noiseSize",
            "LABEL": "Noise Size",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0.3
        },
        {
            "NAME": "animate",
            "LABEL": "Animate",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "glowSize",
            "LABEL": "Glow Size",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "glowColor",
            "LABEL": "Glow Color",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "glowColorSat",
            "LABEL": "Glow Color_Sat",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0
        },
        {
            "NAME": "glowColorBri",
            "LABEL": "Glow Color_Bri",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 1
        },
        {
            "NAME": "glowColorAlpha",
            "LABEL": "Glow Color_Alpha",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 1
        },
        {
            "NAME": "softness",
            "LABEL": "Softness",
            "TYPE": "float",
            "MIN": 0,
            "MAX": 1,
            "DEFAULT": 0.5
        },
        {
            "NAME": "edgeBias",
            "LABEL": "Edge Bias",
            "TYPE": "float",
            "MIN": -100,
            "MAX": 100,
            "DEFAULT": 0
        },
        {
            "NAME": "invert",
            "LABEL": "Invert",
            "TYPE": "bool",
            "DEFAULT": false
        },
        {
            "NAME": "topLeft",
            "LABEL": "Top Left",
            "TYPE": "bool",
            "DEFAULT": true
        },
        {
            "NAME": "topRight",
            "LABEL": "Top Right",
            "TYPE": "bool",
            "DEFAULT": true
        },
        {
            "NAME": "bottomLeft",
            "LABEL": "Bottom Left",
            "TYPE": "bool",
            "DEFAULT": true
        },
        {
            "NAME": "bottomRight",
            "LABEL": "Bottom Right",
            "TYPE": "bool",
            "DEFAULT": true
        },
        {
            "NAME": "alphaMode",
            "LABEL": "Alpha",
            "TYPE": "long",
            "VALUES": [0, 1, 2],
            "LABELS": ["Straight", "Premultiplied", "Straight, host blends"],
            "DEFAULT": 0
        }
    ],
    "PASSES": [
        {
            "TARGET": "contentProfiles",
            "WIDTH": 128,
            "HEIGHT": 256
        },
        {
            "TARGET": "contentCodes",
            "WIDTH": 4,
            "HEIGHT": 1
        },
        {
            "TARGET": "frameState",
            "PERSISTENT": true,
            "FLOAT": true,
            "WIDTH": 1,
            "HEIGHT": 1
        },
        {
            "TARGET": "contentBounds",
            "FLOAT": true,
            "WIDTH": 1,
            "HEIGHT": 1
        },
        {
        }
    ]
}*/

// Generated at build time from the plug-in's mask and content-detection shaders and its parameter
// table; edit those or isf/glsl/, never this file.

// The parameter values in the plug-in's own units.
float paramShape;
float paramFeather;
float paramEdgeMode;
float paramCurve;
float paramFitToContent;
float paramCornerRadius;
float paramCenterX;
float paramCenterY;
float paramRadius;
float paramAspect;
float paramInset;
float paramOffsetX;
float paramOffsetY;
float paramRotation;
float paramSkew;
float paramNoiseAmount;
float paramNoiseSize;
float paramAnimate;
float paramGlowSize;
float paramGlowColor;
float paramGlowColorSat;
float paramGlowColorBri;
float paramGlowColorAlpha;
float paramSoftness;
float paramEdgeBias;
float paramInvert;
float paramTopLeft;
float paramTopRight;
float paramBottomLeft;
float paramBottomRight;

// Declared ranges and option counts, by which the derivation bounds the values.
const int kOptionCountShape = 2;
const int kOptionCountEdgeMode = 7;
const int kOptionCountCurve = 3;
const vec2 kRangeAspect = vec2(0.0, 200.0);
const vec2 kRangeOffsetX = vec2(-100.0, 100.0);
const vec2 kRangeOffsetY = vec2(-100.0, 100.0);
const vec2 kRangeRotation = vec2(-180.0, 180.0);
const vec2 kRangeSkew = vec2(-60.0, 60.0);
const vec2 kRangeEdgeBias = vec2(-100.0, 100.0);

// Sides that each "Edge Mode" element feathers: left, right, bottom, top.
vec4 featheredSides(int edgeMode)
{
    if (edgeMode == 1)
    {
        return vec4(1.0, 0.0, 0.0, 0.0); // Left
    }
    if (edgeMode == 2)
    {
        return vec4(0.0, 1.0, 0.0, 0.0); // Right
    }
    if (edgeMode == 3)
    {
        return vec4(0.0, 0.0, 0.0, 1.0); // Top
    }
    if (edgeMode == 4)
    {
        return vec4(0.0, 0.0, 1.0, 0.0); // Bottom
    }
    if (edgeMode == 5)
    {
        return vec4(1.0, 1.0, 0.0, 0.0); // Left + Right
    }
    if (edgeMode == 6)
    {
        return vec4(0.0, 0.0, 1.0, 1.0); // Top + Bottom
    }
    return vec4(1.0, 1.0, 1.0, 1.0); // All
}

// Options arrive as ints and switches as bools; the derivation reads floats, as the plug-in does.
void readParamValues()
{
    paramShape = float(shape);
    paramFeather = feather;
    paramEdgeMode = float(edgeMode);
    paramCurve = float(curve);
    paramFitToContent = fitToContent ? 1.0 : 0.0;
    paramCornerRadius = cornerRadius;
    paramCenterX = centerX;
    paramCenterY = centerY;
    paramRadius = radius;
    paramAspect = aspect;
    paramInset = inset;
    paramOffsetX = offsetX;
    paramOffsetY = offsetY;
    paramRotation = rotation;
    paramSkew = skew;
    paramNoiseAmount = noiseAmount;
    paramNoiseSize = noiseSize;
    paramAnimate = animate;
    paramGlowSize = glowSize;
    paramGlowColor = glowColor;
    paramGlowColorSat = glowColorSat;
    paramGlowColorBri = glowColorBri;
    paramGlowColorAlpha = glowColorAlpha;
    paramSoftness = softness;
    paramEdgeBias = edgeBias;
    paramInvert = invert ? 1.0 : 0.0;
    paramTopLeft = topLeft ? 1.0 : 0.0;
    paramTopRight = topRight ? 1.0 : 0.0;
    paramBottomLeft = bottomLeft ? 1.0 : 0.0;
    paramBottomRight = bottomRight ? 1.0 : 0.0;
}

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

// ---- the plug-in's mask shader ----
// The soft mask: draws the input through an alpha mask that fades to transparent towards a
// rectangle or ellipse outline, with an optional wobble, inversion and glow along the outline.
// Everything is computed per fragment in one pass; colours are premultiplied throughout.



int FitContent;         // nonzero: measure the outline from the content rectangle
vec2 Size;              // visible picture size in pixels

// Outline
int Shape;           // 0 rectangle, otherwise ellipse
vec4 Feather;        // left, right, bottom, top; fraction of the mask rectangle's half side
float CornerRadius;  // fraction of the mask rectangle's shorter half side
vec4 CornerOn;       // bottom-left, bottom-right, top-left, top-right
float Inset;         // fraction of minH taken off every side
vec2 Offset;         // rectangle centre shift in half sizes of the working rectangle
vec2 Center;         // ellipse centre as a fraction of the working rectangle
float Radius;        // ellipse vertical radius, fraction of the half diagonal
float Aspect;        // ellipse horizontal radius over vertical radius
float RadialFeather; // ellipse feather, fraction of the centre-to-outline distance
vec2 Rotation;       // (cos, sin) of the outline's counter-clockwise turn
float Skew;          // horizontal shear, tangent of the skew angle
float NoiseAmount;   // wobble strength; 0 switches the wobble off
float NoiseSize;     // wobble feature size
float Phase;         // animation time, the noise's third axis

// Ramp, coverage and glow
int Curve;           // 0 linear, 1 smoothstep, otherwise ease out
float BiasExponent;  // bends the ramp towards the outline (< 1) or inwards (> 1)
float SoftK;         // steepness around the middle of the ramp, at least 1
float SoftSmooth;    // blend of the shaped ramp towards its own smoothstep
int Invert;          // nonzero: show what the mask would hide
float GlowSize;      // band reach on each side of the outline in 0.25 * minH; 0 is off
float GlowIntensity; // glow opacity on the outline
vec3 GlowColor;      // straight colour, premultiplied by the glow strength when painted

// Ramp position for a pixel centre d pixels inside the outline and a feather w pixels wide.
// The first pixel centre inside (d = 0.5) gets exactly 0 and the one at w + 0.5 exactly 1, so the
// feather ends land on whole pixels. A feather under one pixel is no feather: the outline's
// coverage alone cuts that side. Left unclamped so that the sides can be combined by min.
float rampPosition(float d, float w)
{
    if (w < 1.0)
    {
        return 1.0;
    }
    return (d - 0.5) / w;
}

// Lattice hash in [0, 1) for the wobble noise: arithmetic only, no lookup texture to manage.
float hash13(vec3 x)
{
    x = fract(x * 0.1031);
    x += dot(x, x.zyx + 31.32);
    return fract((x.x + x.y) * x.z);
}

// Smooth value noise in [0, 1); the third axis is time, so the wobble drifts rather than jumps.
float valueNoise(vec3 x)
{
    vec3 i = floor(x);
    vec3 f = fract(x);
    // Smoothstep weights hide the lattice: no kinks in the outline at cell borders.
    f = f * f * (3.0 - 2.0 * f);

    float n000 = hash13(i);
    float n100 = hash13(i + vec3(1.0, 0.0, 0.0));
    float n010 = hash13(i + vec3(0.0, 1.0, 0.0));
    float n110 = hash13(i + vec3(1.0, 1.0, 0.0));
    float n001 = hash13(i + vec3(0.0, 0.0, 1.0));
    float n101 = hash13(i + vec3(1.0, 0.0, 1.0));
    float n011 = hash13(i + vec3(0.0, 1.0, 1.0));
    float n111 = hash13(i + vec3(1.0, 1.0, 1.0));

    float nx00 = mix(n000, n100, f.x);
    float nx10 = mix(n010, n110, f.x);
    float nx01 = mix(n001, n101, f.x);
    float nx11 = mix(n011, n111, f.x);
    float nxy0 = mix(nx00, nx10, f.y);
    float nxy1 = mix(nx01, nx11, f.y);
    return mix(nxy0, nxy1, f.z);
}

// The phase runs from -4096 to 4096 and wraps back to 0 at either end (the effect's phase step).
// Over its last unit before the wrap the wobble fades into the field at the wrapped phase, so the
// outline lands exactly where the phase after the wrap puts it instead of jumping to an unrelated
// part of the noise. Everywhere else the wobble is the plain two-octave field.
const float kPhaseWrap = 4096.0;
const float kPhaseWrapFade = 1.0;

// Two octaves per axis, each sum recentred to [-0.5, 0.5); the offsets decorrelate the axes and the
// octaves. Evaluation j of a field: x's octaves at j = 0, 1, y's at j = 2, 3.
float octaveScaleAt(int i)
{
    if (i == 0)
    {
        return 1.0;
    }
    if (i == 1)
    {
        return 2.07;
    }
    if (i == 2)
    {
        return 1.0;
    }
    return 2.07;
}
vec3 octaveOffsetAt(int i)
{
    if (i == 0)
    {
        return vec3(0.0);
    }
    if (i == 1)
    {
        return vec3(11.3, 11.3, 11.3);
    }
    if (i == 2)
    {
        return vec3(37.1, 19.7, 5.3);
    }
    return vec3(3.1, 41.3, 7.9);
}

// The wobble field at the phase and, while wrapFade > 0, blended into the field at the wrapped
// phase. The noise evaluations run one at a time in a loop of 4 or 8 whose length the compiler cannot
// know: unrolled, they are scheduled side by side, and the registers they hold at once are the
// register count of the whole program, which limits how many pixels a GPU keeps in flight even while
// the wobble is off.
vec2 wobbleField(vec2 q, float wrapFade)
{
    float wrappedPhase = Phase - sign(Phase) * kPhaseWrap;
    int evaluations = wrapFade > 0.0 ? 8 : 4;
    vec4 sums = vec4(0.0); // (x, y) at the phase, then at the wrapped phase
#if defined(GL_ES) && __VERSION__ < 300
    for (int k = 0; k < 8; ++k)
    {
        if (k >= evaluations)
        {
            break;
        }
#else
    for (int k = 0; k < evaluations; ++k)
    {
#endif
        int j = (k - 4 * (k / 4));
        vec3 np = vec3(q, k < 4 ? Phase : wrappedPhase);
        float n = valueNoise(octaveScaleAt(j) * np + octaveOffsetAt(j));
        sums[k / 2] += ((j - 2 * (j / 2)) == 0) ? n : 0.5 * n;
    }
    vec2 field = sums.xy / 1.5 - 0.5;
    if (wrapFade > 0.0)
    {
        field = mix(field, sums.zw / 1.5 - 0.5, wrapFade);
    }
    return field;
}

// Bias, then softness. With SoftK >= 1, 0 and 1 stay fixed points, so the edge always starts fully
// transparent and ends fully visible.
float shapeRamp(float r)
{
    return clamp((pow(r, BiasExponent) - 0.5) * SoftK + 0.5, 0.0, 1.0);
}

float applyCurve(float x)
{
    if (Curve == 0)
    {
        return x;
    }
    if (Curve == 1)
    {
        return x * x * (3.0 - 2.0 * x);
    }
    return 1.0 - (1.0 - x) * (1.0 - x);
}

// Per-pixel dither hash in [0, 1), keyed on the window position so each pixel keeps its offset
// from frame to frame instead of shimmering.
float hash(vec2 p)
{
    vec3 p3 = fract(vec3(p.x, p.y, p.x) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void lumivaleDrawMask()
{
    vec4 color = lumivaleInputColor();

    // Working rectangle: the whole picture, or the part of it that holds content. The +1 turns the
    // inclusive maximum index into a size, so the outline lies on the content's outer pixel edges.
    vec2 lo = vec2(0.0);
    vec2 sz = Size;
    if (FitContent != 0)
    {
        vec4 b = lumivaleContentBounds();
        lo = vec2(b.x, b.y);
        sz = vec2(b.z - b.x + 1.0, b.w - b.y + 1.0);
    }

    // Picture pixels come from Size, not sz: the picture itself never moves or scales.
    vec2 p = isf_FragNormCoord * Size - lo;
    vec2 hs0 = 0.5 * sz;
    float minH = min(hs0.x, hs0.y);

    vec2 c0 = (Shape == 0) ? hs0 + Offset * hs0 : Center * sz;
    vec2 pc = p - c0;

    if (NoiseAmount > 0.0)
    {
        // Wavelength from 5 % of the shorter side up to the whole shorter side.
        float lambda = mix(0.05, 1.0, NoiseSize) * 2.0 * minH;
        // Built from p, not pc, so the wobble stays put on the picture while the outline is moved,
        // turned or sheared.
        vec2 q = p / lambda;
        // Depends on uniforms only, so every pixel takes the same branch.
        float wrapFade = smoothstep(kPhaseWrap - kPhaseWrapFade, kPhaseWrap, abs(Phase));
        vec2 wobble = wobbleField(q, wrapFade);
        // Displacement of at most a quarter of minH on each axis.
        pc += wobble * 2.0 * (NoiseAmount * 0.25 * minH);
    }

    // Turning the point by -angle turns the outline by +angle; the shear uses the turned y.
    vec2 R = Rotation;
    pc = vec2(R.x * pc.x + R.y * pc.y, -R.y * pc.x + R.x * pc.y);
    pc.x = pc.x - Skew * pc.y;

    float t;    // ramp position, unclamped
    float aa;   // coverage of the outline itself
    float dOut; // signed distance from the outline in pixels, positive inside

    if (Shape == 0)
    {
        // Never below half a pixel, so nothing below divides by zero.
        vec2 hs = max(hs0 - Inset * minH, vec2(0.5, 0.5));
        vec2 p2 = pc + hs;

        // Feathers scale with the inset rectangle, so insetting keeps the fade's proportions.
        float wL = Feather.x * hs.x;
        float wR = Feather.y * hs.x;
        float wB = Feather.z * hs.y;
        float wT = Feather.w * hs.y;

        t = min(min(rampPosition(p2.x, wL), rampPosition(2.0 * hs.x - p2.x, wR)),
                min(rampPosition(p2.y, wB), rampPosition(2.0 * hs.y - p2.y, wT)));

        // Each quadrant has its own radius; a fragment exactly on an axis belongs left or bottom.
        bool right = pc.x > 0.0;
        bool top = pc.y > 0.0;
        float cornerSwitch = top ? (right ? CornerOn.w : CornerOn.z) : (right ? CornerOn.y : CornerOn.x);
        float rr = clamp(CornerRadius, 0.0, 1.0) * min(hs.x, hs.y) * cornerSwitch;

        // Exact distance to a rounded rectangle, so the coverage and the glow follow the arcs too.
        vec2 q = abs(pc) - hs + rr;
        dOut = -(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rr);

        // Inside a rounded corner's square the feather fades inwards from the arc, its width blended
        // from the two neighbouring sides by direction. The straight sides stay in the minimum.
        if (rr > 0.0 && q.x > 0.0 && q.y > 0.0)
        {
            float len = length(q);
            float d = rr - len;
            vec2 n = q / len;
            float w = n.x * n.x * (right ? wR : wL) + n.y * n.y * (top ? wT : wB);
            t = min(t, rampPosition(d, w));
        }

        // 0.502 rather than 0.5: the outermost pixel centre half a pixel inside clamps to exactly 1
        // even when interpolation leaves it a hair short, so an unfeathered edge stays exact.
        aa = clamp(dOut + 0.502, 0.0, 1.0);
    }
    else
    {
        // Radii never below half a pixel: even Radius 0 leaves a one-pixel disc.
        float Rv = Radius * 0.5 * length(sz);
        vec2 rad = vec2(max(Rv * Aspect, 0.5), max(Rv, 0.5));
        float k = length(pc / rad); // 1 on the outline

        float dIn;       // distance inside the outline, positive inside
        float dirRadius; // centre-to-outline distance in this fragment's direction
        if (k < 1e-4)
        {
            // At the centre the direction is undefined; the nearest outline point is a semi-axis away.
            dIn = min(rad.x, rad.y);
            dirRadius = dIn;
        }
        else
        {
            // First-order distance to the ellipse: the implicit function over its gradient length.
            dIn = (1.0 - k) * k / length(pc / (rad * rad));
            dirRadius = length(pc) / k;
        }

        t = rampPosition(dIn, RadialFeather * dirRadius);
        aa = clamp(dIn + 0.5, 0.0, 1.0);
        dOut = dIn;
    }

    float m = 1.0;
    if (t < 1.0)
    {
        // Dead zone: values just above 0 from interpolation noise at the border would otherwise be
        // lifted by the bias and leave a faint rim where the edge must be fully transparent.
        float r = clamp(t * 1.002 - 0.002, 0.0, 1.0);
        m = applyCurve(shapeRamp(r));
        m = mix(m, m * m * (3.0 - 2.0 * m), SoftSmooth);
    }
    m *= aa;

    if (Invert != 0)
    {
        m = 1.0 - m;
    }

    // Break up 8-bit banding in the fade with less than half a step of fixed per-pixel noise. Exact
    // 0 and 1 are left alone so fully hidden and fully visible areas stay exact.
    if (m > 0.0 && m < 1.0)
    {
        m = clamp(m + (hash(gl_FragCoord.xy) - 0.5) / 255.0, 0.0, 1.0);
    }

    // Premultiplied, so scale all four channels.
    vec4 result = color * m;

    if (GlowSize > 0.0)
    {
        // At least one pixel wide, so a tiny size still shows and smoothstep never gets a zero edge.
        float gw = max(GlowSize * 0.25 * minH, 1.0);
        // The band follows the outline, not the mask value, so it stays put when inverted.
        float g = GlowIntensity * (1.0 - smoothstep(0.0, gw, abs(dOut)));
        // Painted behind the masked picture with the premultiplied over rule.
        result.rgb += GlowColor * g * (1.0 - result.a);
        result.a += g * (1.0 - result.a);
    }

    gl_FragColor = lumivaleOutputColor(result);
}

// ---- the mask's uniform values ----
// The mask's uniform values, derived in the shader from the parameter values: an ISF host hands the
// filter its inputs and nothing else. The same rules as the plug-in's derivation on the CPU, with
// the same order of float operations wherever the picture depends on it; a test holds the two
// together value by value. Reads the param* values, writes the mask's globals. The ranges, option
// counts and featheredSides come before this file, written from the plug-in's tables (isf/IsfParams.cpp).

const float kPi = 3.1415927;
const float kSmallestNormal = 1.17549435e-38;

// A NaN counts as the lowest value of its range. It is tested for by name: compilers may turn the
// plug-in's comparisons into min and max, which pass a NaN on or swap it for the wrong end. x != x
// is how GLSL compilers themselves spell isnan, so they keep it.
bool isNan(float value)
{
    return value != value;
}

float clamp01(float value)
{
    return isNan(value) ? 0.0 : clamp(value, 0.0, 1.0);
}

float clampRange(float value, vec2 range)
{
    return isNan(value) ? range.x : clamp(value, range.x, range.y);
}

float switchValue(float value)
{
    return !isNan(value) && value >= 0.5 ? 1.0 : 0.0;
}

// An option value as an element index: bounded first (NaN picks the first element), then rounded
// half away from zero. value - floor(value) is exact, where value + 0.5 could round up.
int optionIndex(float value, int count)
{
    int last = count - 1;
    if (isNan(value))
    {
        return 0;
    }
    if (value >= float(last))
    {
        return last;
    }
    if (value <= 0.0)
    {
        return 0;
    }
    float whole = floor(value);
    return value - whole >= 0.5 ? int(whole) + 1 : int(whole);
}

// Below 0.5 the ramp steepens (SoftK up to 8), above it blends towards a smoothstep.
void setSoftness(float s)
{
    if (isNan(s))
    {
        s = 0.0;
    }
    SoftK = 8.0;
    SoftSmooth = 0.0;
    if (s > 1.0)
    {
        SoftK = 1.0;
        SoftSmooth = 1.0;
    }
    else if (s > 0.5)
    {
        SoftK = 1.0;
        SoftSmooth = (s - 0.5) * 2.0;
    }
    else if (s == 0.5)
    {
        SoftK = 1.0;
    }
    else if (s > 0.0)
    {
        SoftK = (0.5 - s) * 2.0 * 7.0 + 1.0;
    }
}

// Hexcone HSV to RGB; the top of the hue range wraps to the same red as the bottom.
vec3 glowColorOf(float hue, float saturation, float brightness)
{
    float h = clamp01(hue);
    if (h == 1.0)
    {
        h = 0.0;
    }
    float s = clamp01(saturation);
    float v = clamp01(brightness);
    if (s == 0.0)
    {
        return vec3(v);
    }
    float h6 = h * 6.0;
    float i = floor(h6);
    float f = h6 - i;
    float p = (1.0 - s) * v;
    float q = (1.0 - s * f) * v;
    float t = (1.0 - (1.0 - f) * s) * v;
    if (i == 0.0)
    {
        return vec3(v, t, p);
    }
    if (i == 1.0)
    {
        return vec3(q, v, p);
    }
    if (i == 2.0)
    {
        return vec3(p, v, t);
    }
    if (i == 3.0)
    {
        return vec3(p, q, v);
    }
    if (i == 4.0)
    {
        return vec3(t, p, v);
    }
    return vec3(v, p, q);
}

bool isSubnormal(float value)
{
    return value != 0.0 && abs(value) < kSmallestNormal;
}

// Drivers disagree about subnormal floats, and the mask compares these values with 0. A subnormal
// glow size still draws the thinnest band; a subnormal wobble, corner radius, sine or skew moves
// nothing by a visible amount, so it counts as 0. (A driver that flushes subnormals to 0 before the
// shader runs sees 0 here, and draws no glow band for a subnormal glow size.)
void makeDecidingValuesNormal()
{
    if (isSubnormal(GlowSize))
    {
        GlowSize = GlowSize < 0.0 ? -kSmallestNormal : kSmallestNormal;
    }
    if (isSubnormal(NoiseAmount))
    {
        NoiseAmount = 0.0;
    }
    if (isSubnormal(CornerRadius))
    {
        CornerRadius = 0.0;
    }
    if (isSubnormal(Rotation.y))
    {
        Rotation.y = 0.0;
    }
    if (isSubnormal(Skew))
    {
        Skew = 0.0;
    }
}

void computeMaskUniforms()
{
    float feather = clamp01(paramFeather);
    Feather = featheredSides(optionIndex(paramEdgeMode, kOptionCountEdgeMode)) * feather;
    CornerRadius = clamp01(paramCornerRadius);
    CornerOn = vec4(switchValue(paramBottomLeft), switchValue(paramBottomRight), switchValue(paramTopLeft),
                    switchValue(paramTopRight));
    Curve = optionIndex(paramCurve, kOptionCountCurve);

    float bias = clampRange(paramEdgeBias, kRangeEdgeBias);
    BiasExponent = exp2((bias * -2.0) / 100.0);
    setSoftness(paramSoftness);
    Invert = int(switchValue(paramInvert));
    Shape = optionIndex(paramShape, kOptionCountShape);
    FitContent = int(switchValue(paramFitToContent));

    Center = vec2(clamp01(paramCenterX), clamp01(paramCenterY));
    Radius = clamp01(paramRadius);
    Aspect = clampRange(paramAspect, kRangeAspect) / 100.0;
    RadialFeather = feather;
    Inset = clamp01(paramInset);
    Offset = vec2(clampRange(paramOffsetX, kRangeOffsetX) / 100.0, clampRange(paramOffsetY, kRangeOffsetY) / 100.0);

    float angle = (clampRange(paramRotation, kRangeRotation) * kPi) / 180.0;
    Rotation = vec2(cos(angle), sin(angle));
    Skew = tan((clampRange(paramSkew, kRangeSkew) * kPi) / 180.0);

    NoiseAmount = clamp01(paramNoiseAmount);
    NoiseSize = clamp01(paramNoiseSize);
    GlowSize = clamp01(paramGlowSize);
    GlowIntensity = clamp01(paramGlowColorAlpha);
    GlowColor = glowColorOf(paramGlowColor, paramGlowColorSat, paramGlowColorBri);
    makeDecidingValuesNormal();
}

// ---- the plug-in's content threshold and scan ----
// A profile value at or below this is not picture. The profiles hold 8-bit codes, so the strict
// comparison below accepts code 6 and up and ignores the faint haze of codes 0 to 5.
const float kThreshold = 0.02;

// One profile texel at index i, in ascending order: the first above the threshold fixes first, the
// last one last.
void scan(float value, int i, inout int first, inout int last)
{
    if (value > kThreshold)
    {
        if (first < 0)
        {
            first = i;
        }
        last = i;
    }
}

// The profiles buffer's width, as the passes above declare it.
const int kProfileWidth = 128;

// The filter's passes: the wobble phase carried from frame to frame, the content rectangle in two
// passes (the column and row profiles, then the rectangle), then the picture. The content passes
// measure what the plug-in measures: the same samples into 8-bit profiles, the same threshold and
// scan, the same rectangle in whole pixels (kept as exact 8-bit codes, see lumivaleContentBounds).
//
// ISF hosts size a pass given as $WIDTH / $HEIGHT to the size they render the filter at, which need
// not be the input's, so every buffer here has a fixed size and is indexed in the input's pixels.
// Hosts on GL 2 contexts blend every pass (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) into its target: every
// data pass writes 1 in alpha and its data in red, green and blue, which that blending stores as
// written.
//
// The mask's values are derived in the picture pass, per pixel. Deriving them once per frame into a
// buffer was measured on GPU compilers: each read of a buffer texel costs a desktop ISF host's
// coordinate arithmetic (about 18 instructions), and the reads cost more than the derivation.

// A gap between frames longer than this counts as this long, so the wobble never jumps.
const float kMaxPhaseStepSeconds = 0.1;

// `advanced` wrapped as the plug-in wraps the phase: the remainder of truncated division by
// kPhaseWrap (the sign of the dividend), exact for these magnitudes. A NaN or infinite value, which
// would poison the phase for good, gives `held` instead.
float wrappedPhase(float advanced, float held)
{
    if (isNan(advanced) || abs(advanced) > 3.0e38)
    {
        return held;
    }
    float turns = advanced / kPhaseWrap;
    turns = turns < 0.0 ? -floor(-turns) : floor(turns);
    return advanced - turns * kPhaseWrap;
}

// The phase of a steady run TIME seconds long, for hosts without float buffers: twice "Animate" per
// second, wrapped as the stepped phase wraps. A NaN or infinite speed holds it where a restart puts it.
float phaseFromClock()
{
    return wrappedPhase(2.0 * paramAnimate * TIME, 0.0);
}

// The phase, stepped by twice "Animate" per second of the host's frame time, and the float mark. A
// restart begins at 0. It lives in the persistent float buffer frameState.
vec2 phaseTexel()
{
    if (FRAMEINDEX == 0)
    {
        return vec2(0.0, kFloatStateMark);
    }
    float phase = IMG_THIS_NORM_PIXEL(frameState).r;
    float step = min(TIMEDELTA, kMaxPhaseStepSeconds);
    return vec2(wrappedPhase((step + step) * paramAnimate + phase, phase), kFloatStateMark);
}

// This fragment's column (or row) in the buffer being drawn.
int fragmentIndex(float normCoord, float renderSize)
{
    return int(normCoord * renderSize);
}

// A profile fragment reads at most this many samples of its line (plus the last one), stepping over
// long lines.
const int kMaxProfileSamples = 512;

int sampleStep(int size)
{
    return size <= kMaxProfileSamples ? 1 : (size + kMaxProfileSamples - 1) / kMaxProfileSamples;
}

// The alpha of pixel `along` of a line of the input: (line, along) of a column, (along, line) of a row.
float inputAlphaAt(int line, int along, bool isColumn, vec2 size)
{
    vec2 pixel = isColumn ? vec2(float(line), float(along)) : vec2(float(along), float(line));
    vec2 texel = (pixel + 0.5) / size;
    return IMG_NORM_PIXEL(inputImage, texel).a;
}

// The highest alpha along column `line` (isColumn) or row `line` of the input. At most
// kMaxProfileSamples pixels are read, stepping over long lines, and the line's last pixel always
// (step -1): picture that touches the top row or the rightmost column is found whatever the step.
// One read in one loop: a desktop ISF host pays its coordinate arithmetic once per read in the code.
float highestAlphaAlong(int line, bool isColumn, vec2 size)
{
    int pixels = int(isColumn ? size.y : size.x);
    int st = sampleStep(pixels);
    float a = 0.0;
    for (int i = -1; i < kMaxProfileSamples; ++i)
    {
        int along = i < 0 ? pixels - 1 : i * st;
        if (along >= pixels)
        {
            break;
        }
        a = max(a, inputAlphaAt(line, along, isColumn, size));
    }
    return a;
}

// The profiles buffer is kProfileWidth texels wide: its lower half holds the column profile, its
// upper half the row profile, each line of the input at texel index * kProfileWidth + column, so
// kProfileWidth * kProfileWidth lines at most. Texel centres are exact floats (powers of two).
const float kProfileWidthF = float(kProfileWidth);
const int kMaxScanLength = kProfileWidth * kProfileWidth;

vec2 profileTexel(int line, bool isColumn)
{
    int row = line / kProfileWidth;
    int column = line - row * kProfileWidth;
    float y = float(isColumn ? row : row + kProfileWidth);
    return vec2((float(column) + 0.5) / kProfileWidthF, (y + 0.5) / (2.0 * kProfileWidthF));
}

// Pass 0: the highest alpha of each column and of each row of the input, in red.
vec4 profilesPass()
{
    if (!fitToContent)
    {
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    vec2 size = IMG_SIZE(inputImage);
    int column = fragmentIndex(isf_FragNormCoord.x, RENDERSIZE.x);
    int row = fragmentIndex(isf_FragNormCoord.y, RENDERSIZE.y);
    bool isColumn = row < kProfileWidth;
    int line = (isColumn ? row : row - kProfileWidth) * kProfileWidth + column;
    if (line >= int(isColumn ? size.x : size.y))
    {
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    return vec4(highestAlphaAlong(line, isColumn, size), 0.0, 0.0, 1.0);
}

// (minX, minY, maxX, maxY) of the picture, inclusive pixel indices; the whole picture when nothing in
// it is above the threshold. The columns, then the rows, in one loop with one read.
vec4 contentRectangle()
{
    vec2 size = IMG_SIZE(inputImage);
    vec4 whole = vec4(0.0, 0.0, size.x - 1.0, size.y - 1.0);
    int w = int(min(size.x, float(kMaxScanLength)));
    int h = int(min(size.y, float(kMaxScanLength)));
    int x0 = -1;
    int x1 = -1;
    int y0 = -1;
    int y1 = -1;
    for (int i = 0; i < 2 * kMaxScanLength; ++i)
    {
        if (i >= w + h)
        {
            break;
        }
        bool isColumn = i < w;
        int line = isColumn ? i : i - w;
        vec2 texel = profileTexel(line, isColumn);
        float value = IMG_NORM_PIXEL(contentProfiles, texel).r;
        if (isColumn)
        {
            scan(value, line, x0, x1);
        }
        else
        {
            scan(value, line, y0, y1);
        }
    }
    if (x0 < 0 || y0 < 0)
    {
        return whole;
    }
    return vec4(float(x0), float(y0), float(x1), float(y1));
}

// Pass 1: the rectangle as 8-bit codes into the buffer contentCodes: texel 0 holds minX (high, low)
// and the high code of minY, texel 1 the low code of minY and maxX (high, low), texel 2 maxY (high,
// low).
vec4 contentCodesPass()
{
    if (!fitToContent)
    {
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    vec4 rectangle = contentRectangle();
    int texel = fragmentIndex(isf_FragNormCoord.x, RENDERSIZE.x);
    vec2 minY = encodeIndex(rectangle.y);
    if (texel == 0)
    {
        return vec4(encodeIndex(rectangle.x), minY.x, 1.0);
    }
    if (texel == 1)
    {
        return vec4(minY.y, encodeIndex(rectangle.z), 1.0);
    }
    return vec4(encodeIndex(rectangle.w), 0.0, 1.0);
}

// Pass 2: the frame state, phase and mark with minX. Pass 3: minY, maxX, maxY. Both 1 x 1 float
// buffers, which the picture reads as its own texel, at no cost of coordinates.
vec4 frameStatePass()
{
    vec2 phase = phaseTexel();
    return vec4(phase.rg, fitToContent ? decodedContentBounds().x : 0.0, 1.0);
}

vec4 contentBoundsPass()
{
    return fitToContent ? vec4(decodedContentBounds().yzw, 1.0) : vec4(0.0, 0.0, 0.0, 1.0);
}

// Pass 4: the picture (the mask writes it). The phase is read only while the wobble is on.
void drawPicture()
{
    computeMaskUniforms();
    frameStateTexel = IMG_THIS_NORM_PIXEL(frameState);
    FloatBuffers = frameStateTexel.g == kFloatStateMark;
    Phase = 0.0;
    if (NoiseAmount > 0.0)
    {
        Phase = FloatBuffers ? frameStateTexel.r : phaseFromClock();
    }
    Size = IMG_SIZE(inputImage);
    lumivaleDrawMask();
}

void main()
{
    readParamValues();
    if (PASSINDEX == 0)
    {
        gl_FragColor = profilesPass();
    }
    else if (PASSINDEX == 1)
    {
        gl_FragColor = contentCodesPass();
    }
    else if (PASSINDEX == 2)
    {
        gl_FragColor = frameStatePass();
    }
    else if (PASSINDEX == 3)
    {
        gl_FragColor = contentBoundsPass();
    }
    else
    {
        drawPicture();
    }
}
