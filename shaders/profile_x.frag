#version 410 core
// Content detection, first pass: one fragment per source column writes the highest alpha found in
// that column, so the column profile tells which columns hold picture.

uniform sampler2D InputTexture; // the input picture; only its visible texels are fetched
uniform vec2 TexSize;           // visible size in pixels
uniform float Stride;           // row step: keeps the loop at 512 samples or fewer on tall inputs

layout(location = 0) out vec4 fragColor;

void main()
{
    // Fragment centres sit at half-integers, so truncation gives the column index.
    int x = int(gl_FragCoord.x);
    int h = int(TexSize.y);
    // An unset step would read as 0 and never end the loop; a step of 1 reads every row instead.
    int st = max(int(Stride), 1);

    // The top row is always examined, so a picture that touches it is found whatever the step.
    // texelFetch keeps filtering, wrapping and the hardware padding out of the measurement.
    float a = texelFetch(InputTexture, ivec2(x, h - 1), 0).a;
    // Eight fetches go out before any result is used, so their latencies overlap: there are too few
    // columns to keep a GPU busy while each fragment waits on one fetch after another.
    int y = 0;
    for (; y + 7 * st < h; y += 8 * st)
    {
        vec4 lo = vec4(texelFetch(InputTexture, ivec2(x, y), 0).a, texelFetch(InputTexture, ivec2(x, y + st), 0).a,
                       texelFetch(InputTexture, ivec2(x, y + 2 * st), 0).a,
                       texelFetch(InputTexture, ivec2(x, y + 3 * st), 0).a);
        vec4 hi = vec4(texelFetch(InputTexture, ivec2(x, y + 4 * st), 0).a,
                       texelFetch(InputTexture, ivec2(x, y + 5 * st), 0).a,
                       texelFetch(InputTexture, ivec2(x, y + 6 * st), 0).a,
                       texelFetch(InputTexture, ivec2(x, y + 7 * st), 0).a);
        vec4 m = max(lo, hi);
        a = max(a, max(max(m.x, m.y), max(m.z, m.w)));
    }
    for (; y < h; y += st)
    {
        a = max(a, texelFetch(InputTexture, ivec2(x, y), 0).a);
    }

    // The single-channel 8-bit target keeps the red channel only.
    fragColor = vec4(a);
}
