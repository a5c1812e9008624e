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
