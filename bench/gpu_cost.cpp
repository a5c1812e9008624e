// lumivale_gpu_cost: makes the GL driver compile every program of the effect, for bench/gpu-cost.sh,
// which runs it on GPU drivers that believe a GPU is present (Mesa's drm-shim) and reads the
// statistics their compilers print. It loads the built plug-in through plugMain and draws one frame
// at default settings ("Fit To Content" on, so all four programs run), draws the passthrough blit of
// the frame benchmark, then links and draws the mask program's specialised variants
// (MaskSpecialisation.h), and last the ISF filter as desktop ISF hosts compile it (IsfCostRows.h).
// Nothing is timed and no pixel is read: under the shim nothing executes.
//
// stdout: "renderer <GL_RENDERER>", then one "program <GL name> <label>" line per program, so that
// the statistics in the driver's output (keyed by "GLSL<name>") can be told apart. Some drivers report
// their statistics only as GL debug messages; those go to stderr as "gl-debug <phase>: <message>",
// where the phase is what the host was doing: "blit", "instantiate" (the plug-in links its four
// programs, in the order of their GL names), "frame", "variant:<name>" or the ISF row's label
// ("isf400:whole"); "context isf<v> <GL_VERSION>" says which context compiled the ISF rows of GLSL v.
// Options: --plugin PATH, --no-variants, --isf PATH (the ISF filter; default the one in docs/isf of
// the source tree), --no-isf.
#include "BenchScene.h"
#include "CaseInstance.h"
#include "IsfCostRows.h"
#include "MaskSpecialisation.h"
#include "PassthroughBlit.h"

#include "BuiltPluginPath.h"
#include "GlContext.h"
#include "GlProgram.h"
#include "GlTextures.h"
#include "PluginHost.h"
#include "ShaderSources.h"

#include "ffgl/FFGLObjects.h"
#include "ffgl/FFGLScreenQuad.h"

#include <GL/glew.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace lumivale;
using namespace lumivale::bench;

namespace
{
constexpr int kSkipExitCode = 77;
constexpr uint32_t kWidth = 1920;
constexpr uint32_t kHeight = 1080;

std::string phase = "start";

void GLAPIENTRY PrintDebugMessage(GLenum, GLenum, GLuint, GLenum, GLsizei, const GLchar* message, const void*)
{
    std::fprintf(stderr, "gl-debug %s: %s\n", phase.c_str(), message);
}

// Synchronous, so that each message arrives inside the GL call that compiled, under its phase.
void ListenToDriver()
{
    if (glDebugMessageCallback == nullptr)
        return;
    glEnable(GL_DEBUG_OUTPUT);
    glEnable(GL_DEBUG_OUTPUT_SYNCHRONOUS);
    glDebugMessageCallback(PrintDebugMessage, nullptr);
    glDebugMessageControl(GL_DONT_CARE, GL_DONT_CARE, GL_DONT_CARE, 0, nullptr, GL_TRUE);
}

// Which of the effect's programs a live GL program is, from its fragment stage's source; empty if
// none. The plug-in keeps its stages attached while the instance lives.
std::string EffectProgramLabel(GLuint program)
{
    GLuint shaders[4] = {};
    GLsizei count = 0;
    glGetAttachedShaders(program, 4, &count, shaders);
    for (GLsizei i = 0; i < count; ++i)
    {
        GLint type = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        if (type != GL_FRAGMENT_SHADER)
            continue;
        GLint length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
        glGetShaderSource(shaders[i], length, nullptr, text.data());
        const struct
        {
            const char* source;
            const char* label;
        } known[] = {{shaders::kMaskFragmentSource, "mask"},
                     {shaders::kProfileXFragmentSource, "profile_x"},
                     {shaders::kProfileYFragmentSource, "profile_y"},
                     {shaders::kBoundsFragmentSource, "bounds"}};
        for (const auto& k : known)
            if (std::strcmp(text.data(), k.source) == 0)
                return k.label;
    }
    return {};
}

// A program of ours drawn once over the effect's quad, so that drivers which compile on first use do
// so. Made and deleted with the context current.
class VariantDraw
{
public:
    VariantDraw()
    {
        if (!quad.Initialise())
            throw std::runtime_error("no vertex array or buffer for the quad");
    }
    ~VariantDraw() { quad.Delete(); }
    VariantDraw(const VariantDraw&) = delete;
    VariantDraw& operator=(const VariantDraw&) = delete;

    void Draw(GLuint program, GLuint input, GLuint bounds) const
    {
        glUseProgram(program);
        glUniform1i(glGetUniformLocation(program, "InputTexture"), 0);
        glUniform1i(glGetUniformLocation(program, "Bounds"), 1);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, bounds);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, input);
        quad.Draw();
        glBindTexture(GL_TEXTURE_2D, 0);
        glUseProgram(0);
    }

private:
    ffglex::FFGLScreenQuad quad;
};

