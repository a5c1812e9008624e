#version 410 core
// The soft mask: draws the input through an alpha mask that fades to transparent towards a
// rectangle or ellipse outline, with an optional wobble, inversion and glow along the outline.
// Everything is computed per fragment in one pass; colours are premultiplied throughout.

in vec2 uv;  // texture coordinate inside the (possibly padded) hardware texture
in vec2 uvn; // 0..1 across the visible picture, origin lower-left

layout(location = 0) out vec4 fragColor;

uniform sampler2D InputTexture; // unit 0: the input, premultiplied RGBA
uniform sampler2D Bounds;       // unit 1: content rectangle (minX, minY, maxX, maxY), max inclusive
uniform int FitContent;         // nonzero: measure the outline from the content rectangle
uniform vec2 Size;              // visible picture size in pixels

// Outline
uniform int Shape;           // 0 rectangle, otherwise ellipse
uniform vec4 Feather;        // left, right, bottom, top; fraction of the mask rectangle's half side
uniform float CornerRadius;  // fraction of the mask rectangle's shorter half side
uniform vec4 CornerOn;       // bottom-left, bottom-right, top-left, top-right
uniform float Inset;         // fraction of minH taken off every side
uniform vec2 Offset;         // rectangle centre shift in half sizes of the working rectangle
uniform vec2 Center;         // ellipse centre as a fraction of the working rectangle
uniform float Radius;        // ellipse vertical radius, fraction of the half diagonal
uniform float Aspect;        // ellipse horizontal radius over vertical radius
uniform float RadialFeather; // ellipse feather, fraction of the centre-to-outline distance
uniform vec2 Rotation;       // (cos, sin) of the outline's counter-clockwise turn
uniform float Skew;          // horizontal shear, tangent of the skew angle
uniform float NoiseAmount;   // wobble strength; 0 switches the wobble off
uniform float NoiseSize;     // wobble feature size
uniform float Phase;         // animation time, the noise's third axis

// Ramp, coverage and glow
uniform int Curve;           // 0 linear, 1 smoothstep, otherwise ease out
uniform float BiasExponent;  // bends the ramp towards the outline (< 1) or inwards (> 1)
uniform float SoftK;         // steepness around the middle of the ramp, at least 1
uniform float SoftSmooth;    // blend of the shaped ramp towards its own smoothstep
uniform int Invert;          // nonzero: show what the mask would hide
uniform float GlowSize;      // band reach on each side of the outline in 0.25 * minH; 0 is off
uniform float GlowIntensity; // glow opacity on the outline
uniform vec3 GlowColor;      // straight colour, premultiplied by the glow strength when painted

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
const float kOctaveScale[4] = float[4](1.0, 2.07, 1.0, 2.07);
const vec3 kOctaveOffset[4] = vec3[4](vec3(0.0), vec3(11.3, 11.3, 11.3), vec3(37.1, 19.7, 5.3), vec3(3.1, 41.3, 7.9));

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
    for (int k = 0; k < evaluations; ++k)
    {
        int j = k % 4;
        vec3 np = vec3(q, k < 4 ? Phase : wrappedPhase);
        float n = valueNoise(kOctaveScale[j] * np + kOctaveOffset[j]);
        sums[k / 2] += (j % 2 == 0) ? n : 0.5 * n;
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

void main()
{
    vec4 color = texture(InputTexture, uv);

    // Working rectangle: the whole picture, or the part of it that holds content. The +1 turns the
    // inclusive maximum index into a size, so the outline lies on the content's outer pixel edges.
    vec2 lo = vec2(0.0);
    vec2 sz = Size;
    if (FitContent != 0)
    {
        vec4 b = texelFetch(Bounds, ivec2(0, 0), 0);
        lo = vec2(b.x, b.y);
        sz = vec2(b.z - b.x + 1.0, b.w - b.y + 1.0);
    }

    // Picture pixels come from Size, not sz: the picture itself never moves or scales.
    vec2 p = uvn * Size - lo;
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

    fragColor = result;
}
