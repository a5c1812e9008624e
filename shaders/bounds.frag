#version 410 core
// Content detection, third pass: a single fragment reduces the column and row profiles to the
// rectangle that holds picture and writes it as (minX, minY, maxX, maxY), inclusive texel indices.

uniform sampler2D ProfileX; // highest alpha per column, width x 1, 8-bit
uniform sampler2D ProfileY; // highest alpha per row, 1 x height, 8-bit
uniform vec2 TexSize;       // visible size in pixels

// A profile value at or below this is not picture. The profiles hold 8-bit codes, so the strict
// comparison below accepts code 6 and up and ignores the faint haze of codes 0 to 5.
const float kThreshold = 0.02;

layout(location = 0) out vec4 fragColor;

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

// Eight texels from index i on, in ascending order.
void scan8(vec4 lo, vec4 hi, int i, inout int first, inout int last)
{
    scan(lo.x, i, first, last);
    scan(lo.y, i + 1, first, last);
    scan(lo.z, i + 2, first, last);
    scan(lo.w, i + 3, first, last);
    scan(hi.x, i + 4, first, last);
    scan(hi.y, i + 5, first, last);
    scan(hi.z, i + 6, first, last);
    scan(hi.w, i + 7, first, last);
}

void main()
{
    int w = int(TexSize.x);
    int h = int(TexSize.y);
    int x0 = -1;
    int x1 = -1;
    int y0 = -1;
    int y1 = -1;

    // Both scans run to the end: the first hit fixes the minimum, the last one the maximum. This is
    // one fragment doing all the work, so each scan fetches eight texels before it looks at any of
    // them: their latencies overlap instead of adding up, one fetch after another.
    int x = 0;
    for (; x + 7 < w; x += 8)
    {
        vec4 lo = vec4(texelFetch(ProfileX, ivec2(x, 0), 0).r, texelFetch(ProfileX, ivec2(x + 1, 0), 0).r,
                       texelFetch(ProfileX, ivec2(x + 2, 0), 0).r, texelFetch(ProfileX, ivec2(x + 3, 0), 0).r);
        vec4 hi = vec4(texelFetch(ProfileX, ivec2(x + 4, 0), 0).r, texelFetch(ProfileX, ivec2(x + 5, 0), 0).r,
                       texelFetch(ProfileX, ivec2(x + 6, 0), 0).r, texelFetch(ProfileX, ivec2(x + 7, 0), 0).r);
        scan8(lo, hi, x, x0, x1);
    }
    for (; x < w; ++x)
    {
        scan(texelFetch(ProfileX, ivec2(x, 0), 0).r, x, x0, x1);
    }
    int y = 0;
    for (; y + 7 < h; y += 8)
    {
        vec4 lo = vec4(texelFetch(ProfileY, ivec2(0, y), 0).r, texelFetch(ProfileY, ivec2(0, y + 1), 0).r,
                       texelFetch(ProfileY, ivec2(0, y + 2), 0).r, texelFetch(ProfileY, ivec2(0, y + 3), 0).r);
        vec4 hi = vec4(texelFetch(ProfileY, ivec2(0, y + 4), 0).r, texelFetch(ProfileY, ivec2(0, y + 5), 0).r,
                       texelFetch(ProfileY, ivec2(0, y + 6), 0).r, texelFetch(ProfileY, ivec2(0, y + 7), 0).r);
        scan8(lo, hi, y, y0, y1);
    }
    for (; y < h; ++y)
    {
        scan(texelFetch(ProfileY, ivec2(0, y), 0).r, y, y0, y1);
    }

    if (x0 < 0 || y0 < 0)
    {
        // Nothing to fit to: measure from the whole visible area, as if fitting were off.
        fragColor = vec4(0.0, 0.0, TexSize.x - 1.0, TexSize.y - 1.0);
    }
    else
    {
        fragColor = vec4(float(x0), float(y0), float(x1), float(y1));
    }
}
