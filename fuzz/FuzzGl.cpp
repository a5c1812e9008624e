// fuzz_plugmain_gl: plugMain on the headless EGL context, made once per process. Instances are
// instantiated with random viewports and draw frames into the driver's own render target from input
// textures whose described sizes need not match what was allocated; host GL state is checked after
// every frame.
#include "InputStructs.h"
#include "PlugMainDriver.h"

#include "GlContext.h"
#include "ffgl/FFGLObjects.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ffgl;

namespace
{
// The host state a frame must leave as it was, or as the plug-in's contract says.
struct HostState
{
    GLint drawFramebuffer = 0, readFramebuffer = 0;
    GLint viewport[4] = {};
    GLboolean blend = GL_FALSE, scissor = GL_FALSE;
    GLint program = 0, activeTexture = 0, texture0 = 0, texture1 = 0, vertexArray = 0;
    // Draw state the plug-in sets to GL's default for its draws, and state it must give back.
    GLboolean cullFace = GL_FALSE;
    GLint polygonMode[2] = {};
    GLboolean colourMask[4] = {};
    GLfloat viewport1[4] = {};

    static HostState Capture()
    {
        HostState s;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &s.drawFramebuffer);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &s.readFramebuffer);
        glGetIntegerv(GL_VIEWPORT, s.viewport);
        s.blend = glIsEnabled(GL_BLEND);
        s.scissor = glIsEnabled(GL_SCISSOR_TEST);
        glGetIntegerv(GL_CURRENT_PROGRAM, &s.program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &s.activeTexture);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &s.vertexArray);
        glActiveTexture(GL_TEXTURE1);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture1);
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture0);
        glActiveTexture(static_cast<GLenum>(s.activeTexture));
        s.cullFace = glIsEnabled(GL_CULL_FACE);
        glGetIntegerv(GL_POLYGON_MODE, s.polygonMode);
        glGetBooleanv(GL_COLOR_WRITEMASK, s.colourMask);
        glGetFloati_v(GL_VIEWPORT, 1, s.viewport1);
        return s;
    }
};

class HeadlessContext final : public fuzz::FrameEnvironment
{
public:
    bool HasContext() const override { return true; }

    ffgl::FFGLTextureStruct Texture(FuzzedDataProvider& in) override
    {
        FFGLTextureStruct texture{};
        texture.Width = fuzz::VisibleSize(in);
        texture.Height = fuzz::VisibleSize(in);
        texture.HardwareWidth = fuzz::HardwareSize(in, texture.Width);
        texture.HardwareHeight = fuzz::HardwareSize(in, texture.Height);
        const uint8_t choice = fuzz::Choice(in);
        switch (choice % 8)
        {
        case 0:
        case 1:
        case 2:
        case 3:
            texture.Handle = RealTexture(in, texture.HardwareWidth, texture.HardwareHeight);
            break;
        case 4:
            texture.Handle = 0;
            break;
        case 5:
            texture.Handle = fuzz::InterestingWord(in); // a name nobody made
            break;
        case 6:
            texture.Handle = Target().texture.Name(); // the frame's own output: a feedback loop
            break;
        default:
        {
            ffglex::GLTexture deleted = ffglex::GLTexture::Create(); // a name that was made and is gone
            texture.Handle = deleted.Name();
            deleted.Delete();
            break;
        }
        }
        return texture;
    }

    uint32_t HostFbo(FuzzedDataProvider& in) override
    {
        const uint8_t choice = fuzz::Choice(in);
        if (choice % 4 == 0)
            return Target().framebuffer.Name();
        return choice % 4 == 1 ? 0 : fuzz::InterestingWord(in);
    }

    void BeforeFrame(FuzzedDataProvider& in) override
    {
        const RenderTarget& target = Target();
        const uint8_t binding = fuzz::Choice(in);
        const GLuint draw = binding % 4 == 2 ? 0 : target.framebuffer.Name();
        const GLuint read = binding % 4 >= 2 ? 0 : target.framebuffer.Name();
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, draw);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, read);

        const uint8_t viewport = fuzz::Choice(in);
        switch (viewport % 4)
        {
        case 0:
            glViewport(0, 0, target.width, target.height);
            break;
        case 1:
            glViewport(0, 0, 0, 0);
            break;
        case 2:
            glViewport(fuzz::Choice(in) % 16, fuzz::Choice(in) % 16, fuzz::Choice(in) % 129,
                       fuzz::Choice(in) % 129);
            break;
        default:
            glViewport(-static_cast<GLint>(fuzz::Choice(in)), 0, 16384, 1 << 20); // clamped by the GL
            break;
        }
        const uint8_t flags = fuzz::Choice(in);
        if (flags & 1)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (flags & 2)
        {
            glEnable(GL_SCISSOR_TEST);
            glScissor(fuzz::Choice(in) % 32, fuzz::Choice(in) % 32, fuzz::Choice(in) % 64,
                      fuzz::Choice(in) % 64);
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
        // The flag byte's other bits: state the plug-in's draws must not depend on.
        if (flags & 4)
            glEnable(GL_CULL_FACE); // back faces; the quad winds clockwise, so it would be culled
        glPolygonMode(GL_FRONT_AND_BACK, flags & 8 ? GL_LINE : GL_FILL);
        glColorMask(GL_TRUE, (flags & 16) == 0, GL_TRUE, (flags & 32) == 0);
        if (flags & 64)
            glViewportIndexedf(1, 1.0f, 2.0f, 3.0f, 4.0f); // viewport 1 apart from viewport 0
        before = HostState::Capture();
    }

    void AfterFrame(FFResult result) override
    {
        const HostState after = HostState::Capture();
        if (result == FF_SUCCESS && (after.cullFace != GL_FALSE || after.polygonMode[0] != GL_FILL))
            fuzz::Broken("a drawn frame left culling or a polygon mode other than fill");
        if (result != FF_SUCCESS &&
            (after.cullFace != before.cullFace || after.polygonMode[0] != before.polygonMode[0]))
            fuzz::Broken("a refused frame changed the host's draw state");
        if (!std::equal(after.colourMask, after.colourMask + 4, before.colourMask))
            fuzz::Broken("frame changed the host's colour-write mask");
        if (!std::equal(after.viewport1, after.viewport1 + 4, before.viewport1))
            fuzz::Broken("frame changed the host's viewport 1");
        if (after.program != 0)
            fuzz::Broken("frame left a program bound");
        if (after.activeTexture != GL_TEXTURE0)
            fuzz::Broken("frame left a texture unit other than GL_TEXTURE0 active");
        if (after.texture0 != 0 || after.texture1 != 0)
            fuzz::Broken("frame left a 2D texture bound on unit 0 or 1");
        if (after.vertexArray != 0)
            fuzz::Broken("frame left a vertex array bound");
        if (after.drawFramebuffer != before.drawFramebuffer ||
            after.readFramebuffer != before.readFramebuffer)
            fuzz::Broken("frame changed the host's framebuffer bindings");
        if (!std::equal(after.viewport, after.viewport + 4, before.viewport))
            fuzz::Broken("frame changed the host's viewport");
        if (after.blend != before.blend || after.scissor != before.scissor)
            fuzz::Broken("frame changed the host's blend or scissor enable");
    }

    void EndInput() override
    {
        for (ffglex::GLTexture& texture : textures)
            texture.Delete();
        textures.clear();
        target.framebuffer.Delete();
        target.texture.Delete();
        target = RenderTarget{};
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, 1, 1);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_CULL_FACE);
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glUseProgram(0);
        glBindVertexArray(0);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        while (glGetError() != GL_NO_ERROR)
        {
        }
    }

