// The renderer's GPU objects: what CreateGLResources makes, that ReleaseGLResources leaves none of
// it (and never deletes a name twice), all-or-nothing creation when a stage is rejected, and the
// profile textures following the visible input size. And the effect class on top: once its GL
// objects are released it refuses frames instead of drawing with objects it no longer has.
#include "FrameStateExpectation.h"
#include "GlTextures.h"
#include "LiveGlObjects.h"
#include "ScopedGlObject.h"
#include "plugin/TarvolkLumivale.h"
#include "render/MaskRenderer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace lumivale;
using namespace lumivale::host;

namespace
{
// Every program and shader name of the four programs, the quad's two names, the framebuffer and the
// three textures, as the GL knows them.
struct Names
{
    std::vector<GLuint> programs, shaders, textures;
    GLuint vertexArray = 0, vertexBuffer = 0, framebuffer = 0;
};

Names NamesOf(const MaskRenderer& renderer)
{
    Names names;
    for (const ffglex::FFGLShader* shader : {&renderer.MaskShader(), &renderer.ProfileXShader(),
                                             &renderer.ProfileYShader(), &renderer.BoundsShader()})
    {
        const GLuint program = shader->GetGLID();
        names.programs.push_back(program);
        GLuint attached[2] = {};
        GLsizei count = 0;
        if (program != 0)
            glGetAttachedShaders(program, 2, &count, attached);
        names.shaders.insert(names.shaders.end(), attached, attached + count);
    }
    names.textures = {renderer.ProfileXTexture(), renderer.ProfileYTexture(), renderer.BoundsTexture()};
    names.vertexArray = renderer.ScreenQuad().VertexArray();
    names.vertexBuffer = renderer.ScreenQuad().VertexBuffer();
    names.framebuffer = renderer.DetectFbo();
    return names;
}

// Which of the names still denote an object; empty when all exist (alive) or none does (!alive).
std::string Misfits(const Names& names, bool alive)
{
    std::string text;
    const auto check = [&](const char* kind, GLuint name, GLboolean exists)
    {
        if ((exists == GL_TRUE) != alive)
            text += std::string(" ") + kind + " " + std::to_string(name);
    };
    for (GLuint name : names.programs)
        check("program", name, glIsProgram(name));
    for (GLuint name : names.shaders)
        check("shader", name, glIsShader(name));
    for (GLuint name : names.textures)
        check("texture", name, glIsTexture(name));
    check("vertex array", names.vertexArray, glIsVertexArray(names.vertexArray));
    check("buffer", names.vertexBuffer, glIsBuffer(names.vertexBuffer));
    check("framebuffer", names.framebuffer, glIsFramebuffer(names.framebuffer));
    return text;
}

void ExpectEmpty(const MaskRenderer& renderer)
{
    for (const ffglex::FFGLShader* shader : {&renderer.MaskShader(), &renderer.ProfileXShader(),
                                             &renderer.ProfileYShader(), &renderer.BoundsShader()})
        EXPECT_EQ(shader->GetGLID(), 0u);
    EXPECT_EQ(renderer.ScreenQuad().VertexArray(), 0u);
    EXPECT_EQ(renderer.ScreenQuad().VertexBuffer(), 0u);
    EXPECT_EQ(renderer.DetectFbo(), 0u);
    EXPECT_EQ(renderer.ProfileXTexture(), 0u);
    EXPECT_EQ(renderer.ProfileYTexture(), 0u);
    EXPECT_EQ(renderer.BoundsTexture(), 0u);
    EXPECT_EQ(renderer.ProfileWidth(), 0);
    EXPECT_EQ(renderer.ProfileHeight(), 0);
}

// One object of each kind the renderer uses, made by the host after a release: the GL hands out
// freed names again, so a release that deleted a stale name would take one of these with it.
// Each is bound once, as glIs* answers true only for a name that has been bound.
struct HostObjects
{
    HostObjects()
    {
        glBindTexture(GL_TEXTURE_2D, texture.Name());
        glBindTexture(GL_TEXTURE_2D, 0);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer.Name());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindVertexArray(vertexArray.Name());
        glBindVertexArray(0);
        glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    bool AllAlive() const
    {
        return glIsTexture(texture.Name()) && glIsFramebuffer(framebuffer.Name()) &&
               glIsVertexArray(vertexArray.Name()) && glIsBuffer(buffer.Name()) &&
               glIsShader(shader.Name()) && glIsProgram(program.Name());
    }
    ScopedGlObject<ffglex::GLTexture> texture = ScopedGlObject<ffglex::GLTexture>::Create();
    ScopedGlObject<ffglex::GLFramebuffer> framebuffer = ScopedGlObject<ffglex::GLFramebuffer>::Create();
    ScopedGlObject<ffglex::GLVertexArray> vertexArray = ScopedGlObject<ffglex::GLVertexArray>::Create();
    ScopedGlObject<ffglex::GLBuffer> buffer = ScopedGlObject<ffglex::GLBuffer>::Create();
    ScopedGlObject<ffglex::GLFragmentShader> shader = ScopedGlObject<ffglex::GLFragmentShader>::Create();
    ScopedGlObject<ffglex::GLProgram> program = ScopedGlObject<ffglex::GLProgram>::Create();
};

// Program and shader objects share one namespace. A failed creation makes at most a dozen of them,
// so whether the GL hands out names upwards or fills the lowest gaps first, any it leaked lie below
// the name a fresh object gets now plus a margin.
std::vector<GLuint> LiveProgramAndShaderNames()
{
    ffglex::GLVertexShader probe = ffglex::GLVertexShader::Create();
    const GLuint newest = probe.Name();
    probe.Delete();
    std::vector<GLuint> live;
    for (GLuint name = 1; name <= newest + 64; ++name)
        if (glIsProgram(name) || glIsShader(name))
            live.push_back(name);
    return live;
}

class RendererResources : public testing::Test
{
protected:
    void TearDown() override { renderer.ReleaseGLResources(); }

