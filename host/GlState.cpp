// Capture and comparison of GlState. The field list lives once, in ForEachField, so capture-free
// operations (compare, describe) cannot drift from the struct.
#include "GlState.h"

#include <GL/glew.h>

#include <sstream>

namespace lumivale::host
{
namespace
{
GLint GetInteger(GLenum name)
{
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

uint32_t GetName(GLenum name)
{
    return static_cast<uint32_t>(GetInteger(name));
}

// Calls visit(name, valueOfA, valueOfB) for every field as text.
template <typename Visit> void ForEachField(const GlState& a, const GlState& b, Visit visit)
{
    auto text = [](auto value) { return std::to_string(value); };
    auto box = [](const int32_t(&v)[4])
    {
        return std::to_string(v[0]) + "," + std::to_string(v[1]) + "," + std::to_string(v[2]) + "," +
               std::to_string(v[3]);
    };
    auto colour = [](const float(&v)[4])
    {
        std::ostringstream out;
        out << v[0] << "," << v[1] << "," << v[2] << "," << v[3];
        return out.str();
    };
    auto mask = [](const bool(&v)[4]) {
        return std::string{v[0] ? 'R' : '-', v[1] ? 'G' : '-', v[2] ? 'B' : '-', v[3] ? 'A' : '-'};
    };
    auto hex = [](uint32_t value)
    {
        std::ostringstream out;
        out << "0x" << std::hex << value;
        return out.str();
    };
    visit("drawFramebuffer", text(a.drawFramebuffer), text(b.drawFramebuffer));
    visit("readFramebuffer", text(a.readFramebuffer), text(b.readFramebuffer));
    visit("viewport", box(a.viewport), box(b.viewport));
    visit("blend", text(a.blend), text(b.blend));
    visit("blendSrcRgb", hex(a.blendSrcRgb), hex(b.blendSrcRgb));
    visit("blendDstRgb", hex(a.blendDstRgb), hex(b.blendDstRgb));
    visit("blendSrcAlpha", hex(a.blendSrcAlpha), hex(b.blendSrcAlpha));
    visit("blendDstAlpha", hex(a.blendDstAlpha), hex(b.blendDstAlpha));
    visit("blendEquationRgb", hex(a.blendEquationRgb), hex(b.blendEquationRgb));
    visit("blendEquationAlpha", hex(a.blendEquationAlpha), hex(b.blendEquationAlpha));
    visit("scissorTest", text(a.scissorTest), text(b.scissorTest));
    visit("scissorBox", box(a.scissorBox), box(b.scissorBox));
    visit("program", text(a.program), text(b.program));
    visit("activeTexture", hex(a.activeTexture), hex(b.activeTexture));
    visit("texture2DUnit0", text(a.texture2DUnit0), text(b.texture2DUnit0));
    visit("texture2DUnit1", text(a.texture2DUnit1), text(b.texture2DUnit1));
    visit("vertexArray", text(a.vertexArray), text(b.vertexArray));
    visit("arrayBuffer", text(a.arrayBuffer), text(b.arrayBuffer));
    visit("blendColor", colour(a.blendColor), colour(b.blendColor));
    visit("depthTest", text(a.depthTest), text(b.depthTest));
    visit("depthFunc", hex(a.depthFunc), hex(b.depthFunc));
    visit("depthWriteMask", text(a.depthWriteMask), text(b.depthWriteMask));
    visit("stencilTest", text(a.stencilTest), text(b.stencilTest));
    visit("cullFace", text(a.cullFace), text(b.cullFace));
    visit("colorWriteMask", mask(a.colorWriteMask), mask(b.colorWriteMask));
    visit("unpackAlignment", text(a.unpackAlignment), text(b.unpackAlignment));
    visit("texture2DUnit2", text(a.texture2DUnit2), text(b.texture2DUnit2));
    visit("texture2DUnit3", text(a.texture2DUnit3), text(b.texture2DUnit3));
    visit("elementArrayBuffer", text(a.elementArrayBuffer), text(b.elementArrayBuffer));
    visit("uniformBuffer", text(a.uniformBuffer), text(b.uniformBuffer));
    visit("pixelUnpackBuffer", text(a.pixelUnpackBuffer), text(b.pixelUnpackBuffer));
    visit("pixelPackBuffer", text(a.pixelPackBuffer), text(b.pixelPackBuffer));
}
} // namespace

GlState GlState::Capture()
{
    GlState state;
    state.drawFramebuffer = GetName(GL_DRAW_FRAMEBUFFER_BINDING);
    state.readFramebuffer = GetName(GL_READ_FRAMEBUFFER_BINDING);
    glGetIntegerv(GL_VIEWPORT, state.viewport);
    state.blend = glIsEnabled(GL_BLEND) == GL_TRUE;
    state.blendSrcRgb = GetName(GL_BLEND_SRC_RGB);
    state.blendDstRgb = GetName(GL_BLEND_DST_RGB);
    state.blendSrcAlpha = GetName(GL_BLEND_SRC_ALPHA);
    state.blendDstAlpha = GetName(GL_BLEND_DST_ALPHA);
    state.blendEquationRgb = GetName(GL_BLEND_EQUATION_RGB);
    state.blendEquationAlpha = GetName(GL_BLEND_EQUATION_ALPHA);
    state.scissorTest = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    glGetIntegerv(GL_SCISSOR_BOX, state.scissorBox);
    state.program = GetName(GL_CURRENT_PROGRAM);
    state.activeTexture = GetName(GL_ACTIVE_TEXTURE);
    glActiveTexture(GL_TEXTURE0);
    state.texture2DUnit0 = GetName(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE1);
    state.texture2DUnit1 = GetName(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE2);
    state.texture2DUnit2 = GetName(GL_TEXTURE_BINDING_2D);
    glActiveTexture(GL_TEXTURE3);
    state.texture2DUnit3 = GetName(GL_TEXTURE_BINDING_2D);
    glActiveTexture(state.activeTexture);
    state.vertexArray = GetName(GL_VERTEX_ARRAY_BINDING);
    state.arrayBuffer = GetName(GL_ARRAY_BUFFER_BINDING);
    glGetFloatv(GL_BLEND_COLOR, state.blendColor);
    state.depthTest = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    state.depthFunc = GetName(GL_DEPTH_FUNC);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    state.depthWriteMask = depthWrites == GL_TRUE;
    state.stencilTest = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    state.cullFace = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    GLboolean colourWrites[4] = {GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE};
    glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
    for (int c = 0; c < 4; ++c)
        state.colorWriteMask[c] = colourWrites[c] == GL_TRUE;
    state.unpackAlignment = GetInteger(GL_UNPACK_ALIGNMENT);
    state.elementArrayBuffer = GetName(GL_ELEMENT_ARRAY_BUFFER_BINDING);
    state.uniformBuffer = GetName(GL_UNIFORM_BUFFER_BINDING);
    state.pixelUnpackBuffer = GetName(GL_PIXEL_UNPACK_BUFFER_BINDING);
    state.pixelPackBuffer = GetName(GL_PIXEL_PACK_BUFFER_BINDING);
    return state;
}

std::string GlState::Describe() const
{
    std::string text;
    ForEachField(*this, *this,
                 [&](const char* name, const std::string& value, const std::string&)
                 { text += (text.empty() ? "" : " ") + std::string(name) + "=" + value; });
    return text;
}

std::string GlState::DescribeDifferences(const GlState& other) const
{
    std::string text;
    ForEachField(*this, other,
                 [&](const char* name, const std::string& mine, const std::string& theirs)
                 {
                     if (mine != theirs)
                         text +=
                             (text.empty() ? "" : "; ") + std::string(name) + ": " + mine + " -> " + theirs;
                 });
    return text;
}

bool operator==(const GlState& a, const GlState& b)
{
    return a.DescribeDifferences(b).empty();
}

bool operator!=(const GlState& a, const GlState& b)
{
    return !(a == b);
}

std::ostream& operator<<(std::ostream& out, const GlState& state)
{
    return out << state.Describe();
}
} // namespace lumivale::host
