// `lumivale preview` on a real window: Xvfb's display with llvmpipe's GLX, started for this test by
// tests/run-on-virtual-display.sh. The window's picture must be what `lumivale render` writes, the
// panel must follow the plug-in's visibility events, and bad input must leave a note, not a crash.
#include "BuiltPluginPath.h"
#include "JpegFixture.h"
#include "ParamSettings.h"
#include "PngImage.h"
#include "PreviewApp.h"
#include "ReproduceCommand.h"

#include <GL/glew.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace lumivale;
using namespace lumivale::tool;
using namespace lumivale::tool::preview;

namespace
{
namespace fs = std::filesystem;

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

std::string PluginPath()
{
    const std::string path = Environment("LUMIVALE_PLUGIN");
    return path.empty() ? host::BuiltPluginPath() : path;
}

struct ProcessRun
{
    int exitCode = -1;
    std::string output, errors;
};

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class PreviewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(Environment("DISPLAY").empty()) << "run through tests/run-on-virtual-display.sh";
        tool = Environment("LUMIVALE_TOOL");
        ASSERT_FALSE(tool.empty()) << "LUMIVALE_TOOL must name the built lumivale";
        dir = fs::temp_directory_path() / ("lumivale_preview_test_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // A shell command line in dir, with its output and errors caught.
    ProcessRun Shell(const std::string& line)
    {
        const std::string command = "cd " + ShellWord(dir.string()) + " && " + line + " >stdout 2>stderr";
        const int status = std::system(command.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(dir / "stdout"),
                ReadText(dir / "stderr")};
    }

    ProcessRun Tool(const std::vector<std::string>& arguments)
    {
        std::string line = ShellWord(tool) + " --plugin " + ShellWord(PluginPath());
        for (const std::string& argument : arguments)
            line += " " + ShellWord(argument);
        return Shell(line);
    }

    PreviewSettings Settings(std::vector<std::string> assignments = {}) const
    {
        PreviewSettings settings;
        settings.pluginPath = PluginPath();
        settings.pluginGiven = true;
        settings.program = tool;
        settings.settings = std::move(assignments);
        settings.windowWidth = 900;
        settings.windowHeight = 420;
        return settings;
    }

    // A straight-alpha picture of another aspect than the test card's, with colour and alpha that vary.
    std::string WritePicture(uint32_t width, uint32_t height)
    {
        const std::string path = (dir / "picture.png").string();
        std::string error;
        EXPECT_TRUE(host::WritePng(path, Picture(width, height), &error)) << error;
        return path;
    }

    // The same as a phone's JPEG: opaque, stored on its side with EXIF orientation 6 (upright it is
    // height x width).
    std::string WriteJpeg(uint32_t width, uint32_t height, const char* name = "picture.jpg")
    {
        const std::string path = (dir / name).string();
        test::WriteFileBytes(path,
                             test::WithExifOrientation(test::EncodeJpeg(Picture(width, height)), 6, false));
        return path;
    }

    static host::RgbaImage Picture(uint32_t width, uint32_t height)
    {
        host::RgbaImage image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
        for (uint32_t y = 0; y < height; ++y)
            for (uint32_t x = 0; x < width; ++x)
            {
                uint8_t* p = &image.pixels[(size_t{y} * width + x) * 4];
                p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
                p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
                p[2] = static_cast<uint8_t>((x * 7 + y * 3) % 256);
                p[3] = static_cast<uint8_t>(255 - (x + y) * 180 / (width + height));
            }
        return image;
    }

    static host::RgbaImage Read(const fs::path& path)
    {
        host::RgbaImage image;
        std::string error;
        EXPECT_TRUE(host::ReadPng(path.string(), &image, &error)) << error;
        return image;
    }

    static host::RgbaImage Crop(const host::RgbaImage& image, const PixelRect& rect)
    {
        host::RgbaImage part{static_cast<uint32_t>(rect.width), static_cast<uint32_t>(rect.height), {}};
        for (int y = rect.y; y < rect.y + rect.height; ++y)
        {
            const auto row = image.pixels.begin() + (static_cast<size_t>(y) * image.width + rect.x) * 4;
            part.pixels.insert(part.pixels.end(), row, row + static_cast<ptrdiff_t>(rect.width) * 4);
        }
        return part;
    }

    // Pixels that differ, for a message that says how much.
    static size_t Differences(const host::RgbaImage& a, const host::RgbaImage& b)
    {
        if (a.width != b.width || a.height != b.height)
            return SIZE_MAX;
        size_t count = 0;
        for (size_t i = 0; i < a.pixels.size(); i += 4)
            count += !std::equal(&a.pixels[i], &a.pixels[i] + 4, &b.pixels[i]);
        return count;
    }

    // Steps the window until its framebuffer has the size asked for (the window system answers a
    // resize with an event), for at most five seconds.
    static void ResizeAndWait(PreviewApp& app, int width, int height)
    {
        app.Window().RequestSize(width, height);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int w = 0, h = 0;
        do
        {
            app.RunFrame();
            app.Window().FramebufferSize(&w, &h);
        } while ((w != width || h != height) && std::chrono::steady_clock::now() < deadline &&
                 (std::this_thread::sleep_for(std::chrono::milliseconds(10)), true));
        ASSERT_EQ(w, width);
        ASSERT_EQ(h, height);
        app.RunFrame(); // one whole frame at the new size
    }

    std::string tool;
    fs::path dir;
};

// "picture at X,Y WxH" from the snapshot's line on standard output.
PixelRect PictureFromOutput(const std::string& output)
{
    PixelRect rect;
    const size_t at = output.find("picture at ");
    if (at == std::string::npos || std::sscanf(output.c_str() + at, "picture at %d,%d %dx%d", &rect.x,
                                               &rect.y, &rect.width, &rect.height) != 4)
        ADD_FAILURE() << "no picture area in: " << output;
    return rect;
}

enum class Input
{
    TestCard,
    Png,  // of its own aspect, with alpha
    Jpeg, // a phone's, turned upright by its EXIF orientation
};

struct SnapshotCase
{
    const char* name;
    Input input;
    std::vector<std::string> settings;
    std::string background;
};

TEST_F(PreviewTest, SnapshotShowsWhatRenderWritesAtTheSameSizeAndSettings)
{
    const SnapshotCase cases[] = {
        {"test card, radial with glow, over the checker",
         Input::TestCard,
         {"Shape=Radial", "Feather=0.3", "Glow Size=0.3", "Glow Color_Sat=1", "Aspect=140"},
         "checker"},
        {"picture with alpha, rotated rectangle over grey",
         Input::Png,
         {"Feather=0.25", "Rotation=-20", "Edge Mode=Top + Bottom", "Corner Radius=0.4", "Invert=on"},
         "grey"},
        {"phone JPEG on its side, radial over the checker",
         Input::Jpeg,
         {"Shape=Radial", "Feather=0.2", "Radius=0.4", "Glow Size=0.2"},
         "checker"},
    };
    for (const SnapshotCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string input = c.input == Input::Png    ? WritePicture(300, 400)
                                  : c.input == Input::Jpeg ? WriteJpeg(400, 300)
                                                           : "";
        std::vector<std::string> preview = {"preview",    "--size",       "800x450",   "--snapshot",
                                            "window.png", "--background", c.background};
        std::vector<std::string> render = {"render", "-o", "render.png", "--background", c.background};
        if (!input.empty())
        {
            preview.push_back(input);
            render.push_back(input);
        }
        for (const std::string& setting : c.settings)
            for (auto* arguments : {&preview, &render})
                arguments->insert(arguments->end(), {"--set", setting});

        const ProcessRun shown = Tool(preview);
        ASSERT_EQ(shown.exitCode, 0) << shown.errors;
        const PixelRect area = PictureFromOutput(shown.output);
        ASSERT_FALSE(area.Empty());
        render.insert(render.end(),
                      {"--size", std::to_string(area.width) + "x" + std::to_string(area.height)});
        const ProcessRun written = Tool(render);
        ASSERT_EQ(written.exitCode, 0) << written.errors;

        const host::RgbaImage window = Read(dir / "window.png");
        EXPECT_EQ(window.width, 800u);
        EXPECT_EQ(window.height, 450u);
        EXPECT_EQ(Differences(Crop(window, area), Read(dir / "render.png")), 0u);
        if (c.input != Input::TestCard)
        {
            EXPECT_LT(area.width, area.height) << "the picture is shown upright, taller than wide";
        }
    }
}

TEST_F(PreviewTest, CopiedCommandAndSavedFileDrawThePictureShown)
{
    // Option labels with spaces, a ranged slider, a colour part and a switch turned off: everything the
    // command line has to quote or spell.
    PreviewApp app(
        Settings({"Edge Mode=Top + Bottom", "Feather=0.35", "Skew=12.5", "Glow Size=0.2", "Glow Color=0.6",
                  "Glow Color_Sat=0.8", "Fit To Content=off", "Curve=Ease Out"}));
    const std::string snapshot = (dir / "window.png").string();
    app.RunFrame();
    app.RunFrame(&snapshot);
    const std::string line = app.CommandLine();
    EXPECT_NE(line.find("'Edge Mode=Top + Bottom'"), std::string::npos) << line;
    EXPECT_NE(line.find("--background checker"), std::string::npos) << line;

    const ProcessRun run = Shell(line);
    ASSERT_EQ(run.exitCode, 0) << line << "\n" << run.errors;
    EXPECT_EQ(Differences(Crop(Read(snapshot), app.PictureAreaFromTop()), Read(dir / "lumivale.png")), 0u)
        << line;

    // Once the wobble has moved, the command says when: at most the time the frames took, plus the
    // interval before the first of them, which the effect counts up to 0.1 s.
    const auto start = std::chrono::steady_clock::now();
    app.Effect().Set(FindParam(app.Effect().Params(), "Noise Amount")->index, 0.5f);
    app.Effect().Set(FindParam(app.Effect().Params(), "Animate")->index, 1.0f);
    for (int i = 0; i < 3; ++i)
        app.RunFrame();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const size_t time = app.CommandLine().find(" --time ");
    ASSERT_NE(time, std::string::npos) << app.CommandLine();
    const double seconds = std::strtod(app.CommandLine().c_str() + time + 8, nullptr);
    EXPECT_GT(seconds, 0.0);
    EXPECT_LE(seconds, elapsed + 0.1);
    app.Effect().Set(FindParam(app.Effect().Params(), "Animate")->index, 0.0f);
    app.Effect().Set(FindParam(app.Effect().Params(), "Noise Amount")->index, 0.0f);
    app.RunFrame(); // the picture of the first snapshot again, for the saved file below

    // "Save PNG" writes the same file.
    ASSERT_TRUE(app.SavePicture((dir / "saved.png").string()));
    EXPECT_EQ(Differences(Read(dir / "saved.png"), Read(dir / "lumivale.png")), 0u);
    EXPECT_FALSE(app.SavePicture((dir / "no such folder" / "saved.png").string()));
    EXPECT_NE(app.Notes().back().find("no such folder"), std::string::npos) << app.Notes().back();
}

TEST_F(PreviewTest, PanelFollowsTheShapeThroughTheVisibilityEvents)
{
    PreviewApp app(Settings());
    app.RunFrame(); // the instance exists from here on; later changes come as events
    auto shown = [&](const std::string& row)
    {
        const std::vector<std::string>& rows = app.Panel().ShownRows();
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    const std::vector<std::string> rectangleOnly = {"Edge Mode", "Corner Radius", "Inset",       "Offset X",
                                                    "Offset Y",  "Top Left",      "Bottom Right"};
    const std::vector<std::string> radialOnly = {"# Radial", "Center X", "Center Y", "Radius", "Aspect"};
    for (const std::string& row : rectangleOnly)
        EXPECT_TRUE(shown(row)) << row;
    for (const std::string& row : radialOnly)
        EXPECT_FALSE(shown(row)) << row;
    // The colour is one control, named after its hue; the headings are titles.
    EXPECT_TRUE(shown("Glow Color"));
    EXPECT_FALSE(shown("Glow Color_Sat"));
    EXPECT_TRUE(shown("# Edge FX"));

    // What the panel's drop-down sends when Radial is picked.
    const host::ParamInfo* shape = FindParam(app.Effect().Params(), "Shape");
    ASSERT_NE(shape, nullptr);
    std::vector<std::string> warnings;
    const ParamSetting radial = ResolveSetting("Shape=Radial", app.Effect().Params(), &warnings);
    app.Effect().Set(shape->index, radial.value);
    app.RunFrame();
    for (const std::string& row : rectangleOnly)
        EXPECT_FALSE(shown(row)) << row;
    for (const std::string& row : radialOnly)
        EXPECT_TRUE(shown(row)) << row;

    // Reset all brings the rectangle's controls back.
    app.Effect().ResetAll();
    app.RunFrame();
    EXPECT_TRUE(shown("Corner Radius"));
    EXPECT_FALSE(shown("Radius"));
}

TEST_F(PreviewTest, InputThatCannotBeShownLeavesANoteAndTheTestCard)
{
    const std::string notPng = (dir / "notes.png").string();
    std::ofstream(notPng) << "not a picture";
    for (const std::string& input : {(dir / "missing.png").string(), notPng})
    {
        SCOPED_TRACE(input);
        PreviewSettings settings = Settings();
        settings.input = input;
        PreviewApp app(settings);
        app.RunFrame();
        ASSERT_EQ(app.Notes().size(), 1u);
        EXPECT_NE(app.Notes()[0].find("cannot read " + input), std::string::npos) << app.Notes()[0];
        EXPECT_NE(app.Notes()[0].find("test card"), std::string::npos) << app.Notes()[0];
        EXPECT_FALSE(app.PictureAreaFromTop().Empty());
        EXPECT_EQ(app.CommandLine().find(input), std::string::npos); // the test card is what shows

        // A good file dropped later replaces it.
        const std::string good = WritePicture(64, 48);
        EXPECT_TRUE(app.LoadPicture(good));
        app.RunFrame();
        EXPECT_NE(app.CommandLine().find(good), std::string::npos);
    }

    // A dropped JPEG shows; a dropped file that cannot be read then keeps it.
    {
        PreviewApp app(Settings());
        const std::string photo = WriteJpeg(64, 48, "photo.jpg");
        EXPECT_TRUE(app.LoadPicture(photo));
        app.RunFrame();
        EXPECT_NE(app.CommandLine().find(photo), std::string::npos);
        std::vector<uint8_t> cut = test::ReadFileBytes(photo);
        cut.resize(cut.size() / 2);
        const std::string cutPath = (dir / "cut.jpg").string();
        test::WriteFileBytes(cutPath, cut);
        EXPECT_FALSE(app.LoadPicture(cutPath));
        ASSERT_EQ(app.Notes().size(), 1u);
        EXPECT_NE(app.Notes()[0].find("cannot read " + cutPath + ": the JPEG is cut short"),
                  std::string::npos)
            << app.Notes()[0];
        EXPECT_NE(app.Notes()[0].find("keeping the picture shown"), std::string::npos) << app.Notes()[0];
        app.RunFrame();
        EXPECT_NE(app.CommandLine().find(photo), std::string::npos) << "the JPEG is still what shows";
        EXPECT_EQ(app.CommandLine().find(cutPath), std::string::npos);
    }

    // A picture larger than the context takes keeps the one shown.
    {
        PreviewApp app(Settings());
        GLint largest = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
        EXPECT_FALSE(app.LoadPicture(WritePicture(static_cast<uint32_t>(largest) + 1, 2)));
        ASSERT_EQ(app.Notes().size(), 1u);
        EXPECT_NE(app.Notes()[0].find("at most " + std::to_string(largest)), std::string::npos)
            << app.Notes()[0];
        app.RunFrame();
        EXPECT_FALSE(app.PictureAreaFromTop().Empty());
    }

    // The command line: a warning, the window all the same, exit 0.
    const ProcessRun run =
        Tool({"preview", (dir / "missing.png").string(), "--size", "640x360", "--snapshot", "w.png"});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("lumivale: warning: cannot read"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(dir / "w.png"));
}

TEST_F(PreviewTest, PlugInThatCannotStartOnTheContextShowsItsParametersAndWhy)
{
    const std::string refusing = Environment("LUMIVALE_REFUSING_PLUGIN");
    ASSERT_FALSE(refusing.empty()) << "LUMIVALE_REFUSING_PLUGIN must name the test plug-in";
    PreviewSettings settings = Settings({"Level=-1.5", "Mode=Soft"});
    settings.pluginPath = refusing;
    PreviewApp app(settings);
    for (int i = 0; i < 3; ++i)
        app.RunFrame();
    ASSERT_EQ(app.Notes().size(), 1u); // said once, not every frame
    EXPECT_NE(app.Notes()[0].find("could not start"), std::string::npos) << app.Notes()[0];
    EXPECT_EQ(app.Panel().ShownRows(), (std::vector<std::string>{"Level", "Mode", "Tint"}));
    EXPECT_EQ(app.Effect().Values(), (std::vector<float>{-1.5f, 0.0f, 0.5f, 0.75f}));

    const ProcessRun run = Shell(ShellWord(tool) + " --plugin " + ShellWord(refusing) +
                                 " preview --size 640x360 --snapshot w.png");
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.errors.find("could not start"), std::string::npos) << run.errors;
}

TEST_F(PreviewTest, WindowResizedToOnePixelAndBack)
{
    PreviewApp app(Settings({"Feather=0.3"}));
    app.RunFrame();
    ResizeAndWait(app, 1, 1);
    EXPECT_TRUE(app.PictureAreaFromTop().Empty());
    ResizeAndWait(app, 700, 400);
    const PixelRect area = app.PictureAreaFromTop();
    EXPECT_FALSE(area.Empty());
    // Drawn again, at the new size: the snapshot's picture is the render at that size.
    const std::string snapshot = (dir / "window.png").string();
    app.RunFrame(&snapshot);
    const ProcessRun run = Shell(app.CommandLine());
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(Differences(Crop(Read(snapshot), area), Read(dir / "lumivale.png")), 0u);

    const ProcessRun tiny = Tool({"preview", "--size", "1x1", "--snapshot", "tiny.png"});
    EXPECT_EQ(tiny.exitCode, 0) << tiny.errors;
    EXPECT_NE(tiny.output.find("no picture"), std::string::npos) << tiny.output;
}
} // namespace
