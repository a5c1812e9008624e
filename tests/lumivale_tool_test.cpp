// The lumivale tool as a user runs it: a subprocess with a command line, files and pipes. Its pictures
// must be what a host gets from the plug-in with the same settings, and every error one clear line.
#include "Compositing.h"
#include "GlTextures.h"
#include "ImageFile.h"
#include "JpegFixture.h"
#include "PluginFixture.h"
#include "PngImage.h"
#include "ReproduceCommand.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumivale;
using namespace lumivale::host;

namespace
{
namespace fs = std::filesystem;

struct ToolRun
{
    int exitCode = -1;
    std::vector<std::string> errorLines; // standard error, line by line
};

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture with everything a conversion could get wrong: colour that differs across and down, and
// alpha from opaque to almost clear (straight alpha, rows top-first, as in a file).
RgbaImage Picture(uint32_t width, uint32_t height, int seed = 0)
{
    RgbaImage image{width, height, std::vector<uint8_t>(size_t{width} * height * 4)};
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x)
        {
            uint8_t* p = &image.pixels[(size_t{y} * width + x) * 4];
            p[0] = static_cast<uint8_t>(x * 255 / (width - 1));
            p[1] = static_cast<uint8_t>(y * 255 / (height - 1));
            p[2] = static_cast<uint8_t>((x * 37 + y * 11 + seed * 50) % 256);
            p[3] = static_cast<uint8_t>(255 - (x + y) * 200 / (width + height));
        }
    return image;
}

class LumivaleTool : public test::PluginFixture
{
protected:
    void SetUp() override
    {
        test::PluginFixture::SetUp();
        const char* tool = std::getenv("LUMIVALE_TOOL");
        ASSERT_TRUE(tool != nullptr && tool[0] != '\0') << "LUMIVALE_TOOL must name the built lumivale";
        toolPath = tool;
        dir = fs::temp_directory_path() / ("lumivale_tool_test_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(host->Initialise().Succeeded());
    }
    void TearDown() override
    {
        test::PluginFixture::TearDown();
        fs::remove_all(dir);
    }

    // Runs `lumivale --plugin <plugin> <arguments>`, standard input and output redirected to files when
    // given. environment is prefixed to the command (NAME=VALUE ...).
    ToolRun Run(const std::vector<std::string>& arguments, const std::string& input = "",
                const std::string& output = "", const std::string& environment = "",
                const std::string& plugin = test::PluginPath())
    {
        std::string command =
            environment + " " + tool::ShellWord(toolPath) + " --plugin " + tool::ShellWord(plugin);
        for (const std::string& argument : arguments)
            command += " " + tool::ShellWord(argument);
        command += " <" + tool::ShellWord(input.empty() ? "/dev/null" : input);
        command += " >" + tool::ShellWord(output.empty() ? (dir / "stdout").string() : output);
        command += " 2>" + tool::ShellWord((dir / "stderr").string());
        const int status = std::system(command.c_str());
        ToolRun run;
        run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream errors(dir / "stderr");
        for (std::string line; std::getline(errors, line);)
            run.errorLines.push_back(line);
        return run;
    }

    // What a host gets from the plug-in for a straight-alpha picture (rows top-first): the same
    // picture premultiplied, drawn with the given values at index, read back premultiplied, top-first.
    std::vector<uint8_t> DirectRender(const RgbaImage& picture,
                                      const std::vector<std::pair<uint32_t, float>>& values)
    {
        RgbaImage upload = picture;
        tool::Premultiply(upload.pixels);
        FlipRows(upload);
        InputTexture input = InputTexture::Create(upload.width, upload.height, upload.width, upload.height,
                                                  upload.pixels.data());
        RenderTarget target = RenderTarget::Create(upload.width, upload.height);
        void* instance = Instantiate(upload.width, upload.height);
        for (const auto& [index, value] : values)
            host->SetParameter(instance, index, value);
        ffgl::FFGLTextureStruct inputStruct = input.Struct();
        ffgl::FFGLTextureStruct* inputs[] = {&inputStruct};
        ffgl::ProcessOpenGLStruct frame{1, inputs, target.Framebuffer()};
        target.Bind();
        target.Clear(0, 0, 0, 0);
        EXPECT_TRUE(host->ProcessOpenGL(instance, &frame).Succeeded());
        RgbaImage result{upload.width, upload.height, target.ReadRgba8()};
        FlipRows(result);
        Deinstantiate(instance);
        return result.pixels;
    }

    // The tool writes straight alpha; premultiplied again it must be the host's picture exactly
    // (un-premultiplying a valid premultiplied pixel and premultiplying it back loses nothing).
    static std::vector<uint8_t> Premultiplied(std::vector<uint8_t> straight)
    {
        tool::Premultiply(straight);
        return straight;
    }

    std::string toolPath;
    fs::path dir;
};
} // namespace

