#version 410 core
// Content detection, second pass: one fragment per source row writes the highest alpha found in
// that row, so the row profile tells which rows hold picture.

uniform sampler2D InputTexture; // the input picture; only its visible texels are fetched
uniform vec2 TexSize;           // visible size in pixels
uniform float Stride;           // column step: keeps the loop at 512 samples or fewer on wide inputs

layout(location = 0) out vec4 fragColor;

void main()
{
    // Fragment centres sit at half-integers, so truncation gives the row index.
    int y = int(gl_FragCoord.y);
    int w = int(TexSize.x);
    // An unset step would read as 0 and never end the loop; a step of 1 reads every column instead.
    int st = max(int(Stride), 1);

    // The rightmost column is always examined, so a picture that touches it is found whatever the
    // step. texelFetch keeps filtering, wrapping and the hardware padding out of the measurement.
    float a = texelFetch(InputTexture, ivec2(w - 1, y), 0).a;
    // Eight fetches go out before any result is used, so their latencies overlap: there are too few
    // rows to keep a GPU busy while each fragment waits on one fetch after another.
    int x = 0;
    for (; x + 7 * st < w; x += 8 * st)
    {
        vec4 lo = vec4(texelFetch(InputTexture, ivec2(x, y), 0).a, texelFetch(InputTexture, ivec2(x + st, y), 0).a,
                       texelFetch(InputTexture, ivec2(x + 2 * st, y), 0).a,
                       texelFetch(InputTexture, ivec2(x + 3 * st, y), 0).a);
        vec4 hi = vec4(texelFetch(InputTexture, ivec2(x + 4 * st, y), 0).a,
                       texelFetch(InputTexture, ivec2(x + 5 * st, y), 0).a,
                       texelFetch(InputTexture, ivec2(x + 6 * st, y), 0).a,
                       texelFetch(InputTexture, ivec2(x + 7 * st, y), 0).a);
        vec4 m = max(lo, hi);
        a = max(a, max(max(m.x, m.y), max(m.z, m.w)));
    }
    for (; x < w; x += st)
    {
        a = max(a, texelFetch(InputTexture, ivec2(x, y), 0).a);
    }

    // The single-channel 8-bit target keeps the red channel only.
    fragColor = vec4(a);
}