    void RunDetection(uint32_t width, uint32_t height, uint32_t hardwareWidth, uint32_t hardwareHeight)
    {
        const InputTexture input =
            InputTexture::Create(width, height, hardwareWidth, hardwareHeight, nullptr);
        renderer.DetectContent(renderer.OpenFrame(), input.Struct());
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }

    MaskRenderer renderer;
};
} // namespace

TEST_F(RendererResources, ReleaseDeletesEveryObjectAndIsHarmlessTwice)
{
    ASSERT_TRUE(renderer.CreateGLResources());
    // One detection run binds the framebuffer and creates the profile textures, so every name has
    // been bound at least once and glIs* knows it.
    RunDetection(16, 8, 16, 8);
    const Names names = NamesOf(renderer);
    ASSERT_EQ(names.programs.size(), 4u);
    ASSERT_EQ(names.shaders.size(), 8u) << "a vertex and a fragment shader per program";
    EXPECT_EQ(Misfits(names, true), "") << "should exist before the release";

    renderer.ReleaseGLResources();
    EXPECT_EQ(Misfits(names, false), "") << "should be gone after the release";
    ExpectEmpty(renderer);

    const HostObjects host;
    renderer.ReleaseGLResources();
    EXPECT_TRUE(host.AllAlive()) << "the second release deleted a name the host had been given since";
    ExpectEmpty(renderer);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererResources, RejectedStageFailsCreationAndLeavesNothingBehind)
{
    const ProgramSources embedded = EmbeddedProgramSources();
    struct Case
    {
        const char* name;
        ProgramSources sources;
        const char* diagnostic;
    };
    // The bounds stage is compiled last, so the three programs before it have been made by then.
    const char* const brokenFragment = "#version 410 core\nvoid main() { this is not GLSL; }\n";
    // Compiles, but its input does not match the vertex stage's output: a link failure.
    const char* const unlinkableFragment = "#version 410 core\nin vec3 uv;\nout vec4 fragColor;\n"
                                           "void main() { fragColor = vec4(uv, 1.0); }\n";
    const char* const brokenVertex = "#version 410 core\nvoid main() { gl_Position = nonsense; }\n";
    const Case cases[] = {
        {"bounds stage does not compile",
         {embedded.vertex, embedded.mask, embedded.profileX, embedded.profileY, brokenFragment},
         "Fragment Shader error: "},
        {"bounds program does not link",
         {embedded.vertex, embedded.mask, embedded.profileX, embedded.profileY, unlinkableFragment},
         "Fragment Shader error: "},
        {"vertex stage does not compile",
         {brokenVertex, embedded.mask, embedded.profileX, embedded.profileY, embedded.bounds},
         "Vertex Shader error: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<GLuint> liveBefore = LiveProgramAndShaderNames();
        MaskRenderer broken(c.sources);
        testing::internal::CaptureStdout();
        const bool created = broken.CreateGLResources();
        const std::string output = testing::internal::GetCapturedStdout();

        EXPECT_FALSE(created);
        EXPECT_NE(output.find(c.diagnostic), std::string::npos) << "stdout was: " << output;
        EXPECT_EQ(LiveProgramAndShaderNames(), liveBefore) << "programs or shaders left behind";
        ExpectEmpty(broken);

        // DeInitGL after the failed InitGL: nothing more to delete, and nothing of the host's.
        const HostObjects host;
        broken.ReleaseGLResources();
        EXPECT_TRUE(host.AllAlive());
        ExpectEmpty(broken);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(RendererResources, ProfileTexturesFollowOnlyTheVisibleSize)
{
    // A parameter the renderer never sets marks the texture objects: it survives exactly as long as
    // the object does, whether or not the GL hands a freed name out again.
    const auto mark = [](GLuint texture)
    {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 7);
        glBindTexture(GL_TEXTURE_2D, 0);
    };
    const auto marked = [](GLuint texture)
    {
        GLint maxLevel = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, &maxLevel);
        glBindTexture(GL_TEXTURE_2D, 0);
        return maxLevel == 7;
    };
    const auto expectTexture = [](GLuint texture, GLint width, GLint height, GLint format)
    {
        GLint w = 0, h = 0, f = 0;
        glBindTexture(GL_TEXTURE_2D, texture);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &f);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(w, width);
        EXPECT_EQ(h, height);
        EXPECT_EQ(f, format);
    };

    ASSERT_TRUE(renderer.CreateGLResources());
    EXPECT_EQ(renderer.ProfileXTexture(), 0u) << "profile textures wait for the first detection run";
    expectTexture(renderer.BoundsTexture(), 1, 1, GL_RGBA32F);

    struct Step
    {
        const char* name;
        uint32_t width, height, hardwareWidth, hardwareHeight;
        bool recreated;
    };
    const Step steps[] = {
        {"first run", 64, 32, 64, 32, true},
        {"same size again", 64, 32, 64, 32, false},
        {"only the hardware size changes", 64, 32, 128, 64, false},
        {"height changes", 64, 33, 128, 64, true},
        {"width changes", 65, 33, 128, 64, true},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.name);
        const GLuint lastX = renderer.ProfileXTexture();
        const GLuint lastY = renderer.ProfileYTexture();
        RunDetection(s.width, s.height, s.hardwareWidth, s.hardwareHeight);
        const GLuint x = renderer.ProfileXTexture();
        const GLuint y = renderer.ProfileYTexture();
        EXPECT_EQ(renderer.ProfileWidth(), static_cast<int32_t>(s.width));
        EXPECT_EQ(renderer.ProfileHeight(), static_cast<int32_t>(s.height));
        expectTexture(x, static_cast<GLint>(s.width), 1, GL_R8);
        expectTexture(y, 1, static_cast<GLint>(s.height), GL_R8);
        if (s.recreated)
        {
            EXPECT_FALSE(marked(x) || marked(y)) << "expected new texture objects";
        }
        else
        {
            EXPECT_EQ(x, lastX);
            EXPECT_EQ(y, lastY);
            EXPECT_TRUE(marked(x) && marked(y)) << "expected the same texture objects";
        }
        mark(x);
        mark(y);
    }

    // InitGL, DeInitGL, InitGL: the release forgot the size, so the same size creates them anew.
    renderer.ReleaseGLResources();
    ASSERT_TRUE(renderer.CreateGLResources());
    EXPECT_EQ(renderer.ProfileXTexture(), 0u);
    RunDetection(65, 33, 65, 33);
    ASSERT_NE(renderer.ProfileXTexture(), 0u);
    EXPECT_FALSE(marked(renderer.ProfileXTexture()) || marked(renderer.ProfileYTexture()));
    EXPECT_EQ(renderer.ProfileWidth(), 65);
    EXPECT_EQ(renderer.ProfileHeight(), 33);
}

