#include "ReadbackScan.h"

#include <GL/glew.h>

namespace lumivale::bench
{
namespace
{
constexpr uint8_t kLastTransparentAlpha = 5; // 0.02 * 255 = 5.1
} // namespace

bool operator==(const ContentRect& a, const ContentRect& b)
{
    return a.minX == b.minX && a.minY == b.minY && a.maxX == b.maxX && a.maxY == b.maxY;
}

ContentRect ScanForContent(const uint8_t* rgba, int32_t width, int32_t height)
{
    int32_t minX = width;
    int32_t minY = height;
    int32_t maxX = -1;
    int32_t maxY = -1;
    for (int32_t y = 0; y < height; ++y)
    {
        const uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
        int32_t first = -1;
        int32_t last = -1;
        for (int32_t x = 0; x < width; ++x)
            if (row[static_cast<size_t>(x) * 4 + 3] > kLastTransparentAlpha)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        if (first < 0)
            continue;
        minX = first < minX ? first : minX;
        maxX = last > maxX ? last : maxX;
        minY = y < minY ? y : minY;
        maxY = y;
    }
    if (maxX < 0)
        return {0, 0, width - 1, height - 1};
    return {minX, minY, maxX, maxY};
}

ReadbackScan::ReadbackScan(const ffgl::FFGLTextureStruct& input)
    : width(static_cast<int32_t>(input.Width)), height(static_cast<int32_t>(input.Height)),
      pixels(static_cast<size_t>(input.Width) * input.Height * 4)
{
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    framebuffer = ffglex::GLFramebuffer::Create();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Name());
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.Handle, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

void ReadbackScan::ReadBack()
{
    GLint previousRead = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer.Name());
    glPixelStorei(GL_PACK_ALIGNMENT, 4); // RGBA8 rows are always 4-byte aligned
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
}

ContentRect ReadbackScan::Measure()
{
    ReadBack();
    return ScanForContent(pixels.data(), width, height);
}
} // namespace lumivale::bench
