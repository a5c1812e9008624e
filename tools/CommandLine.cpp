#include "CommandLine.h"

#include "ToolError.h"

#include <CLI/CLI.hpp>

#include <cstdlib>

namespace lumivale::tool
{
namespace
{
constexpr uint32_t kMaxSide = 16384;

const char* const kSetHelp =
    "Set a parameter by the name a host shows, e.g. --set Feather=0.3 --set \"Edge Mode=Top + Bottom\" "
    "--set Shape=Radial --set \"Glow Color_Sat=1\". Values are in the parameter's own units (0..1 for "
    "sliders and colour parts, the declared range for ranged sliders such as Rotation -180..180); option "
    "lists take a label, switches on/off. Repeatable; `lumivale params` lists every name.";

const char* const kBackgroundHelp =
    "What the picture is laid over: transparent (straight alpha in the file), checker, black, white, "
    "grey, red, green, blue or #RRGGBB (opaque result).";

const char* const kTimeHelp =
    "Seconds since the effect started, for \"Animate\": the wobble is shown as it is t seconds into a "
    "steady run in a host. Reproducible; costs a pause of 0.1 s per frame while the wobble moves.";

const char* const kFooter =
    "Every picture is drawn by the plug-in itself, loaded through plugMain like any host does (a "
    "headless OpenGL 4.1 context, or the preview window's). The plug-in is found at --plugin, else "
    "$LUMIVALE_PLUGIN, else where "
    "the build put it.\n"
    "Exit codes: 0 done, 1 error (one line on standard error), 2 wrong command line.";

// The options render and raw share: what to set, when, and how to finish the picture. Returns --frame.
CLI::Option* AddEffectOptions(CLI::App* command, ToolOptions* options, uint32_t* frameNumber)
{
    command->add_option("--set", options->settings, kSetHelp)
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    command->add_option("--background", options->background, kBackgroundHelp)
        ->type_name("KIND")
        ->capture_default_str();
    CLI::Option* time = command->add_option("--time", options->startSeconds, kTimeHelp)->type_name("SECONDS");
    CLI::Option* frame =
        command
            ->add_option("--frame", *frameNumber,
                         "Frame number at --fps, instead of --time: frame N is N / fps seconds; numbers the "
                         "files of a sequence from N.")
            ->type_name("N");
    time->excludes(frame);
    command->add_option("--fps", options->fps, "Frames per second of the time line (--frame, --frames, raw).")
        ->type_name("FPS")
        ->check(CLI::PositiveNumber)
        ->capture_default_str();
    return frame;
}
} // namespace

PixelSize ParsePixelSize(const std::string& text)
{
    const size_t x = text.find_first_of("xX");
    char* end = nullptr;
    PixelSize size;
    if (x != std::string::npos && x > 0 && x + 1 < text.size())
    {
        const unsigned long width = std::strtoul(text.c_str(), &end, 10);
        const bool widthOk = end == text.c_str() + x;
        const unsigned long height = std::strtoul(text.c_str() + x + 1, &end, 10);
        if (widthOk && end == text.c_str() + text.size() && width >= 1 && height >= 1 && width <= kMaxSide &&
            height <= kMaxSide)
            return {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
    }
    throw ToolError("a size is WIDTHxHEIGHT, each 1.." + std::to_string(kMaxSide) + ", e.g. 640x360; got \"" +
                    text + "\"");
}

bool ParseCommandLine(int argc, char** argv, const std::string& defaultPluginPath, ToolOptions* options,
                      int* exitCode)
{
    CLI::App app{
        "lumivale: renders pictures, sequences and video frames through the Tarvolk Lumivale FFGL "
        "plug-in (soft alpha mask), shows it live in a window, lists its parameters and draws a gallery "
        "of them."};
    app.footer(kFooter);
    app.require_subcommand(1);
    app.fallthrough(); // --plugin may come after the subcommand too
    options->pluginPath = defaultPluginPath;
    if (argc > 0)
        options->program = argv[0];
    CLI::Option* plugin = app.add_option("--plugin", options->pluginPath, "The plug-in library to load.")
                              ->envname("LUMIVALE_PLUGIN")
                              ->type_name("PATH")
                              ->capture_default_str();

    std::string renderSize, rawSize, previewSize = "1280x720", gallerySize = "160x90";
    uint32_t frameNumber = 0;

    CLI::App* render = app.add_subcommand(
        "render",
        "Render a picture (PNG, JPEG, ...; or the built-in test card) through the effect into a PNG, "
        "or a numbered sequence of PNGs with --frames.");
    render
        ->add_option(
            "input", options->input,
            "Input picture: PNG (any kind), JPEG (turned upright by its EXIF orientation), BMP, GIF "
            "(first frame), TGA, PSD, HDR, PIC or PNM; straight alpha. Without one the tool draws its "
            "test card.")
        ->type_name("INPUT");
    render
        ->add_option(
            "-o,--output", options->output,
            "Output PNG. With --frames above 1 a pattern: a printf number such as out-%04d.png, or a "
            "plain name, which gets -0000, -0001... before its extension.")
        ->required()
        ->type_name("OUTPUT.png");
    render
        ->add_option(
            "--size", renderSize,
            "Output size; the input is scaled to it. Default: the input's size, 640x360 for the test "
            "card (which is then drawn at this size).")
        ->type_name("WxH");
    render
        ->add_option("--frames", options->frames,
                     "Number of frames to write, 1/fps seconds apart from --time or --frame. A progress bar "
                     "shows on a terminal.")
        ->type_name("N")
        ->check(CLI::Range(1u, 1000000u))
        ->capture_default_str();
    CLI::Option* renderFrame = AddEffectOptions(render, options, &frameNumber);

    CLI::App* raw = app.add_subcommand(
        "raw", "Filter raw video: RGBA frames (straight alpha, rows top-first, as ffmpeg's -f rawvideo "
               "-pix_fmt rgba) from standard input to standard output or a file. See tools/README.md for "
               "the ffmpeg pipe.");
    raw->add_option("--size", rawSize,
                    "Size of every frame, in and out (required: the stream has no header).")
        ->required()
        ->type_name("WxH");
    raw->add_option("-o,--output", options->output,
                    "Write the frames to this file (complete, or not at all) instead of standard output.")
        ->type_name("FILE");
    CLI::Option* rawFrame = AddEffectOptions(raw, options, &frameNumber);

#ifdef LUMIVALE_WITH_PREVIEW
    CLI::App* preview = app.add_subcommand(
        "preview", "Open a window with the picture drawn live through the plug-in and a panel of its "
                   "parameters (the test card without an input; drop a picture on the window for another).");
    preview
        ->add_option(
            "input", options->input,
            "Input picture, as for render. Without one (or when it cannot be read) the test card shows.")
        ->type_name("INPUT");
    preview->add_option("--size", previewSize, "Size of the window.")
        ->type_name("WxH")
        ->capture_default_str();
    preview->add_option("--set", options->settings, kSetHelp)
        ->type_name("NAME=VALUE")
        ->allow_extra_args(false);
    preview
        ->add_option(
            "--background", options->background,
            "What the picture is laid over: checker, transparent (shown as checker; saved files keep "
            "their alpha), black, white, grey or #RRGGBB.")
        ->type_name("KIND");
    preview
        ->add_option("--snapshot", options->snapshot,
                     "Draw a few frames, write the whole window (interface included) to this PNG and exit.")
        ->type_name("FILE.png");
#else
    CLI::App* preview = nullptr;
#endif

    app.add_subcommand("params",
                       "List the parameters as a host sees them: index, name, type, default, range, "
                       "for which Shape each is shown, and option labels.");

    CLI::App* gallery = app.add_subcommand(
        "gallery", "For each parameter, render a strip of pictures across its range on the test card (or the "
                   "--input picture), and a page (README.md) showing them with the names.");
    gallery->add_option("directory", options->directory, "Folder to write into (made if missing).")
        ->required()
        ->type_name("DIR");
    gallery
        ->add_option("--input", options->input,
                     "Draw the strips on this picture (straight alpha; PNG, JPEG and more, see render) "
                     "instead of the test card.")
        ->type_name("PICTURE");
    gallery->add_option("--size", gallerySize, "Size of each picture (with --input: 160 wide at its aspect).")
        ->type_name("WxH")
        ->capture_default_str();
    gallery
        ->add_option("--steps", options->steps, "Pictures per slider (options and switches show each value).")
        ->type_name("N")
        ->check(CLI::Range(2u, 20u))
        ->capture_default_str();

    try
    {
        app.parse(argc, argv);
    }
    catch (const CLI::ParseError& error)
    {
        const int code = app.exit(error);
        *exitCode = code == 0 ? 0 : 2;
        return false;
    }

    if (render->parsed())
    {
        options->command = Command::Render;
        if (!renderSize.empty())
            options->size = ParsePixelSize(renderSize);
    }
    else if (raw->parsed())
    {
        options->command = Command::Raw;
        options->size = ParsePixelSize(rawSize);
    }
    else if (preview != nullptr && preview->parsed())
    {
        options->command = Command::Preview;
        options->size = ParsePixelSize(previewSize);
        if (options->background == "transparent" && preview->count("--background") == 0)
            options->background = "checker";
    }
    else if (gallery->parsed())
    {
        options->command = Command::Gallery;
        // With a picture and no --size, the picture's aspect decides the height (once it is read).
        if (options->input.empty() || gallery->count("--size") > 0)
            options->size = ParsePixelSize(gallerySize);
    }
    else
        options->command = Command::Params;

    options->pluginGiven = plugin->count() > 0;
    if (renderFrame->count() > 0 || rawFrame->count() > 0)
    {
        options->firstFrameNumber = frameNumber;
        options->startSeconds = frameNumber / options->fps;
    }
    return true;
}
} // namespace lumivale::tool