int Run(const std::string& pluginPath, bool variants, const std::string& isfPath)
{
    std::string error;
    std::unique_ptr<host::GlContext> context = host::GlContext::Create(&error);
    if (context == nullptr)
    {
        std::fprintf(stderr, "SKIPPED: no OpenGL 4.1 core context: %s\n", error.c_str());
        return kSkipExitCode;
    }
    std::printf("renderer %s\n", context->Renderer().c_str());
    ListenToDriver();

    std::unique_ptr<host::PluginHost> host = host::PluginHost::Load(pluginPath, &error);
    if (host == nullptr)
        throw std::runtime_error("cannot load the plug-in at '" + pluginPath + "': " + error);
    if (!host->Initialise().Succeeded())
        throw std::runtime_error("FF_INITIALISE_V2 failed");

    const Picture picture = MakePicture(kWidth, kHeight);
    host::InputTexture input =
        host::InputTexture::Create(kWidth, kHeight, kWidth, kHeight, picture.rgba.data());
    host::RenderTarget target = host::RenderTarget::Create(kWidth, kHeight);
    target.Bind();

    phase = "blit";
    PassthroughBlit blit;
    blit.Draw(input.Struct());
    glFinish();
    std::printf("program %u blit\n", blit.Program());

    {
        phase = "instantiate";
        const std::unique_ptr<host::PluginInstance> effect =
            InstantiateCase(*host, FindEffectCase("default"), kWidth, kHeight);
        phase = "frame";
        target.Bind();
        if (!effect->Frame(input.Struct(), target.Framebuffer()).Succeeded())
            throw std::runtime_error("FF_PROCESSOPENGL failed");
        glFinish();
        // The instance's programs are alive now; GL names are small integers handed out in order.
        int found = 0;
        for (GLuint name = 1; name < 256; ++name)
            if (glIsProgram(name) == GL_TRUE)
            {
                const std::string label = EffectProgramLabel(name);
                if (!label.empty())
                {
                    std::printf("program %u %s\n", name, label.c_str());
                    ++found;
                }
            }
        // Without all four the driver's reports cannot be matched to programs.
        if (found != 4)
            throw std::runtime_error("found " + std::to_string(found) + " of the plug-in's four programs");
    }

    if (variants)
    {
        // A 1 x 1 stand-in for the plug-in's bounds texture: the variants only need something bound.
        const float rect[4] = {0.0f, 0.0f, kWidth - 1.0f, kHeight - 1.0f};
        host::InputTexture bounds =
            host::InputTexture::CreateFloat(1, 1, 1, 1, rect, host::TextureFilter::Nearest);
        VariantDraw quad;
        std::vector<ffglex::GLProgram> programs;
        // The programs go on every way out, a driver's rejection of a later variant included.
        const ffglex::CommitOrDelete deletePrograms(
            [&programs]
            {
                for (ffglex::GLProgram& program : programs)
                    program.Delete();
            });
        for (const MaskVariant& variant : MaskVariants())
        {
            phase = "variant:" + variant.name;
            const std::string source = Specialise(shaders::kMaskFragmentSource, variant.constants);
            programs.push_back(host::LinkProgram(shaders::kScreenQuadVertexSource, source.c_str(), &error));
            const GLuint program = programs.back().Name();
            if (program == 0)
                throw std::runtime_error("mask variant '" + variant.name + "': " + error);
            target.Bind();
            quad.Draw(program, input.Handle(), bounds.Handle());
            glFinish();
            std::printf("program %u mask:%s\n", program, variant.name.c_str());
        }
    }
    if (!isfPath.empty())
    {
        std::fflush(stdout);
        RunIsfRows(isfPath, LUMIVALE_ISF_PASSTHROUGH,
                   {[](const std::string& row) { phase = row; }, ListenToDriver});
    }
    std::fflush(stdout);
    host->Deinitialise();
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    try
    {
        std::string plugin = host::BuiltPluginPath();
        bool variants = true;
        std::string isf = LUMIVALE_ISF_FILTER;
        for (int i = 1; i < argc; ++i)
        {
            const std::string arg = argv[i];
            if (arg == "--plugin" && i + 1 < argc)
                plugin = argv[++i];
            else if (arg == "--no-variants")
                variants = false;
            else if (arg == "--isf" && i + 1 < argc)
                isf = argv[++i];
            else if (arg == "--no-isf")
                isf.clear();
            else
                throw std::invalid_argument(
                    "unknown option '" + arg +
                    "' (options: --plugin PATH, --no-variants, --isf PATH, --no-isf)");
        }
        return Run(plugin, variants, isf);
    }
    catch (const std::invalid_argument& e)
    {
        std::fprintf(stderr, "lumivale_gpu_cost: %s\n", e.what());
        return 2;
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "lumivale_gpu_cost: %s\n", e.what());
        return 1;
    }
}
