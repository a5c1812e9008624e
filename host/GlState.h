// A snapshot of the GL state a host expects a plug-in call to leave as it was (or as the contract
// says), for host-state tests: capture, call the plug-in, capture again, compare.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

namespace lumivale::host
{
struct GlState
{
    uint32_t drawFramebuffer = 0;
    uint32_t readFramebuffer = 0;
    int32_t viewport[4] = {0, 0, 0, 0}; // x, y, width, height
    bool blend = false;
    uint32_t blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    uint32_t blendEquationRgb = 0, blendEquationAlpha = 0;
    bool scissorTest = false;
    int32_t scissorBox[4] = {0, 0, 0, 0};
    uint32_t program = 0;
    uint32_t activeTexture = 0; // GL_TEXTURE0 + unit
    uint32_t texture2DUnit0 = 0;
    uint32_t texture2DUnit1 = 0;
    uint32_t vertexArray = 0;
    uint32_t arrayBuffer = 0;
    // Further state a hostile host sets, most of which the plug-in must leave alone.
    float blendColor[4] = {0, 0, 0, 0};
    bool depthTest = false;
    uint32_t depthFunc = 0;
    bool depthWriteMask = false;
    bool stencilTest = false;
    bool cullFace = false;
    bool colorWriteMask[4] = {false, false, false, false};
    int32_t unpackAlignment = 0;
    uint32_t texture2DUnit2 = 0;
    uint32_t texture2DUnit3 = 0;
    uint32_t elementArrayBuffer = 0; // of the bound vertex array
    uint32_t uniformBuffer = 0;      // the generic GL_UNIFORM_BUFFER binding
    uint32_t pixelUnpackBuffer = 0;
    uint32_t pixelPackBuffer = 0;

    // Reads the current context. Looks at units 0 to 3 by switching the active unit and puts it
    // back, so capturing changes nothing.
    static GlState Capture();

    // One "name=value" per field, in declaration order.
    std::string Describe() const;
    // Only the fields that differ from other, as "name: this -> other"; empty when equal.
    std::string DescribeDifferences(const GlState& other) const;
};

bool operator==(const GlState& a, const GlState& b);
bool operator!=(const GlState& a, const GlState& b);
// gtest prints values through this.
std::ostream& operator<<(std::ostream& out, const GlState& state);
} // namespace lumivale::host
