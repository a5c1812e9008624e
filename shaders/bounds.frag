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

void main()
{
    int w = int(TexSize.x);
    int h = int(TexSize.y);
    int x0 = -1;
    int x1 = -1;
    int y0 = -1;
    int y1 = -1;

    // Both scans run to the end: the first hit fixes the minimum, the last one the maximum.
    for (int x = 0; x < w; ++x)
    {
        if (texelFetch(ProfileX, ivec2(x, 0), 0).r > kThreshold)
        {
            if (x0 < 0)
            {
                x0 = x;
            }
            x1 = x;
        }
    }
    for (int y = 0; y < h; ++y)
    {
        if (texelFetch(ProfileY, ivec2(0, y), 0).r > kThreshold)
        {
            if (y0 < 0)
            {
                y0 = y;
            }
            y1 = y;
        }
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
