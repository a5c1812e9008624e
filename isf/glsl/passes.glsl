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
