// `lumivale render`: one picture, or a numbered sequence, from a picture file or the test card.
#include "AtomicFile.h"
#include "Commands.h"
#include "Compositing.h"
#include "EffectRunner.h"
#include "ImageFile.h"
#include "ParamSettings.h"
#include "ProgressBar.h"
#include "SequenceNames.h"
#include "TestCard.h"
#include "ToolError.h"

#include <cstdio>

namespace lumivale::tool
{
namespace
{
constexpr PixelSize kTestCardSize{640, 360};

host::RgbaImage LoadInput(const ToolOptions& options)
{
    if (options.input.empty())
    {
        const PixelSize size = options.size.Given() ? options.size : kTestCardSize;
        return DrawTestCard(size.width, size.height);
    }
    host::RgbaImage image;
    std::string error;
    if (!host::ReadImageFile(options.input, &image, &error))
        throw ToolError("cannot read " + error);
    return image;
}
} // namespace

void RunRender(const ToolOptions& options)
{
    // Everything that can be checked without OpenGL is checked first.
    const Background background = ParseBackground(options.background);
    if (options.frames > 1)
        SequenceFileName(options.output, 0);
    host::RgbaImage input = LoadInput(options);
    Premultiply(input.pixels);
    const uint32_t width = options.size.Given() ? options.size.width : input.width;
    const uint32_t height = options.size.Given() ? options.size.height : input.height;

    EffectRunner runner(options.pluginPath);
    std::vector<std::string> warnings;
    const std::vector<float> values = ResolveValues(runner.Params(), options.settings, &warnings);
    for (const std::string& warning : warnings)
        Warn(warning);

    ProgressBar progress(options.frames, "frames");
    std::string first, last;
    for (uint32_t k = 0; k < options.frames; ++k)
    {
        const double seconds = options.startSeconds + k / options.fps;
        host::RgbaImage result{
            width, height,
            runner.Render(input.pixels, input.width, input.height, width, height, values, seconds)};
        FinishForFile(result.pixels, width, height, background);
        const std::string path = options.frames > 1
                                     ? SequenceFileName(options.output, options.firstFrameNumber + k)
                                     : options.output;
        WritePngFile(path, result);
        (k == 0 ? first : last) = path;
        progress.Update(k + 1);
    }
    if (options.frames > 1)
        std::printf("wrote %u frames of %ux%u: %s ... %s\n", options.frames, width, height, first.c_str(),
                    last.c_str());
    else
        std::printf("wrote %s (%ux%u)\n", first.c_str(), width, height);
}
} // namespace lumivale::tool
