// Pieces of a frame as a host makes it, for tests that look at the plug-in's pictures: test inputs,
// parameter changes by index, and one frame drawn into a render target and read back.
#pragma once

#include "GlTextures.h"
#include "PictureCheck.h"
#include "PluginHost.h"
#include "params/ParamTable.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace lumivale::test
{
// A premultiplied picture in which neighbouring pixels differ in every channel, so a picture that
// is shifted, scaled or mirrored by even one pixel shows. Opaque, or with alpha varying from 40 up.
inline Picture VariedPicture(uint32_t width, uint32_t height, bool opaque = true)
{
    Picture picture = Picture::Blank(width, height);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            const uint32_t alpha = opaque ? 255 : 40 + (x * 7 + y * 13) % 216;
            uint8_t* p = picture.At(x, y);
            p[0] = static_cast<uint8_t>(alpha * (x * 37 % 64) / 63);
            p[1] = static_cast<uint8_t>(alpha * (y * 23 % 48) / 47);
            p[2] = static_cast<uint8_t>(alpha * ((x + y) * 11 % 32) / 31);
            p[3] = static_cast<uint8_t>(alpha);
        }
    return picture;
}

// A transparent canvas with an opaque varied block over columns x0..x1 and rows y0..y1 (inclusive).
inline Picture BlockPicture(uint32_t width, uint32_t height, uint32_t x0, uint32_t y0, uint32_t x1,
                            uint32_t y1)
{
    const Picture varied = VariedPicture(width, height);
    Picture picture = Picture::Blank(width, height);
    for (uint32_t y = y0; y <= y1; ++y)
        for (uint32_t x = x0; x <= x1; ++x)
            std::copy(varied.At(x, y), varied.At(x, y) + 4, picture.At(x, y));
    return picture;
}

inline host::InputTexture MakeInput(const Picture& picture)
{
    return host::InputTexture::Create(picture.width, picture.height, picture.width, picture.height,
                                      picture.rgba.data(), host::TextureFilter::Nearest);
}

inline void SetParameters(host::PluginHost& host, void* instance,
                          std::initializer_list<std::pair<ParamIndex, float>> values)
{
    for (const auto& [index, value] : values)
        EXPECT_TRUE(host.SetParameter(instance, index, value).Succeeded()) << "parameter " << index;
}

// One frame the way a host sends it: the target bound with its viewport covering it, blending and
// scissor off, the target first filled with a colour the effect never draws (so every pixel it
// misses shows), then the frame and the read-back. Fails the test on FF_FAIL or a GL error.
inline Picture DrawFrame(host::PluginHost& host, void* instance, const ffgl::FFGLTextureStruct& input,
                         const host::RenderTarget& target)
{
    while (glGetError() != GL_NO_ERROR)
    {
    }
    target.Bind();
    glDisable(GL_BLEND);
    glDisable(GL_SCISSOR_TEST);
    target.Clear(0.2f, 0.4f, 0.6f, 0.8f);
    ffgl::FFGLTextureStruct texture = input;
    ffgl::FFGLTextureStruct* inputs[] = {&texture};
    ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
    EXPECT_TRUE(host.ProcessOpenGL(instance, &frame).Succeeded());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    return Picture{target.Width(), target.Height(), target.ReadRgba8()};
}
} // namespace lumivale::test