TEST_F(LumivaleTool, RenderMatchesTheHostsPictureForNamesAndLabels)
{
    struct Case
    {
        const char* what;
        std::vector<std::string> settings;
        std::vector<std::pair<uint32_t, float>> values; // the same, by index and element value
    };
    const Case cases[] = {
        {"rectangle: option label, ranged slider, glow colour",
         {"Feather=0.3", "Edge Mode=Top + Bottom", "Rotation=20", "Glow Size=0.3", "Glow Color_Sat=1"},
         {{1, 0.3f}, {2, 6.0f}, {15, 20.0f}, {21, 0.3f}, {23, 1.0f}}},
        {"radial: labels of two lists, percent aspect, switch",
         {"Shape=Radial", "curve=ease out", "Aspect=150", "Feather=0.4", "Invert=on"},
         {{0, 1.0f}, {3, 2.0f}, {10, 150.0f}, {1, 0.4f}, {29, 1.0f}}},
    };
    const RgbaImage picture = Picture(48, 32);
    std::string error;
    ASSERT_TRUE(WritePng((dir / "in.png").string(), picture, &error)) << error;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<std::string> arguments = {"render", (dir / "in.png").string(), "-o",
                                              (dir / "out.png").string()};
        for (const std::string& setting : c.settings)
            arguments.insert(arguments.end(), {"--set", setting});
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.exitCode, 0) << (run.errorLines.empty() ? "" : run.errorLines[0]);
        EXPECT_TRUE(run.errorLines.empty());

        RgbaImage written;
        ASSERT_TRUE(ReadPng((dir / "out.png").string(), &written, &error)) << error;
        ASSERT_EQ(written.width, 48u);
        ASSERT_EQ(written.height, 32u);
        const std::vector<uint8_t> direct = DirectRender(picture, c.values);
        EXPECT_NE(direct, Premultiplied(picture.pixels)) << "the settings must change the picture";
        EXPECT_EQ(Premultiplied(written.pixels), direct);
    }
}

