#include "PictureView.h"

#include "GlProgram.h"
#include "ToolError.h"

#include <GL/glew.h>

namespace lumivale::tool::preview
{
namespace
{
// A strip of two triangles over the whole viewport, from the vertex index alone.
const char* const kVertexSource = R"(#version 410 core
void main()
{
    vec2 corner = vec2(gl_VertexID & 1, gl_VertexID >> 1);
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Premultiplied "over" in whole numbers, as the tool writes files: the picture's value plus the
// background scaled by 255 - alpha, rounded to nearest. Rows of the checker count from the top.
const char* const kFragmentSource = R"(#version 410 core
uniform sampler2D picture;
uniform ivec2 origin;
uniform ivec2 size;
uniform int kind; // 0: checker, 1: colour
uniform ivec3 colour;
uniform int square;
out vec4 fragment;

int scale(int value, int numerator)
{
    return (2 * value * numerator + 255) / 510;
}

void main()
{
    ivec2 p = ivec2(gl_FragCoord.xy) - origin;
    ivec4 c = ivec4(round(texelFetch(picture, p, 0) * 255.0));
    int row = size.y - 1 - p.y;
    ivec3 under = colour;
    if (kind == 0)
        under = ivec3(((p.x / square + row / square) % 2) == 1 ? 153 : 204);
    ivec3 over = min(ivec3(255), c.rgb + ivec3(scale(under.r, 255 - c.a), scale(under.g, 255 - c.a),
                                                scale(under.b, 255 - c.a)));
    fragment = vec4(vec3(over) / 255.0, 1.0);
}
)";
} // namespace

void PictureView::Create()
{
    std::string error;
    program = host::LinkProgram(kVertexSource, kFragmentSource, &error);
    if (!program)
        throw ToolError("cannot build the preview's picture program: " + error);
    vertexArray = ffglex::GLVertexArray::Create();
    const GLuint name = program.Name();
    originLocation = glGetUniformLocation(name, "origin");
    sizeLocation = glGetUniformLocation(name, "size");
    kindLocation = glGetUniformLocation(name, "kind");
    colourLocation = glGetUniformLocation(name, "colour");
    squareLocation = glGetUniformLocation(name, "square");
    glUseProgram(name);
    glUniform1i(glGetUniformLocation(name, "picture"), 0);
    glUseProgram(0);
}

void PictureView::Delete()
{
    program.Delete();
    vertexArray.Delete();
}

void PictureView::Draw(uint32_t texture, const PixelRect& rect, const Background& background) const
{
    if (rect.Empty())
        return;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(rect.x, rect.y, rect.width, rect.height);
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glUseProgram(program.Name());
    const uint32_t square =
        CheckerSquareSize(static_cast<uint32_t>(rect.width), static_cast<uint32_t>(rect.height));
    glUniform2i(originLocation, rect.x, rect.y);
    glUniform2i(sizeLocation, rect.width, rect.height);
    glUniform1i(kindLocation, background.kind == Background::Kind::Colour ? 1 : 0);
    glUniform3i(colourLocation, background.red, background.green, background.blue);
    glUniform1i(squareLocation, static_cast<GLint>(square));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(vertexArray.Name());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}
} // namespace lumivale::tool::preview
