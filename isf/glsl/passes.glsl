// The filter's passes: the state (the wobble phase carried from frame to frame and the mask's values
// derived once per frame), the content rectangle in two passes (the column and row profiles, then
// the rectangle), then the picture. The content passes measure what the plug-in measures: the same
// samples into 8-bit profiles, the same threshold and scan, the same rectangle in whole pixels (kept
// as exact 8-bit codes, see lumivaleContentBounds).
//
// ISF hosts size a pass given as $WIDTH / $HEIGHT to the size they render the filter at, which need
// not be the input's, so every buffer here has a fixed size and is indexed in the input's pixels.
// Hosts on GL 2 contexts blend every pass (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) into its target: every
// data pass writes 1 in alpha and its data in red, green and blue, which that blending stores as
// written.

// A gap between frames longer than this counts as this long, so the wobble never jumps.
const float kMaxPhaseStepSeconds = 0.1;

// The state's texel 0 holds the phase in red and this mark in green. Only a float buffer keeps the
// mark exactly (8-bit and half-float buffers round it), so a state without it tells that the host
// offers no float buffers: the phase then follows the host's clock (phaseFromClock) and the mask's
// values are derived per pixel.
const float kFloatStateMark = 0.25 + 1.0 / 1048576.0;
const vec2 kPhaseTexel = vec2(0.5 / float(kStateWidth), 0.5);

bool stateIsFloat(vec4 phaseTexel)
{
    return phaseTexel.g == kFloatStateMark;
}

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

// The phase, stepped by twice "Animate" per second of the host's frame time. A restart begins at 0.
vec4 phaseTexel()
{
    if (FRAMEINDEX == 0)
    {
        return vec4(0.0, kFloatStateMark, 0.0, 1.0);
    }
    float phase = IMG_NORM_PIXEL(maskState, kPhaseTexel).r;
    float step = min(TIMEDELTA, kMaxPhaseStepSeconds);
    return vec4(wrappedPhase((step + step) * paramAnimate + phase, phase), kFloatStateMark, 0.0, 1.0);
}

// This fragment's column (or row) in the buffer being drawn.
int fragmentIndex(float normCoord, float renderSize)
{
    return int(normCoord * renderSize);
}

// Pass 0, the state: the phase in texel 0, the mask's values after it.
vec4 statePass()
{
    int texel = fragmentIndex(isf_FragNormCoord.x, RENDERSIZE.x);
    if (texel == 0)
    {
        return phaseTexel();
    }
    computeMaskUniforms();
    return packedMaskValues(texel);
}

// A profile fragment reads at most this many samples of its line (plus the last one), stepping over
// long lines.
const int kMaxProfileSamples = 512;

int sampleStep(int size)
{
    return size <= kMaxProfileSamples ? 1 : (size + kMaxProfileSamples - 1) / kMaxProfileSamples;
}

float inputAlphaAt(int x, int y, vec2 size)
{
    vec2 texel = (vec2(float(x), float(y)) + 0.5) / size;
    return IMG_NORM_PIXEL(inputImage, texel).a;
}

// The highest alpha along column `line` (isColumn) or row `line` of the input. At most
// kMaxProfileSamples pixels are read, stepping over long lines, and the line's last pixel always:
// picture that touches the top row or the rightmost column is found whatever the step.
float highestAlphaAlong(int line, bool isColumn, vec2 size)
{
    int pixels = int(isColumn ? size.y : size.x);
    int st = sampleStep(pixels);
    float a = isColumn ? inputAlphaAt(line, pixels - 1, size) : inputAlphaAt(pixels - 1, line, size);
    for (int i = 0; i < kMaxProfileSamples; ++i)
    {
        int along = i * st;
        if (along >= pixels)
        {
            break;
        }
        a = max(a, isColumn ? inputAlphaAt(line, along, size) : inputAlphaAt(along, line, size));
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

// Pass 1: the highest alpha of each column and of each row of the input, in red.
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
// it is above the threshold.
vec4 contentRectangle()
{
    vec2 size = IMG_SIZE(inputImage);
    vec4 whole = vec4(0.0, 0.0, size.x - 1.0, size.y - 1.0);
    int w = int(size.x);
    int h = int(size.y);
    int x0 = -1;
    int x1 = -1;
    int y0 = -1;
    int y1 = -1;
    for (int i = 0; i < kMaxScanLength; ++i)
    {
        if (i >= w)
        {
            break;
        }
        vec2 columnTexel = profileTexel(i, true);
        scan(IMG_NORM_PIXEL(contentProfiles, columnTexel).r, i, x0, x1);
    }
    for (int i = 0; i < kMaxScanLength; ++i)
    {
        if (i >= h)
        {
            break;
        }
        vec2 rowTexel = profileTexel(i, false);
        scan(IMG_NORM_PIXEL(contentProfiles, rowTexel).r, i, y0, y1);
    }
    if (x0 < 0 || y0 < 0)
    {
        return whole;
    }
    return vec4(float(x0), float(y0), float(x1), float(y1));
}

// Pass 2: the rectangle into the 4 x 1 buffer contentBounds, minX, minY, maxX, maxY in texels 0 to
// 3, as lumivaleContentBounds reads them.
vec4 contentRectanglePass()
{
    if (!fitToContent)
    {
        return vec4(0.0, 0.0, 0.0, 1.0);
    }
    vec4 rectangle = contentRectangle();
    int texel = fragmentIndex(isf_FragNormCoord.x, RENDERSIZE.x);
    float index = texel == 0 ? rectangle.x : texel == 1 ? rectangle.y : texel == 2 ? rectangle.z : rectangle.w;
    return vec4(encodeIndex(index), 0.0, 1.0);
}

// Pass 3: the picture (the mask writes it), with the mask's values of this frame, or derived here where the host has no
// float buffers to keep them.
void drawPicture()
{
    vec4 phase = IMG_NORM_PIXEL(maskState, kPhaseTexel);
    if (stateIsFloat(phase))
    {
        unpackMaskValues();
        Phase = phase.r;
    }
    else
    {
        computeMaskUniforms();
        Phase = phaseFromClock();
    }
    Size = IMG_SIZE(inputImage);
    lumivaleDrawMask();
}

void main()
{
    readParamValues();
    if (PASSINDEX == 0)
    {
        gl_FragColor = statePass();
    }
    else if (PASSINDEX == 1)
    {
        gl_FragColor = profilesPass();
    }
    else if (PASSINDEX == 2)
    {
        gl_FragColor = contentRectanglePass();
    }
    else
    {
        drawPicture();
    }
}
