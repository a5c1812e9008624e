#include "IsfCostRows.h"

#include "CompatibilityContext.h"
#include "IsfDesktopShader.h"
#include "IsfDocument.h"
#include "IsfDraw.h"
#include "IsfPassSpecialisation.h"
#include "MaskSpecialisation.h"

#include "GlProgram.h"

#include <GL/glew.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace lumivale::bench
{
namespace
{
std::string ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read '" + path + "'");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The switches of the plug-in's "mask:default" variant, so that both default paths stay the same.
const std::vector<std::pair<std::string, std::string>>& DefaultSwitches()
{
    for (const MaskVariant& variant : MaskVariants())
        if (variant.name == "default")
            return variant.constants;
    throw std::logic_error("no 'default' mask variant");
}

// The phase while objects and contexts are made: a driver may compile programs of its own then,
// which must not count as the previous row's.
const char* const kSetUpPhase = "isf-set-up";

struct Row
{
    std::string label;
    const IsfDocument* document;
    DesktopShaders shaders;
};

// The four rows of one GLSL version.
std::vector<Row> RowsOf(int version, const IsfDocument& passthrough, const IsfDocument& filter)
{
    const std::string prefix = "isf" + std::to_string(version) + ":";
    const DesktopShaders whole = ConvertForDesktopHost(filter, version);
    const DesktopShaders picture = {whole.vertex, FixPassIndex(whole.fragment, filter.passCount - 1)};
    // The default path on a host with float buffers, as desktop ISF hosts have: a filter that keeps a
    // fallback for hosts without them says which path runs in its global FloatBuffers.
    std::string defaultFragment = FixGlobals(picture.fragment, DefaultSwitches());
    if (defaultFragment.find("\nbool FloatBuffers;") != std::string::npos)
        defaultFragment = FixGlobals(defaultFragment, {{"FloatBuffers", "true"}});
    const DesktopShaders pictureDefault = {whole.vertex, defaultFragment};
    return {{prefix + "passthrough", &passthrough, ConvertForDesktopHost(passthrough, version)},
            {prefix + "whole", &filter, whole},
            {prefix + "picture", &filter, picture},
            {prefix + "picture:default", &filter, pictureDefault}};
}

// Compiles, draws and reports the rows of the given versions in the current context.
void CompileRows(const std::vector<int>& versions, const IsfDocument& passthrough, const IsfDocument& filter,
                 const IsfRowHooks& hooks)
{
    hooks.setPhase(kSetUpPhase);
    IsfDraw draw;
    std::vector<ffglex::GLProgram>
        programs; // kept until all are made, so that no GL name is handed out twice
    // Every object is deleted on the way out, an exception's included.
    ffglex::CommitOrDelete release(
        [&]
        {
            for (ffglex::GLProgram& program : programs)
                program.Delete();
            draw.Delete();
        });
    for (int version : versions)
    {
        std::printf("context isf%d %s\n", version, reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        for (const Row& row : RowsOf(version, passthrough, filter))
        {
            hooks.setPhase(row.label);
            std::string error;
            ffglex::GLProgram program =
                host::LinkProgram(row.shaders.vertex.c_str(), row.shaders.fragment.c_str(), &error);
            if (!program)
                throw std::runtime_error(row.label + ": " + error);
            draw.Draw(program.Name(), *row.document, row.document->passCount - 1);
            glFinish();
            std::printf("program %u %s\n", program.Name(), row.label.c_str());
            programs.push_back(std::move(program));
        }
    }
    hooks.setPhase(kSetUpPhase);
}
} // namespace

void RunIsfRows(const std::string& filterPath, const std::string& passthroughPath, const IsfRowHooks& hooks)
{
    const IsfDocument filter = ParseIsfDocument(ReadFile(filterPath));
    const IsfDocument passthrough = ParseIsfDocument(ReadFile(passthroughPath));
    CompileRows({400, 330}, passthrough, filter, hooks);
    {
        hooks.setPhase(kSetUpPhase);
        const std::unique_ptr<CompatibilityContext> legacy = CompatibilityContext::ReplaceCurrent();
        hooks.listenToDriver();
        CompileRows({110}, passthrough, filter, hooks);
    }
    std::fflush(stdout);
}
} // namespace lumivale::bench
