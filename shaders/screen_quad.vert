#version 410 core
// Shared vertex stage of all four programs: passes the full-viewport quad through and hands the
// fragment stages two texture coordinates, one per coordinate system they need.

// Locations are fixed here so that no program has to bind attributes by name before linking.
layout(location = 0) in vec4 vPosition; // the quad supplies x, y, z; w keeps its default of 1
layout(location = 1) in vec2 vUV;       // (0, 0) at the viewport's lower-left, (1, 1) upper-right

// Share of the hardware texture that the visible picture fills; the input may be padded.
// The detection programs never set it: they address texels from gl_FragCoord alone.
uniform vec2 MaxUV;

out vec2 uv;  // addresses the hardware texture, for sampling
out vec2 uvn; // runs 0..1 across the visible picture, for measuring in pixels

void main()
{
    gl_Position = vPosition;
    uvn = vUV;
    uv = vUV * MaxUV;
}