// Initialisation changes what the state table's Creation rows say and nothing else: the texture
// binding of the host's active unit (a unit above 1 here, and unit 1) and the vertex array and array
// buffer, which making the quad leaves at 0.
TEST_F(RendererResources, CreationChangesOnlyTheCreationRows)
{
    const InputTexture hostTexture = InputTexture::Create(2, 2, 2, 2, nullptr);
    const auto vertexArray = ScopedGlObject<ffglex::GLVertexArray>::Create();
    const auto elementBuffer = ScopedGlObject<ffglex::GLBuffer>::Create();
    const auto arrayBuffer = ScopedGlObject<ffglex::GLBuffer>::Create();
    glBindVertexArray(vertexArray.Name());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, elementBuffer.Name());
    for (const GLenum activeUnit : {GL_TEXTURE2, GL_TEXTURE1})
    {
        SCOPED_TRACE(testing::Message() << "active unit " << activeUnit - GL_TEXTURE0);
        for (const GLenum unit : {GL_TEXTURE0, GL_TEXTURE1, GL_TEXTURE2, GL_TEXTURE3})
        {
            glActiveTexture(unit);
            glBindTexture(GL_TEXTURE_2D, hostTexture.Handle());
        }
        glActiveTexture(activeUnit);
        glBindVertexArray(vertexArray.Name());
        glBindBuffer(GL_ARRAY_BUFFER, arrayBuffer.Name());
        const test::FrameState before = test::FrameState::Capture();
        ASSERT_TRUE(renderer.CreateGLResources());
        const test::FrameState after = test::FrameState::Capture();
        const test::FrameState expected = test::ExpectedAfterInitialisation(before);
        EXPECT_TRUE(after == expected) << after.DescribeDifferences(expected);
        EXPECT_EQ(after.Value(GL_TEXTURE_BINDING_2D, activeUnit - GL_TEXTURE0), "0");
        renderer.ReleaseGLResources();
    }
    for (const GLenum unit : {GL_TEXTURE3, GL_TEXTURE2, GL_TEXTURE1, GL_TEXTURE0})
    {
        glActiveTexture(unit);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// DeInitGL without destruction happens at class level only (a host destroys the instance right
// after), but the class accepts a new InitGL afterwards, so it must stay sound in between. A frame
// there once drew with a released renderer: it raised GL_INVALID_OPERATION (detection into
// framebuffer 0) and made profile textures that nothing released.
TEST(EffectClass, AReleasedEffectRefusesFramesUntilInitialisedAgain)
{
    const RenderTarget target = RenderTarget::Create(8, 6);
    const std::vector<uint8_t> pixels(8 * 6 * 4, 200);
    const InputTexture input = InputTexture::Create(8, 6, 8, 6, pixels.data(), TextureFilter::Nearest);
    ffgl::FFGLTextureStruct texture = input.Struct();
    ffgl::FFGLTextureStruct* inputs[] = {&texture};
    ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
    const ffgl::FFGLViewportStruct viewport{0, 0, 8, 6};
    const std::vector<uint8_t> drawn = pixels; // neutral defaults copy the input
    std::vector<uint8_t> sentinel(8 * 6 * 4, 0);
    for (size_t i = 0; i < sentinel.size(); i += 4)
        sentinel[i + 2] = sentinel[i + 3] = 255;

    TarvolkLumivale effect; // "Fit To Content" on: detection would make the profile textures
    target.Bind();
    EXPECT_EQ(effect.ProcessOpenGL(&frame), ffgl::FF_FAIL) << "before InitGL";
    ASSERT_EQ(effect.InitGL(&viewport), ffgl::FF_SUCCESS);
    EXPECT_EQ(effect.ProcessOpenGL(&frame), ffgl::FF_SUCCESS);
    EXPECT_EQ(target.ReadRgba8(), drawn);
    EXPECT_EQ(effect.DeInitGL(), ffgl::FF_SUCCESS);

    while (glGetError() != GL_NO_ERROR)
    {
    }
    target.Clear(0.0f, 0.0f, 1.0f, 1.0f);
    GLuint largestSeen = 0;
    const test::LiveObjects liveBefore = test::CountLiveObjects(&largestSeen);
    const test::FrameState before = test::FrameState::Capture();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(effect.ProcessOpenGL(&frame), ffgl::FF_FAIL) << "after DeInitGL";
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    const test::FrameState after = test::FrameState::Capture();
    EXPECT_TRUE(after == before) << before.DescribeDifferences(after);
    EXPECT_EQ(target.ReadRgba8(), sentinel) << "nothing drawn";
    test::ExpectSameCounts(liveBefore, test::CountLiveObjects(&largestSeen));

    ASSERT_EQ(effect.InitGL(&viewport), ffgl::FF_SUCCESS);
    EXPECT_EQ(effect.ProcessOpenGL(&frame), ffgl::FF_SUCCESS) << "initialised again";
    EXPECT_EQ(target.ReadRgba8(), drawn);
    effect.DeInitGL();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
