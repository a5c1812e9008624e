// The order in which the renderer deletes its GL objects, read from the glDelete* calls that the
// counting hooks record: after a normal life, and after a creation that a rejected stage stopped.
#include "FrameCounters.h"
#include "GlTextures.h"
#include "render/MaskRenderer.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

using namespace lumivale;
using namespace lumivale::host;

namespace
{
// (function, name) of each glDelete* call, one entry per name, in call order.
using DeleteCalls = std::vector<std::pair<std::string, GLuint>>;

template <typename Run> DeleteCalls RecordDeleteCalls(Run run)
{
    counting::InstallGlewHooks(); // after the context's glewInit; a second call is harmless
    counting::RecordDeletes(true);
    {
        const counting::CountingScope counting;
        run();
    }
    const counting::DeleteRecord record = counting::RecordedDeletes();
    counting::RecordDeletes(false);
    EXPECT_EQ(record.dropped, 0u);
    DeleteCalls calls;
    for (const counting::DeletedName& deleted : record.names)
        calls.emplace_back(deleted.function, deleted.name);
    return calls;
}

std::string Describe(const DeleteCalls& calls)
{
    std::ostringstream text;
    for (const auto& [function, name] : calls)
        text << "\n  " << function << " " << name;
    return text.str();
}

void ExpectDeleteCalls(const DeleteCalls& deleted, const DeleteCalls& expected)
{
    EXPECT_EQ(deleted, expected) << "deleted:" << Describe(deleted) << "\nexpected:" << Describe(expected);
}

// The deletes of one linked program: its vertex shader, its fragment shader, then the program.
void AddProgramDeletes(DeleteCalls& calls, const ffglex::FFGLShader& shader)
{
    const GLuint program = shader.GetGLID();
    GLuint attached[2] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 2, &count, attached);
    ASSERT_EQ(count, 2);
    GLint firstType = 0;
    glGetShaderiv(attached[0], GL_SHADER_TYPE, &firstType);
    const bool vertexFirst = firstType == GL_VERTEX_SHADER;
    calls.emplace_back("glDeleteShader", vertexFirst ? attached[0] : attached[1]);
    calls.emplace_back("glDeleteShader", vertexFirst ? attached[1] : attached[0]);
    calls.emplace_back("glDeleteProgram", program);
}
} // namespace

TEST(RendererReleaseOrder, ProfilesBoundsFramebufferProgramsThenTheQuad)
{
    // The profile textures (column, row), the bounds texture, the framebuffer, the programs in the
    // order they are made, and the quad: its buffer, then its vertex array. Every name once.
    MaskRenderer renderer;
    ASSERT_TRUE(renderer.CreateGLResources());
    const InputTexture input = InputTexture::Create(16, 8, 16, 8, nullptr);
    renderer.DetectContent(renderer.OpenFrame(), input.Struct()); // makes the profile textures
    ASSERT_NE(renderer.ProfileXTexture(), 0u);

    DeleteCalls expected = {{"glDeleteTextures", renderer.ProfileXTexture()},
                            {"glDeleteTextures", renderer.ProfileYTexture()},
                            {"glDeleteTextures", renderer.BoundsTexture()},
                            {"glDeleteFramebuffers", renderer.DetectFbo()}};
    for (const ffglex::FFGLShader* shader : {&renderer.MaskShader(), &renderer.ProfileXShader(),
                                             &renderer.ProfileYShader(), &renderer.BoundsShader()})
        AddProgramDeletes(expected, *shader);
    expected.emplace_back("glDeleteBuffers", renderer.ScreenQuad().VertexBuffer());
    expected.emplace_back("glDeleteVertexArrays", renderer.ScreenQuad().VertexArray());

    ExpectDeleteCalls(RecordDeleteCalls([&] { renderer.ReleaseGLResources(); }), expected);
    ExpectDeleteCalls(RecordDeleteCalls([&] { renderer.ReleaseGLResources(); }), {});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(RendererReleaseOrder, ARejectedBoundsStageReleasesTheProgramsMadeBeforeIt)
{
    // The bounds stage is compiled last: the rejected program's two shaders go first (its program
    // object is never made), then the renderer's release deletes the three programs made before
    // it, each right after its two shaders. The quad and the rest were never made.
    ProgramSources sources = EmbeddedProgramSources();
    sources.bounds = "#version 410 core\nvoid main() { this is not GLSL; }\n";
    MaskRenderer broken(sources);
    testing::internal::CaptureStdout(); // the compile diagnostic
    const DeleteCalls deleted = RecordDeleteCalls([&] { EXPECT_FALSE(broken.CreateGLResources()); });
    testing::internal::GetCapturedStdout();

    std::vector<std::string> functions;
    for (const auto& call : deleted)
        functions.push_back(call.first);
    const std::string shader = "glDeleteShader", program = "glDeleteProgram";
    const std::vector<std::string> expected = {shader, shader,  shader, shader, program, shader,
                                               shader, program, shader, shader, program};
    EXPECT_EQ(functions, expected) << Describe(deleted);
}

// A quad assigned over another deletes what it held as Delete does, buffer before vertex array (a
// member-wise assignment would take the vertex array first), and takes the other's names.
TEST(RendererReleaseOrder, AQuadAssignedOverAnotherDeletesItsBufferThenItsVertexArray)
{
    ffglex::FFGLScreenQuad held, moved;
    ASSERT_TRUE(held.Initialise());
    ASSERT_TRUE(moved.Initialise());
    const GLuint movedArray = moved.VertexArray(), movedBuffer = moved.VertexBuffer();
    const DeleteCalls expected = {{"glDeleteBuffers", held.VertexBuffer()},
                                  {"glDeleteVertexArrays", held.VertexArray()}};
    ExpectDeleteCalls(RecordDeleteCalls([&] { held = std::move(moved); }), expected);
    EXPECT_EQ(held.VertexArray(), movedArray);
    EXPECT_EQ(held.VertexBuffer(), movedBuffer);
    EXPECT_EQ(moved.VertexArray(), 0u);
    held.Delete();
    moved.Delete();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
