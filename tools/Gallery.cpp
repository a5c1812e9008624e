#include "Gallery.h"

#include "AtomicFile.h"
#include "Commands.h"
#include "Compositing.h"
#include "EffectRunner.h"
#include "ImageFile.h"
#include "ParamSettings.h"
#include "ProgressBar.h"
#include "TestCard.h"
#include "ToolError.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

namespace lumivale::tool
{
namespace
{
// Most parameters change nothing on their own defaults (no feather, no glow): the settings that make
// each sweep visible, by parameter name. Presentation only; the effect itself draws every picture.
struct Stage
{
    std::vector<std::string> settings;
    double seconds = 0.0;
    bool cardWithMargin = false; // the card inside a transparent border, where content fitting shows
};

Stage StageFor(const std::string& name)
{
    // An ellipse well inside the frame, so the glow shows all round.
    static const std::vector<std::string> glow = {"Glow Size=0.5", "Glow Color=0.55", "Glow Color_Sat=1",
                                                  "Shape=Radial",  "Radius=0.35",     "Feather=0.15"};
    static const std::map<std::string, Stage> stages = {
        {"Feather", {{}}},
        {"Edge Mode", {{"Feather=0.35"}}},
        {"Curve", {{"Feather=0.5"}}},
        {"Fit To Content", {{"Feather=0.3"}, 0.0, true}},
        {"Corner Radius", {{"Feather=0.05", "Inset=0.1"}}},
        {"Center X", {{"Shape=Radial", "Feather=0.3"}}},
        {"Center Y", {{"Shape=Radial", "Feather=0.3"}}},
        {"Radius", {{"Shape=Radial", "Feather=0.3"}}},
        {"Aspect", {{"Shape=Radial", "Feather=0.3"}}},
        {"Rotation", {{"Feather=0.1", "Inset=0.25"}}},
        {"Skew", {{"Feather=0.1", "Inset=0.25"}}},
        {"Noise Amount", {{"Feather=0.2"}}},
        {"Noise Size", {{"Feather=0.2", "Noise Amount=0.6"}}},
        {"Animate", {{"Feather=0.2", "Noise Amount=0.6"}, 1.0}},
        {"Glow Size", {glow}},
        {"Glow Color", {glow}},
        {"Glow Color_Sat", {glow}},
        {"Glow Color_Bri", {glow}},
        {"Glow Color_Alpha", {glow}},
        {"Softness", {{"Feather=0.5"}}},
        {"Edge Bias", {{"Feather=0.5"}}},
        {"Top Left", {{"Corner Radius=0.7", "Feather=0.05", "Inset=0.1"}}},
        {"Top Right", {{"Corner Radius=0.7", "Feather=0.05", "Inset=0.1"}}},
        {"Bottom Left", {{"Corner Radius=0.7", "Feather=0.05", "Inset=0.1"}}},
        {"Bottom Right", {{"Corner Radius=0.7", "Feather=0.05", "Inset=0.1"}}},
    };
    const auto found = stages.find(name);
    return found != stages.end() ? found->second : Stage{{"Feather=0.25"}};
}

std::string Number(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The test card shrunk into the middle 60 % of a transparent picture.
host::RgbaImage CardWithMargin(uint32_t width, uint32_t height)
{
    const uint32_t innerWidth = std::max<uint32_t>(1, width * 3 / 5),
                   innerHeight = std::max<uint32_t>(1, height * 3 / 5);
    const host::RgbaImage inner = DrawTestCard(innerWidth, innerHeight);
    host::RgbaImage card{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    const uint32_t left = (width - innerWidth) / 2, top = (height - innerHeight) / 2;
    for (uint32_t row = 0; row < innerHeight; ++row)
        std::copy_n(inner.pixels.begin() + static_cast<std::ptrdiff_t>(row) * innerWidth * 4, innerWidth * 4,
                    card.pixels.begin() + (static_cast<std::ptrdiff_t>(row + top) * width + left) * 4);
    return card;
}

// The picture inside a transparent border, so that it covers the middle 60 % as the card does above;
// the effect scales it to the gallery's size.
host::RgbaImage WithMargin(const host::RgbaImage& picture)
{
    const uint32_t width = picture.width * 5 / 3, height = picture.height * 5 / 3;
    host::RgbaImage framed{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height * 4, 0)};
    const uint32_t left = (width - picture.width) / 2, top = (height - picture.height) / 2;
    for (uint32_t row = 0; row < picture.height; ++row)
        std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * picture.width * 4,
                    picture.width * 4,
                    framed.pixels.begin() + (static_cast<std::ptrdiff_t>(row + top) * width + left) * 4);
    return framed;
}

// What every strip is drawn on: the test card at the gallery's size, or the user's picture.
struct GalleryInput
{
    host::RgbaImage plain, framed; // straight alpha; framed: inside a transparent border
    std::string description;       // for the page
};

GalleryInput LoadGalleryInput(const ToolOptions& options, uint32_t width, uint32_t height)
{
    if (options.input.empty())
        return {DrawTestCard(width, height), CardWithMargin(width, height),
                "the tool's built-in test card (" + std::to_string(width) + "x" + std::to_string(height) +
                    ")"};
    GalleryInput input;
    std::string error;
    if (!host::ReadImageFile(options.input, &input.plain, &error))
        throw ToolError("cannot read " + error);
    input.framed = WithMargin(input.plain);
    input.description = "`" + std::filesystem::path(options.input).filename().string() + "` (" +
                        std::to_string(input.plain.width) + "x" + std::to_string(input.plain.height) +
                        ", shown at " + std::to_string(width) + "x" + std::to_string(height) + ")";
    return input;
}

// The gallery's size: as asked, or 160 wide at the picture's aspect.
PixelSize GallerySize(const ToolOptions& options, const host::RgbaImage& picture)
{
    if (options.size.Given())
        return options.size;
    constexpr uint32_t kWidth = 160;
    const uint32_t height = (picture.height * kWidth + picture.width / 2) / picture.width;
    return {kWidth, std::max<uint32_t>(1, height)};
}

std::string Describe(const host::ParamInfo& param, const host::ParamInfo* shape)
{
    std::string text = TypeName(param.type);
    if (param.type != host::ParamType::Option && param.type != host::ParamType::Boolean)
        text += ", " + Number(param.minValue) + " to " + Number(param.maxValue);
    text += ", default " + DescribeValue(param, param.defaultValue);
    if (shape == nullptr || param.visibleFor.size() != shape->options.size())
        return text;
    std::string shownFor;
    for (size_t k = 0; k < param.visibleFor.size(); ++k)
        if (param.visibleFor[k])
            shownFor += (shownFor.empty() ? "" : ", ") + shape->options[k].label;
    const bool always =
        std::find(param.visibleFor.begin(), param.visibleFor.end(), false) == param.visibleFor.end();
    return always ? text : text + ", shown for Shape " + (shownFor.empty() ? "never" : shownFor);
}
} // namespace

std::vector<GalleryStep> SweepOf(const host::ParamInfo& param, uint32_t steps)
{
    std::vector<GalleryStep> sweep;
    switch (param.type)
    {
    case host::ParamType::Option:
        if (param.options.size() > 1)
            for (const host::ParamOption& option : param.options)
                sweep.push_back({option.value, option.label});
        break;
    case host::ParamType::Boolean:
        sweep = {{0.0f, "off"}, {1.0f, "on"}};
        break;
    case host::ParamType::Other:
        break;
    default:
        for (uint32_t k = 0; k < steps; ++k)
        {
            const float value = param.minValue + (param.maxValue - param.minValue) * static_cast<float>(k) /
                                                     static_cast<float>(steps - 1);
            sweep.push_back({value, Number(value)});
        }
        break;
    }
    return sweep;
}

std::string Slug(const std::string& name)
{
    std::string slug;
    for (unsigned char c : name)
    {
        if (std::isalnum(c))
            slug += static_cast<char>(std::tolower(c));
        else if (!slug.empty() && slug.back() != '-')
            slug += '-';
    }
    while (!slug.empty() && slug.back() == '-')
        slug.pop_back();
    return slug;
}

void RunGallery(const ToolOptions& options)
{
    // Checked before anything is written or loaded: a picture that cannot be read leaves no folder.
    GalleryInput input = LoadGalleryInput(options, options.size.width, options.size.height);
    const PixelSize size = GallerySize(options, input.plain);
    const uint32_t width = size.width, height = size.height;
    std::error_code error;
    std::filesystem::create_directories(options.directory, error);
    if (error)
        throw ToolError("cannot make the folder " + options.directory + ": " + error.message());

    EffectRunner runner(options.pluginPath);
    const std::vector<host::ParamInfo> params = runner.ParamsWithVisibility();
    const host::ParamInfo* shape = FindParam(params, "Shape");

    Premultiply(input.plain.pixels);
    Premultiply(input.framed.pixels);

    std::string page =
        "# Parameter gallery\n\n"
        "Every picture on this page was rendered by the plug-in itself, loaded through `plugMain` by "
        "`lumivale gallery`, on " +
        input.description +
        ". Each strip sweeps one parameter across its range. All other parameters keep their defaults, "
        "except the ones listed under a name, which make that sweep visible. The checkerboard shows where "
        "the effect made the picture transparent.\n\n"
        "Made with `build/tools/lumivale gallery " +
        (options.input.empty() ? std::string("docs/gallery")
                               : options.directory + " --input " + options.input) +
        "`.\n";

    size_t pictures = 0;
    ProgressBar progress(params.size(), "parameters");
    for (const host::ParamInfo& param : params)
    {
        progress.Update(param.index + 1);
        const std::vector<GalleryStep> sweep = SweepOf(param, options.steps);
        if (sweep.empty())
            continue;
        Stage stage = StageFor(param.name);
        // The swept parameter is set by the sweep, not by its stage.
        stage.settings.erase(
            std::remove_if(stage.settings.begin(), stage.settings.end(),
                           [&](const std::string& setting)
                           { return FindParam({param}, setting.substr(0, setting.find('='))) != nullptr; }),
            stage.settings.end());
        const host::RgbaImage& picture = stage.cardWithMargin ? input.framed : input.plain;

        std::string header = "|", rule = "|", row = "|";
        for (size_t k = 0; k < sweep.size(); ++k)
        {
            std::vector<std::string> settings = stage.settings;
            settings.push_back(param.name + "=" + Number(sweep[k].value));
            std::vector<std::string> warnings;
            const std::vector<float> values = ResolveValues(params, settings, &warnings);
            host::RgbaImage drawn{width, height,
                                  runner.Render(picture.pixels, picture.width, picture.height, width, height,
                                                values, stage.seconds)};
            FinishForFile(drawn.pixels, width, height, ParseBackground("checker"));
            const std::string file = Slug(param.name) + "-" + std::to_string(k) + ".png";
            WritePngFile((std::filesystem::path(options.directory) / file).string(), drawn);
            ++pictures;
            header += " " + sweep[k].caption + " |";
            rule += ":-:|";
            row += " ![" + param.name + " = " + sweep[k].caption + "](" + file + ") |";
        }

        page += "\n## " + param.name + "\n\n" + Describe(param, shape) + ".";
        if (!stage.settings.empty())
        {
            std::string also;
            for (const std::string& setting : stage.settings)
                also += (also.empty() ? "`" : ", `") + setting + "`";
            page += " Also set: " + also + ".";
        }
        if (stage.seconds != 0.0)
            page += " Shown " + Number(stage.seconds) + " s into the animation.";
        if (stage.cardWithMargin)
            page += options.input.empty() ? " The card sits inside a transparent border here."
                                          : " The picture sits inside a transparent border here.";
        page += "\n\n" + header + "\n" + rule + "\n" + row + "\n";
    }

    AtomicFile readme((std::filesystem::path(options.directory) / "README.md").string());
    std::fputs(page.c_str(), readme.Stream());
    readme.Commit();
    std::printf("wrote %zu pictures and %s\n", pictures,
                (std::filesystem::path(options.directory) / "README.md").string().c_str());
}
} // namespace lumivale::tool
