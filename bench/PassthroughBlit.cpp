#include "PassthroughBlit.h"

#include "GlProgram.h"

#include <GL/glew.h>

#include <stdexcept>
#include <string>

namespace lumivale::bench
{
namespace
{
// The same quad layout and texture addressing as the effect's, and nothing else per fragment.
const char* const kVertexSource = R"(#version 410 core
layout(location = 0) in vec4 vPosition;
layout(location = 1) in vec2 vUV;
uniform vec2 MaxUV;
out vec2 uv;
void main()
{
    gl_Position = vPosition;
    uv = vUV * MaxUV;
}
)";

const char* const kFragmentSource = R"(#version 410 core
in vec2 uv;
uniform sampler2D InputTexture;
layout(location = 0) out vec4 fragColor;
void main()
{
    fragColor = texture(InputTexture, uv);
}
)";
} // namespace

PassthroughBlit::PassthroughBlit()
{
    std::string error;
    program = host::LinkProgram(kVertexSource, kFragmentSource, &error);
    if (!program)
        throw std::runtime_error("passthrough blit: " + error);
    if (!quad.Initialise())
    {
        program.Delete();
        throw std::runtime_error("passthrough blit: no vertex array or buffer for the quad");
    }
    maxUvLocation = glGetUniformLocation(program.Name(), "MaxUV");
    glUseProgram(program.Name());
    glUniform1i(glGetUniformLocation(program.Name(), "InputTexture"), 0);
    glUseProgram(0);
}

PassthroughBlit::~PassthroughBlit()
{
    quad.Delete();
    program.Delete();
}

void PassthroughBlit::Draw(const ffgl::FFGLTextureStruct& input) const
{
    glUseProgram(program.Name());
    glUniform2f(maxUvLocation, static_cast<float>(input.Width) / static_cast<float>(input.HardwareWidth),
                static_cast<float>(input.Height) / static_cast<float>(input.HardwareHeight));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, input.Handle);
    quad.Draw();
    glBindTexture(GL_TEXTURE_2D, 0);
    glUseProgram(0);
}
} // namespace lumivale::bench
