// The headless host's own helpers, checked without any plug-in: the context is what plug-ins are
// promised, render targets and input textures hold exactly the pixels they claim, and the helpers
// leave the host's GL state alone.
#include "GlProgram.h"
#include "GlState.h"
#include "GlTestMain.h"
#include "GlTextures.h"
#include "PluginLibrary.h"
#include "ScopedGlObject.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace lumivale::host
{
namespace
{
// Draws every texel of the bound texture on unit 0 to the pixel with the same coordinates.
ffglex::GLProgram MakeTexelCopyProgram()
{
    const char* vertex = R"(#version 410 core
void main()
{
    // One triangle that covers the viewport: (-1,-1), (3,-1), (-1,3).
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";
    const char* fragment = R"(#version 410 core
uniform sampler2D source;
out vec4 color;
void main()
{
    color = texelFetch(source, ivec2(gl_FragCoord.xy), 0);
}
)";
    std::string error;
    ffglex::GLProgram program = LinkProgram(vertex, fragment, &error);
    EXPECT_TRUE(program) << "texel copy program: " << error;
    return program;
}

TEST(HostSmoke, ContextIsOpenGl41CoreOrNewer)
{
    GLint major = 0;
    GLint minor = 0;
    GLint profile = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_EQ(major, 4);
    EXPECT_GE(minor, 1);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT) << "profile mask " << profile;
    EXPECT_EQ(test::Context().Version().rfind(std::to_string(major) + "." + std::to_string(minor), 0), 0u)
        << test::Context().Version();
    EXPECT_FALSE(test::Context().Renderer().empty());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Clear and read-back must hit the target itself, whatever the host has bound, and must put back
// every binding and pixel-store value they change. The top row differs from the others and the host's
// pack alignment is 8, so 5-pixel rows (20 bytes) would come back shifted if ReadRgba8 did not set
// alignment 1 itself; the host's scissor box covers one pixel, which Clear must ignore.
TEST(HostSmoke, RenderTargetClearAndReadBackLeaveHostStateAlone)
{
    constexpr uint32_t kWidth = 5, kHeight = 3;
    RenderTarget target = RenderTarget::Create(kWidth, kHeight);
    RenderTarget hostDraw = RenderTarget::Create(2, 2);
    RenderTarget hostRead = RenderTarget::Create(2, 2);
    ScopedGlObject<ffglex::GLProgram> owner(MakeTexelCopyProgram());
    const GLuint program = owner.Name(); // only bound, to be tracked
    ScopedGlObject<ffglex::GLTexture> texture = ScopedGlObject<ffglex::GLTexture>::Create();

    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, hostDraw.Framebuffer());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, hostRead.Framebuffer());
    glViewport(1, 2, 3, 4);
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 1, 1);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture.Name());
    glActiveTexture(GL_TEXTURE3);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);

    const GlState before = GlState::Capture();
    // Capture must see what was set, or comparing two captures proves nothing.
    EXPECT_EQ(before.drawFramebuffer, hostDraw.Framebuffer());
    EXPECT_EQ(before.readFramebuffer, hostRead.Framebuffer());
    EXPECT_EQ((std::array<int32_t, 4>{before.viewport[0], before.viewport[1], before.viewport[2],
                                      before.viewport[3]}),
              (std::array<int32_t, 4>{1, 2, 3, 4}));
    EXPECT_TRUE(before.scissorTest);
    EXPECT_TRUE(before.blend);
    EXPECT_EQ(before.blendSrcRgb, static_cast<uint32_t>(GL_SRC_ALPHA));
    EXPECT_EQ(before.program, program);
    EXPECT_EQ(before.activeTexture, static_cast<uint32_t>(GL_TEXTURE3));
    EXPECT_EQ(before.texture2DUnit1, texture.Name());
    EXPECT_EQ(before.texture2DUnit0, 0u);

    const std::array<uint8_t, 4> body = {51, 102, 153, 255};
    const std::array<uint8_t, 4> top = {7, 0, 200, 128};
    target.Clear(body[0] / 255.0f, body[1] / 255.0f, body[2] / 255.0f, body[3] / 255.0f);
    {
        // The top row, written past the framebuffer so that only ReadRgba8 is under test. Unit 3's
        // binding and the unpack alignment are not part of GlState.
        // Sized first and filled by index: growing it by insert trips GCC 12's -Wstringop-overflow.
        std::vector<uint8_t> row(kWidth * top.size());
        for (size_t i = 0; i < row.size(); ++i)
            row[i] = top[i % top.size()];
        glBindTexture(GL_TEXTURE_2D, target.Texture());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, kHeight - 1, kWidth, 1, GL_RGBA, GL_UNSIGNED_BYTE, row.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    const std::vector<uint8_t> pixels = target.ReadRgba8();

    const GlState after = GlState::Capture();
    EXPECT_EQ(before, after) << before.DescribeDifferences(after);
    GLint packAlignment = 0;
    glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
    EXPECT_EQ(packAlignment, 8);

    ASSERT_EQ(pixels.size(), size_t{kWidth} * kHeight * 4);
    for (uint32_t y = 0; y < kHeight; ++y)
        for (uint32_t x = 0; x < kWidth; ++x)
        {
            const uint8_t* p = &pixels[(y * kWidth + x) * 4];
            EXPECT_EQ((std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]}), y == kHeight - 1 ? top : body)
                << "pixel (" << x << "," << y << ")";
        }
    // The host's own framebuffer was bound for drawing: it must not have been cleared instead.
    for (uint8_t value : hostDraw.ReadRgba8())
        EXPECT_EQ(value, 0);

    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ZERO);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    texture.Delete();
    owner.Delete();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A 3x2 picture in a 4x4 hardware texture: the picture must sit in the lower-left corner with row 0