TEST_F(LumivaleTool, ErrorsEndWithOneLineAndNoOutput)
{
    WriteBytes(dir / "not-a.png", {'h', 'e', 'l', 'l', 'o'});
    const std::string out = (dir / "out.png").string();
    struct Case
    {
        const char* what;
        std::vector<std::string> arguments;
        std::string environment;
        std::vector<std::string> lineHas;
        std::string plugin = test::PluginPath();
    };
    const Case cases[] = {
        {"unknown name",
         {"render", "-o", out, "--set", "Fether=0.3"},
         "",
         {"unknown parameter \"Fether\"", "\"Feather\""}},
        {"unknown label",
         {"render", "-o", out, "--set", "Edge Mode=Diagonal"},
         "",
         {"\"Diagonal\"", "\"Left + Right\", \"Top + Bottom\""}},
        {"missing input",
         {"render", (dir / "missing.png").string(), "-o", out},
         "",
         {"cannot read", "missing.png"}},
        {"unreadable input",
         {"render", (dir / "not-a.png").string(), "-o", out},
         "",
         {"cannot read", "not-a.png"}},
        {"missing plug-in",
         {"render", "-o", out},
         "",
         {"cannot load the plug-in", "none.so"},
         (dir / "none.so").string()},
        {"no OpenGL",
         {"render", "-o", out},
         "__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent.json",
         {"no usable OpenGL"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ToolRun run = Run(c.arguments, "", "", c.environment, c.plugin);
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(run.errorLines.size(), 1u);
        EXPECT_EQ(run.errorLines[0].rfind("lumivale: error: ", 0), 0u) << run.errorLines[0];
        for (const std::string& part : c.lineHas)
            EXPECT_NE(run.errorLines[0].find(part), std::string::npos) << run.errorLines[0];
        EXPECT_FALSE(fs::exists(out));
    }

    const ToolRun outOfRange = Run({"render", "-o", out, "--size", "32x18", "--set", "Feather=1.5"});
    EXPECT_EQ(outOfRange.exitCode, 0);
    ASSERT_EQ(outOfRange.errorLines.size(), 1u);
    EXPECT_NE(outOfRange.errorLines[0].find("warning: Feather=1.5 is outside its range 0..1"),
              std::string::npos)
        << outOfRange.errorLines[0];
    EXPECT_TRUE(fs::exists(out));

    // The plug-in uses "Animate" as sent (backwards below 0), so there is nothing to warn about.
    const ToolRun backwards = Run({"render", "-o", out, "--size", "32x18", "--set", "Animate=-1"});
    EXPECT_EQ(backwards.exitCode, 0);
    EXPECT_TRUE(backwards.errorLines.empty()) << backwards.errorLines[0];
}

TEST_F(LumivaleTool, RawPipeFiltersEachFrameLikeTheHost)
{
    constexpr uint32_t kWidth = 24, kHeight = 16, kFrames = 3;
    std::vector<uint8_t> stream;
    std::vector<RgbaImage> pictures;
    for (uint32_t k = 0; k < kFrames; ++k)
    {
        pictures.push_back(Picture(kWidth, kHeight, static_cast<int>(k)));
        stream.insert(stream.end(), pictures.back().pixels.begin(), pictures.back().pixels.end());
    }
    WriteBytes(dir / "in.rgba", stream);

    const ToolRun run = Run({"raw", "--size", "24x16", "--set", "Feather=0.4", "--set", "Corner Radius=0.5"},
                            (dir / "in.rgba").string(), (dir / "out.rgba").string());
    ASSERT_EQ(run.exitCode, 0) << (run.errorLines.empty() ? "" : run.errorLines[0]);
    const std::vector<uint8_t> out = ReadBytes(dir / "out.rgba");
    const size_t frameBytes = size_t{kWidth} * kHeight * 4;
    ASSERT_EQ(out.size(), kFrames * frameBytes);
    for (uint32_t k = 0; k < kFrames; ++k)
    {
        SCOPED_TRACE(testing::Message() << "frame " << k);
        const std::vector<uint8_t> frame(out.begin() + static_cast<std::ptrdiff_t>(k * frameBytes),
                                         out.begin() + static_cast<std::ptrdiff_t>((k + 1) * frameBytes));
        EXPECT_EQ(Premultiplied(frame), DirectRender(pictures[k], {{1, 0.4f}, {5, 0.5f}}));
    }

    // A stream that stops inside a frame is an error; written to a file, nothing is left behind.
    stream.resize(stream.size() - 100);
    WriteBytes(dir / "short.rgba", stream);
    const std::string file = (dir / "filtered.rgba").string();
    const ToolRun truncated = Run({"raw", "--size", "24x16", "-o", file}, (dir / "short.rgba").string());
    EXPECT_EQ(truncated.exitCode, 1);
    ASSERT_EQ(truncated.errorLines.size(), 1u);
    EXPECT_NE(truncated.errorLines[0].find("ended 1436 bytes into frame 2"), std::string::npos)
        << truncated.errorLines[0];
    EXPECT_FALSE(fs::exists(file));
    for (const fs::directory_entry& entry : fs::directory_iterator(dir))
        EXPECT_NE(entry.path().extension(), ".tmp") << "left behind: " << entry.path();
}

TEST_F(LumivaleTool, AnimateAtATimeIsReproducibleAndMatchesTheSequence)
{
    const std::vector<std::string> wobble = {"--size", "64x36",       "--set", "Noise Amount=0.8",
                                             "--set",  "Animate=0.7", "--set", "Feather=0.2"};
    const auto render = [&](std::vector<std::string> arguments)
    {
        arguments.insert(arguments.end(), wobble.begin(), wobble.end());
        const ToolRun run = Run(arguments);
        EXPECT_EQ(run.exitCode, 0) << (run.errorLines.empty() ? "" : run.errorLines[0]);
    };
    render({"render", "-o", (dir / "still.png").string(), "--time", "0.75"});
    render({"render", "-o", (dir / "again.png").string(), "--frame", "3", "--fps", "4"});
    render({"render", "-o", (dir / "seq.png").string(), "--frames", "4", "--fps", "4"});

    const std::vector<uint8_t> still = ReadBytes(dir / "still.png");
    ASSERT_FALSE(still.empty());
    EXPECT_EQ(ReadBytes(dir / "again.png"), still) << "--frame 3 at 4 fps is --time 0.75";
    EXPECT_EQ(ReadBytes(dir / "seq-0003.png"), still) << "the fourth frame of a sequence is the same moment";
    EXPECT_NE(ReadBytes(dir / "seq-0000.png"), still) << "the wobble moves over time";
}

TEST_F(LumivaleTool, JpegRendersAsItsDecodedPixelsGivenAsPng)
{
    // A phone's portrait photo: stored on its side with EXIF orientation 6. Upright it is 32 x 48, and
    // the tool must draw it exactly as the same upright pixels given as a PNG.
    WriteBytes(dir / "photo.jpg", test::WithExifOrientation(test::EncodeJpeg(Picture(48, 32)), 6, true));
    RgbaImage decoded;
    std::string error;
    ASSERT_TRUE(ReadImageFile((dir / "photo.jpg").string(), &decoded, &error)) << error;
    ASSERT_EQ(decoded.width, 32u);
    ASSERT_EQ(decoded.height, 48u);
    ASSERT_TRUE(WritePng((dir / "photo.png").string(), decoded, &error)) << error;

    const std::vector<std::string> settings = {"--set",       "Feather=0.3", "--set",
                                               "Rotation=20", "--set",       "Glow Size=0.3"};
    for (const char* input : {"photo.jpg", "photo.png"})
    {
        std::vector<std::string> arguments = {"render", (dir / input).string(), "-o",
                                              (dir / (std::string(input) + ".out.png")).string()};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        const ToolRun run = Run(arguments);
        ASSERT_EQ(run.exitCode, 0) << (run.errorLines.empty() ? "" : run.errorLines[0]);
    }
    RgbaImage fromJpeg, fromPng;
    ASSERT_TRUE(ReadPng((dir / "photo.jpg.out.png").string(), &fromJpeg, &error)) << error;
    ASSERT_TRUE(ReadPng((dir / "photo.png.out.png").string(), &fromPng, &error)) << error;
    EXPECT_EQ(fromJpeg.width, 32u);
    EXPECT_EQ(fromJpeg.height, 48u);
    EXPECT_EQ(fromJpeg.pixels, fromPng.pixels);
    EXPECT_EQ(Premultiplied(fromJpeg.pixels), DirectRender(decoded, {{1, 0.3f}, {15, 20.0f}, {21, 0.3f}}));
}

TEST_F(LumivaleTool, FilesThatAreNotPicturesEndWithOneClearLine)
{
    const uint8_t kHuffmanMarker[] = {0xFF, 0xC4};
    const std::vector<uint8_t> jpeg = test::EncodeJpeg(Picture(48, 32));
    std::string error;
    ASSERT_TRUE(WritePng((dir / "good.png").string(), Picture(48, 32), &error)) << error;
    std::vector<uint8_t> damagedPng = ReadBytes(dir / "good.png");
    damagedPng.resize(damagedPng.size() / 2);
    const std::string webp = std::string("RIFF\x24\0\0\0WEBPVP8 ", 16) + std::string(24, '\x11');
    const std::string heif = std::string("\0\0\0\x18"
                                         "ftypheic\0\0\0\0mif1heic",
                                         24);
    // A Huffman table that claims more codes than a JPEG may hold (a decoder that trusts it writes past
    // its tables), as it stands and behind fill bytes before the start-of-image marker.
    std::vector<uint8_t> overfullTable = jpeg;
    const auto dht = std::search(overfullTable.begin(), overfullTable.end(), std::begin(kHuffmanMarker),
                                 std::end(kHuffmanMarker));
    ASSERT_NE(dht, overfullTable.end());
    std::fill(dht + 5, dht + 21, uint8_t{0xFF}); // sixteen counts of 255 codes
    std::vector<uint8_t> filledOverfull = overfullTable;
    filledOverfull.insert(filledOverfull.begin() + 1, {0xFF, 0xFF});
    const std::string hdr = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 2 +X 2\n";
    const std::string pnm = "P6\n2 2\n65535\n";
    const std::string psd = std::string("8BPS\0\x01", 6) + std::string(20, '\0');
    struct Case
    {
        const char* what;
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"text named .jpg",
         "notes.jpg",
         {'h', 'e', 'l', 'l', 'o', '\n'},
         "not a picture in a format this tool reads"},
        {"empty file", "empty.jpg", {}, "the file is empty"},
        {"JPEG cut in its scan", "cut.jpg", {jpeg.begin(), jpeg.begin() + jpeg.size() / 2}, "cut short"},
        {"JPEG cut in its headers", "header.jpg", {jpeg.begin(), jpeg.begin() + 40}, "cut short"},
        {"WebP", "photo.webp", {webp.begin(), webp.end()}, "a WebP picture, which this tool does not read"},
        {"HEIF from a phone", "IMG_0001.HEIC", {heif.begin(), heif.end()}, "a HEIF picture"},
        {"PNG cut short", "cut.png", damagedPng, "damaged or unreadable PNG"},
        {"JPEG claiming 20000 x 20000", "huge.jpg", test::WithClaimedSize(jpeg, 20000, 20000),
         "20000x20000 pixels; at most 16384 pixels a side"},
        {"JPEG with an overfull Huffman table", "tables.jpg", overfullTable, "damaged JPEG (a Huffman table"},
        {"the same behind fill bytes", "filled.jpg", filledOverfull, "damaged JPEG (a Huffman table"},
        {"Radiance HDR",
         "sky.hdr",
         {hdr.begin(), hdr.end()},
         "a Radiance HDR picture, which this tool does not read"},
        {"16-bit PNM", "scan.ppm", {pnm.begin(), pnm.end()}, "a PNM picture, which this tool does not read"},
        {"Photoshop file", "layers.psd", {psd.begin(), psd.end()}, "a Photoshop (PSD) picture"},
    };
    const std::string out = (dir / "out.png").string();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string path = (dir / c.name).string();
        WriteBytes(path, c.bytes);
        for (const char* command : {"render", "gallery"})
        {
            SCOPED_TRACE(command);
            const ToolRun run = std::string(command) == "render"
                                    ? Run({"render", path, "-o", out})
                                    : Run({"gallery", (dir / "gallery").string(), "--input", path});
            EXPECT_EQ(run.exitCode, 1);
            ASSERT_EQ(run.errorLines.size(), 1u);
            EXPECT_EQ(run.errorLines[0].rfind("lumivale: error: cannot read " + path + ": ", 0), 0u)
                << run.errorLines[0];
            EXPECT_NE(run.errorLines[0].find(c.reason), std::string::npos) << run.errorLines[0];
            EXPECT_FALSE(fs::exists(out));
            EXPECT_FALSE(fs::exists(dir / "gallery"));
        }
    }
}

