#include "IsfDraw.h"

#include <GL/glew.h>

#include <string>
#include <vector>

namespace lumivale::bench
{
namespace
{
// Small: under the shim nothing runs, and on llvmpipe (the CTest run) the draw stays quick.
constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 36;

// The quad in pixels, as a triangle strip; the vertex stage maps it through RENDERSIZE.
constexpr float kQuad[4][2] = {{0.0f, 0.0f}, {kWidth, 0.0f}, {0.0f, kHeight}, {kWidth, kHeight}};

void SetInput(GLuint program, const IsfInput& input)
{
    const GLint location = glGetUniformLocation(program, input.name.c_str());
    const std::vector<double>& d = input.defaults;
    const auto at = [&d](size_t i) { return i < d.size() ? static_cast<float>(d[i]) : 0.0f; };
    if (input.type == "float")
        glUniform1f(location, at(0));
    else if (input.type == "point2D")
        glUniform2f(location, at(0), at(1));
    else if (input.type == "color")
        glUniform4f(location, at(0), at(1), at(2), at(3));
    else // long, bool, event
        glUniform1i(location, static_cast<GLint>(at(0)));
}
} // namespace

IsfDraw::IsfDraw()
    : vertexArray(ffglex::GLVertexArray::Create()), vertexBuffer(ffglex::GLBuffer::Create()),
      image(host::InputTexture::Create(kWidth, kHeight, kWidth, kHeight, nullptr)),
      target(host::RenderTarget::Create(kWidth, kHeight))
{
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.Name());
    glBufferData(GL_ARRAY_BUFFER, sizeof(kQuad), kQuad, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

void IsfDraw::Draw(uint32_t program, const IsfDocument& document, int passIndex) const
{
    target.Bind();
    glUseProgram(program);
    // The attribute's location is the linker's choice; hosts ask for it too.
    const GLint vertexData = glGetAttribLocation(program, "VERTEXDATA");
    glBindVertexArray(vertexArray.Name());
    if (vertexData >= 0)
    {
        glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer.Name());
        glEnableVertexAttribArray(static_cast<GLuint>(vertexData));
        glVertexAttribPointer(static_cast<GLuint>(vertexData), 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }

    // A location of -1 (a uniform the compiler dropped, or PASSINDEX made a constant) is ignored.
    glUniform1i(glGetUniformLocation(program, "PASSINDEX"), passIndex);
    glUniform2f(glGetUniformLocation(program, "RENDERSIZE"), kWidth, kHeight);
    glUniform1f(glGetUniformLocation(program, "TIME"), 1.0f);
    glUniform1f(glGetUniformLocation(program, "TIMEDELTA"), 1.0f / 60.0f);
    glUniform1i(glGetUniformLocation(program, "FRAMEINDEX"), 60);
    glUniform4f(glGetUniformLocation(program, "DATE"), 2026.0f, 12.0f, 14.0f, 0.0f);
    for (const IsfInput& input : document.inputs)
        if (input.type != "image")
            SetInput(program, input);
    const std::vector<std::string> images = document.ImageNames();
    for (size_t unit = 0; unit < images.size(); ++unit)
    {
        const std::string& name = images[unit];
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, image.Handle());
        glUniform1i(glGetUniformLocation(program, name.c_str()), static_cast<GLint>(unit));
        glUniform4f(glGetUniformLocation(program, ("_" + name + "_imgRect").c_str()), 0.0f, 0.0f, 1.0f, 1.0f);
        glUniform2f(glGetUniformLocation(program, ("_" + name + "_imgSize").c_str()), kWidth, kHeight);
        glUniform1i(glGetUniformLocation(program, ("_" + name + "_flip").c_str()), 0);
    }

    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    for (size_t unit = 0; unit < images.size(); ++unit)
    {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    if (vertexData >= 0)
        glDisableVertexAttribArray(static_cast<GLuint>(vertexData));
    glBindVertexArray(0);
    glUseProgram(0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void IsfDraw::Delete()
{
    vertexBuffer.Delete();
    vertexArray.Delete();
    image.Delete();
    target.Delete();
}
} // namespace lumivale::bench
