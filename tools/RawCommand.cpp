// `lumivale raw`: RGBA frames in on standard input, through the effect, out on standard output or into
// a file, for a pipe between two ffmpeg commands.
#include "AtomicFile.h"
#include "Commands.h"
#include "Compositing.h"
#include "EffectRunner.h"
#include "ParamSettings.h"
#include "RawFrames.h"

#include <cstdio>
#include <memory>

namespace lumivale::tool
{
void RunRaw(const ToolOptions& options)
{
    const Background background = ParseBackground(options.background);
    const uint32_t width = options.size.width, height = options.size.height;

    EffectRunner runner(options.pluginPath);
    std::vector<std::string> warnings;
    const std::vector<float> values = ResolveValues(runner.Params(), options.settings, &warnings);
    for (const std::string& warning : warnings)
        Warn(warning);

    // A file is written whole or not at all; on standard output only whole frames ever go out.
    std::unique_ptr<AtomicFile> file;
    if (!options.output.empty())
        file = std::make_unique<AtomicFile>(options.output);
    std::FILE* out = file ? file->Stream() : stdout;

    RawFrameReader reader(stdin, width, height);
    std::vector<uint8_t> frame;
    while (reader.Next(frame))
    {
        Premultiply(frame);
        const double seconds =
            options.startSeconds + static_cast<double>(reader.FramesRead() - 1) / options.fps;
        std::vector<uint8_t> result = runner.Render(frame, width, height, width, height, values, seconds);
        FinishForFile(result, width, height, background);
        WriteRawFrame(out, result);
    }
    if (file)
        file->Commit();
    std::fprintf(stderr, "lumivale: %zu frames of %ux%u\n", reader.FramesRead(), width, height);
}
} // namespace lumivale::tool