private:
    struct RenderTarget
    {
        ffglex::GLFramebuffer framebuffer;
        ffglex::GLTexture texture;
        GLsizei width = 0;
        GLsizei height = 0;
    };

    // The host's output target, made on first need with a size from the input's first bytes.
    const RenderTarget& Target()
    {
        if (target.framebuffer)
            return target;
        target.width = 1 + static_cast<GLsizei>(textures.size() * 13 % 96);
        target.height = 1 + static_cast<GLsizei>(textures.size() * 7 % 64);
        target.texture = ffglex::GLTexture::Create();
        glBindTexture(GL_TEXTURE_2D, target.texture.Name());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, target.width, target.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        glBindTexture(GL_TEXTURE_2D, 0);
        GLint previousDraw = 0, previousRead = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previousDraw);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &previousRead);
        target.framebuffer = ffglex::GLFramebuffer::Create();
        glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer.Name());
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.texture.Name(), 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(previousDraw));
        glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(previousRead));
        return target;
    }

    // A real RGBA8 texture; what is allocated is the described hardware size bounded to 1..128, so
    // the description may claim more (or less) than exists, as with a careless host.
    GLuint RealTexture(FuzzedDataProvider& in, uint32_t hardwareWidth, uint32_t hardwareHeight)
    {
        if (textures.size() >= 6)
            return textures[fuzz::Choice(in) % textures.size()].Name();
        const auto width = static_cast<GLsizei>(std::clamp<uint32_t>(hardwareWidth, 1, 128));
        const auto height = static_cast<GLsizei>(std::clamp<uint32_t>(hardwareHeight, 1, 128));
        std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
        const uint8_t pattern = fuzz::Choice(in);
        switch (pattern % 4)
        {
        case 0:
            break; // fully transparent: nothing for detection to find
        case 1:
            std::fill(pixels.begin(), pixels.end(), uint8_t{255});
            break;
        case 2:
        {
            // An opaque rectangle on transparent black.
            const int x0 = fuzz::Choice(in) % width, y0 = fuzz::Choice(in) % height;
            const int x1 = x0 + fuzz::Choice(in) % (width - x0 + 1),
                      y1 = y0 + fuzz::Choice(in) % (height - y0 + 1);
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    std::fill_n(pixels.begin() + (static_cast<size_t>(y) * width + x) * 4, 4, uint8_t{255});
            break;
        }
        default:
        {
            // Input bytes repeated over the texels: arbitrary colour and alpha.
            uint8_t seed[16] = {};
            in.ConsumeData(seed, sizeof seed);
            for (size_t i = 0; i < pixels.size(); ++i)
                pixels[i] = seed[i % sizeof seed] ^ static_cast<uint8_t>(i / 61);
            break;
        }
        }
        ffglex::GLTexture texture = ffglex::GLTexture::Create();
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        const GLint filter = pattern & 4 ? GL_NEAREST : GL_LINEAR;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glBindTexture(GL_TEXTURE_2D, 0);
        textures.push_back(std::move(texture));
        return textures.back().Name();
    }

    std::vector<ffglex::GLTexture> textures;
    RenderTarget target;
    HostState before;
};

std::unique_ptr<lumivale::host::GlContext> context;
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string error;
    context = lumivale::host::GlContext::Create(&error);
    if (context == nullptr)
    {
        std::fprintf(stderr, "fuzz_plugmain_gl: no headless OpenGL 4.1 core context: %s\n", error.c_str());
        std::abort();
    }
    fuzz::CheckNoTextParameters();
    fuzz::ReportCountsAtExit("fuzz_plugmain_gl");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static HeadlessContext environment;
    fuzz::RunInput(data, size, environment);
    return 0;
}