// at the bottom, and every texel outside it must be 0, for 8-bit and float textures alike.
TEST(HostSmoke, InputTextureHoldsPictureInLowerLeftCornerAndZeroElsewhere)
{
    constexpr uint32_t kWidth = 3, kHeight = 2, kHardware = 4;
    std::vector<uint8_t> picture(kWidth * kHeight * 4);
    for (size_t i = 0; i < picture.size(); ++i)
        picture[i] = static_cast<uint8_t>(10 + 9 * i); // distinct, non-zero, below 256
    std::vector<float> pictureFloat(picture.begin(), picture.end());
    for (float& value : pictureFloat)
        value /= 255.0f;

    ScopedGlObject<ffglex::GLProgram> owner(MakeTexelCopyProgram());
    const GLuint program = owner.Name();
    ScopedGlObject<ffglex::GLVertexArray> vertexArray = ScopedGlObject<ffglex::GLVertexArray>::Create();
    RenderTarget target = RenderTarget::Create(kHardware, kHardware);

    struct Case
    {
        const char* name;
        TextureFilter filter;
        bool isFloat;
    };
    for (const Case& c : {Case{"rgba8 linear", TextureFilter::Linear, false},
                          Case{"rgba32f nearest", TextureFilter::Nearest, true}})
    {
        SCOPED_TRACE(c.name);
        InputTexture input =
            c.isFloat ? InputTexture::CreateFloat(kWidth, kHeight, kHardware, kHardware, pictureFloat.data(),
                                                  c.filter)
                      : InputTexture::Create(kWidth, kHeight, kHardware, kHardware, picture.data(), c.filter);
        const ffgl::FFGLTextureStruct description = input.Struct();
        EXPECT_EQ(description.Width, kWidth);
        EXPECT_EQ(description.Height, kHeight);
        EXPECT_EQ(description.HardwareWidth, kHardware);
        EXPECT_EQ(description.HardwareHeight, kHardware);
        EXPECT_NE(description.Handle, 0u);

        glBindTexture(GL_TEXTURE_2D, input.Handle());
        GLint minFilter = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        EXPECT_EQ(minFilter, c.filter == TextureFilter::Linear ? GL_LINEAR : GL_NEAREST);

        target.Clear(1.0f, 1.0f, 1.0f, 1.0f); // so that "zero" can only come from the texture
        target.Bind();
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "source"), 0);
        glBindVertexArray(vertexArray.Name());
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindVertexArray(0);
        glUseProgram(0);
        glBindTexture(GL_TEXTURE_2D, 0);

        const std::vector<uint8_t> pixels = target.ReadRgba8();
        for (uint32_t y = 0; y < kHardware; ++y)
            for (uint32_t x = 0; x < kHardware; ++x)
                for (uint32_t channel = 0; channel < 4; ++channel)
                {
                    const bool visible = x < kWidth && y < kHeight;
                    const uint8_t expected = visible ? picture[(y * kWidth + x) * 4 + channel] : 0;
                    EXPECT_EQ(pixels[(y * kHardware + x) * 4 + channel], expected)
                        << "texel (" << x << "," << y << ") channel " << channel;
                }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    vertexArray.Delete();
    owner.Delete();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// A host must refuse, with a reason, a file it cannot load and a library that is no FFGL plug-in.
TEST(HostSmoke, PluginLibraryRefusesMissingFilesAndLibrariesWithoutPlugMain)
{
    std::string error;
    EXPECT_EQ(PluginLibrary::Load("/nonexistent/libNoSuchPlugin.so", &error), nullptr);
    EXPECT_NE(error.find("libNoSuchPlugin"), std::string::npos) << error;

    error.clear();
#ifdef _WIN32
    const char* const systemLibrary = "kernel32.dll";
#else
    const char* const systemLibrary = "libm.so.6";
#endif
    EXPECT_EQ(PluginLibrary::Load(systemLibrary, &error), nullptr); // loads fine, exports no plugMain
    EXPECT_NE(error.find("plugMain"), std::string::npos) << error;
}
} // namespace
} // namespace lumivale::host
