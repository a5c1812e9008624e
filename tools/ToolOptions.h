// What the user asked for, once the command line is parsed: plain values, checked for form only
// (names and labels are resolved later, against the plug-in's own list).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumivale::tool
{
enum class Command
{
    Render,
    Raw,
    Params,
    Gallery,
    Preview,
};

struct PixelSize
{
    uint32_t width = 0;
    uint32_t height = 0; // 0 x 0: not given
    bool Given() const { return width != 0; }
};

struct ToolOptions
{
    Command command = Command::Params;
    std::string pluginPath;
    bool pluginGiven = false;         // by --plugin or $LUMIVALE_PLUGIN, not the build's default
    std::string program = "lumivale"; // as the tool was called, for command lines it writes

    // render, raw and preview
    std::vector<std::string> settings; // "NAME=VALUE", in order
    std::string background = "transparent";
    double startSeconds = 0.0; // --time, or --frame / --fps
    uint32_t firstFrameNumber = 0;
    double fps = 30.0;
    PixelSize size;     // gallery: not given with an input and no --size (the picture's aspect decides)
    std::string output; // render: PNG or pattern; raw: file, or empty for standard output

    // render, preview and gallery
    std::string input; // a picture file; empty: the test card

    // render
    uint32_t frames = 1;

    // preview: a snapshot file, or empty to keep the window open (size is the window's)
    std::string snapshot;

    // gallery
    std::string directory;
    uint32_t steps = 5;
};
} // namespace lumivale::tool