TEST_F(LumivaleTool, GalleryDrawsItsStripsOnAJpeg)
{
    WriteBytes(dir / "photo.jpg", test::EncodeJpeg(Picture(48, 32)));
    const ToolRun gallery = Run({"gallery", (dir / "gallery").string(), "--input",
                                 (dir / "photo.jpg").string(), "--size", "40x30", "--steps", "2"});
    ASSERT_EQ(gallery.exitCode, 0) << (gallery.errorLines.empty() ? "" : gallery.errorLines[0]);
    // The last picture of the Feather strip is Feather 1 over the checker, and nothing else set.
    const ToolRun render = Run({"render", (dir / "photo.jpg").string(), "-o", (dir / "render.png").string(),
                                "--size", "40x30", "--background", "checker", "--set", "Feather=1"});
    ASSERT_EQ(render.exitCode, 0) << (render.errorLines.empty() ? "" : render.errorLines[0]);
    const std::vector<uint8_t> rendered = ReadBytes(dir / "render.png");
    ASSERT_FALSE(rendered.empty());
    EXPECT_EQ(ReadBytes(dir / "gallery" / "feather-1.png"), rendered);
    EXPECT_NE(ReadBytes(dir / "gallery" / "feather-0.png"), rendered);
    std::ifstream page(dir / "gallery" / "README.md");
    const std::string text((std::istreambuf_iterator<char>(page)), {});
    EXPECT_NE(text.find("`photo.jpg` (48x32, shown at 40x30)"), std::string::npos) << text.substr(0, 400);

    // Without --size the picture keeps its aspect at 160 wide.
    const ToolRun aspect =
        Run({"gallery", (dir / "aspect").string(), "--input", (dir / "photo.jpg").string(), "--steps", "2"});
    ASSERT_EQ(aspect.exitCode, 0) << (aspect.errorLines.empty() ? "" : aspect.errorLines[0]);
    RgbaImage strip;
    std::string error;
    ASSERT_TRUE(ReadPng((dir / "aspect" / "feather-0.png").string(), &strip, &error)) << error;
    EXPECT_EQ(strip.width, 160u);
    EXPECT_EQ(strip.height, 107u);
}
