// `lumivale preview`: the window, until it is closed, or a few frames and a snapshot of it.
#include "Commands.h"
#include "PreviewApp.h"

#include <cstdio>

namespace lumivale::tool
{
namespace
{
// Frames drawn before a snapshot, so the interface has laid itself out (its first frame measures).
constexpr int kFramesBeforeSnapshot = 3;
} // namespace

void RunPreview(const ToolOptions& options)
{
    preview::PreviewSettings settings;
    settings.pluginPath = options.pluginPath;
    settings.pluginGiven = options.pluginGiven;
    settings.program = options.program;
    settings.input = options.input;
    settings.settings = options.settings;
    settings.background = options.background;
    if (options.size.Given())
    {
        settings.windowWidth = options.size.width;
        settings.windowHeight = options.size.height;
    }
    preview::PreviewApp app(settings);
    if (options.snapshot.empty())
    {
        while (!app.CloseRequested())
            app.RunFrame();
        return;
    }
    for (int i = 0; i < kFramesBeforeSnapshot; ++i)
        app.RunFrame();
    app.RunFrame(&options.snapshot);
    const preview::PixelRect picture = app.PictureAreaFromTop();
    if (picture.Empty())
        std::printf("wrote %s; no picture: the window is too small\n", options.snapshot.c_str());
    else
        std::printf("wrote %s; picture at %d,%d %dx%d\n", options.snapshot.c_str(), picture.x, picture.y,
                    picture.width, picture.height);
}
} // namespace lumivale::tool
