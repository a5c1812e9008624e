// The generator of the ISF filter: its rewrites of the mask source into ISF's dialect, what it
// refuses, and the inputs it derives from the parameter table.
#include "isf/GlslDialect.h"
#include "isf/IsfFilter.h"
#include "isf/IsfGlslSources.h"
#include "isf/IsfParams.h"
#include "params/ParamTable.h"

#include "ShaderSources.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

using namespace lumivale;

namespace
{
// Every test works from this copy of the mask fragment source, searching it directly or editing
// fresh copies of it through Replaced.
const std::string kMask = shaders::kMaskFragmentSource;

// Replaces only the first occurrence of from; if from is gone it records a failure and returns the
// text unedited, so a stale entry in a change list shows up by name instead of only as a confusing
// result further on.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << "the mask source no longer holds: " << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// Counts the non-overlapping matches of pattern as a std::regex, so callers must escape regex
// characters such as parentheses and plus signs; an expected count of 1 also catches a construct
// emitted twice.
size_t Count(const std::string& text, const std::string& pattern)
{
    const std::regex re(pattern);
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), re), std::sregex_iterator()));
}
} // namespace

TEST(IsfDialect, MaskLosesEveryFourTenOnlyConstructAndKeepsItsMath)
{
    const isf::MaskInIsfDialect mask = isf::ToIsfDialect(kMask);
    // Each string is a construct of the 4.10 source that the rewrite must remove; the integer
    // remainders "% 4" and "% 2" go too, and the check below looks for the division form that
    // takes the place of one.
    for (const char* gone : {"#version", "uniform ", "texelFetch", "texture(", "layout", "fragColor",
                             "void main()", "float[4](", "vec3[4](", "kOctaveScale[", "% 4", "% 2"})
        EXPECT_EQ(mask.source.find(gone), std::string::npos) << gone;
    // The loop keeps its variable length: under GLSL ES 1.00 through an early break under a constant
    // bound, everywhere else in the plug-in's own form.
    EXPECT_EQ(Count(mask.source,
                    R"(\n#if defined\(GL_ES\) && __VERSION__ < 300\n    for \(int k = 0; k < 8; \+\+k\)\n)"
                    R"(    \{\n        if \(k >= evaluations\)\n        \{\n            break;\n        \}\n)"
                    R"(#else\n    for \(int k = 0; k < evaluations; \+\+k\)\n    \{\n#endif\n)"),
              1u);
    // The division form gives the same remainder for non-negative k: for k = 6 it is 6 - 4 * 1 =
    // 2, as 6 % 4 is.
    EXPECT_NE(mask.source.find("(k - 4 * (k / 4))"), std::string::npos);
    // Every function and every statement of the mask's math is still there, word for word.
    for (const char* kept :
         {"float shapeRamp(float r)", "m = mix(m, m * m * (3.0 - 2.0 * m), SoftSmooth);",
          "float hash13(vec3 x)", "dOut = -(length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - rr);",
          "m = clamp(m + (hash(gl_FragCoord.xy) - 0.5) / 255.0, 0.0, 1.0);"})
        EXPECT_NE(mask.source.find(kept), std::string::npos) << kept;
    // The uniforms (samplers aside) become globals of the same names and types.
    EXPECT_EQ(mask.globals.size(), static_cast<size_t>(Count(kMask, R"(\nuniform (?!sampler2D))")));
    // A vec4 and an int uniform each reappear as a plain declaration at the start of a line,
    // exactly once, so a global emitted twice would fail here.
    EXPECT_EQ(Count(mask.source, R"(\nvec4 Feather;)"), 1u);
    EXPECT_EQ(Count(mask.source, R"(\nint Curve;)"), 1u);
}

TEST(IsfDialect, ConstantArraysBecomeLookupsThatReturnEachElement)
{
    const std::string source = isf::ToIsfDialect(kMask).source;
    EXPECT_NE(source.find("vec3 octaveOffsetAt(int i)"), std::string::npos);
    // The lookup returns each element of the array's initializer word for word, so this literal
    // must appear in a return statement.
    EXPECT_NE(source.find("return vec3(37.1, 19.7, 5.3);"), std::string::npos);
    EXPECT_NE(source.find("octaveScaleAt(j) * np + octaveOffsetAt(j)"), std::string::npos);
    // SplitTopLevel splits only at commas outside parentheses and trims the surrounding spaces, so
    // the commas inside vec3(11.3, 11.3, 11.3) stay and three elements come back.
    EXPECT_EQ(isf::SplitTopLevel("vec3(0.0), vec3(11.3, 11.3, 11.3) , 2.0"),
              (std::vector<std::string>{"vec3(0.0)", "vec3(11.3, 11.3, 11.3)", "2.0"}));
}

TEST(IsfDialect, RefusesAMaskSourceItDoesNotKnow)
{
    // Each change stands for an edit to the mask shader that the rewrites would no longer cover:
    // the build must stop instead of shipping a filter that hosts cannot compile.
    const std::vector<std::pair<std::string, std::string>> changes = {
        {"vec4 color = texture(InputTexture, uv);", "vec4 color = texture(InputTexture, uv * 0.5);"},
        {"vec4 b = texelFetch(Bounds, ivec2(0, 0), 0);", "vec4 b = texelFetch(Bounds, ivec2(1, 0), 0);"},
        {"fragColor = result;", "fragColor = result;\n    fragColor = result;"},
        {"int evaluations = wrapFade > 0.0 ? 8 : 4;", "int evaluations = int(wrapFade);"},
        {"const float kOctaveScale[4] = float[4](1.0, 2.07, 1.0, 2.07);",
         "const float kOctaveScale[4] = float[4](1.0, 2.07, 1.0);"},
        {"#version 410 core\n", ""},
        {"in vec2 uv;", "in vec2 uv;\nin vec2 third;"},
    };
    // Each change is applied to a fresh copy of kMask, so every case tests a single edit, and each
    // one must make ToIsfDialect throw DialectError.
    for (const auto& [from, to] : changes)
        EXPECT_THROW(isf::ToIsfDialect(Replaced(kMask, from, to)), isf::DialectError)
            << "after changing: " << from;
}

TEST(IsfParams, InputsAreTheTableWithoutHeadings)
{
    // In these examples, spaces and underscores are dropped and only the first letter is lowered,
    // so "Glow Color_Sat" gives "glowColorSat"; ParamVariable puts "param" before the capitalised
    // parts, giving "paramOffsetX".
    EXPECT_EQ(isf::InputName("Glow Color_Sat"), "glowColorSat");
    EXPECT_EQ(isf::InputName("Fit To Content"), "fitToContent");
    EXPECT_EQ(isf::ParamVariable("Offset X"), "paramOffsetX");

    const std::string inputs = isf::IsfInputsJson("");
    size_t parameters = 0;
    for (const ParamDescriptor& p : kParamTable)
    {
        // Headings are rows of kParamTable that must yield no input, so a row's LABEL must be in
        // the JSON exactly when the row is not a heading.
        const bool heading = isf::IsHeading(p);
        parameters += heading ? 0 : 1;
        const std::string label = "\"LABEL\": \"" + std::string(p.name) + "\"";
        EXPECT_EQ(inputs.find(label) != std::string::npos, !heading) << p.name;
    }
    // 30 is the number of non-heading rows in the table; adding or removing a parameter changes
    // it.
    EXPECT_EQ(parameters, 30u);
    // Two NAME entries come on top of the parameters: the image input and the alphaMode input.
    EXPECT_EQ(Count(inputs, "\"NAME\""), parameters + 2) << "inputImage, the parameters and alphaMode";
    EXPECT_NE(
        inputs.find(
            "\"LABEL\": \"Aspect\",\n        \"TYPE\": \"float\",\n        \"MIN\": 0,\n        \"MAX\": "
            "200,\n        \"DEFAULT\": 100"),
        std::string::npos);
    // An option list carries LABELS and an integer DEFAULT; 1 selects "Smoothstep", the second
    // label.
    EXPECT_NE(inputs.find("\"LABELS\": [\"Linear\", \"Smoothstep\", \"Ease Out\"],\n        \"DEFAULT\": 1"),
              std::string::npos);
    EXPECT_NE(inputs.find("\"LABEL\": \"Invert\",\n        \"TYPE\": \"bool\",\n        \"DEFAULT\": false"),
              std::string::npos);
}

// The playground's panel description: every parameter once with its ISF input, the glow colour's
// parts labelled as parts of it, a range on sliders only, labels on option lists only, and the
// filter's own "Alpha" apart from the parameters.
TEST(IsfParams, PanelDescriptionCarriesWhatThePanelShows)
{
    const std::string panel = isf::ParamsJson();
    for (const ParamDescriptor& p : kParamTable)
    {
        // Headings have no panel entry, so they are skipped rather than expected.
        if (isf::IsHeading(p))
            continue;
        const std::string entry =
            "{\"input\": \"" + isf::InputName(p.name) + "\", \"name\": \"" + p.name + "\"";
        const size_t at = panel.find(entry);
        EXPECT_NE(at, std::string::npos) << p.name;
        // Searching again from one past the first hit catches a parameter written into the panel
        // twice.
        EXPECT_EQ(panel.find(entry, at + 1), std::string::npos) << p.name << " twice";
    }
    EXPECT_NE(panel.find("\"name\": \"Glow Color_Sat\", \"label\": \"Glow Color: saturation\", \"kind\": "
                         "\"saturation\""),
              std::string::npos);
    EXPECT_NE(panel.find("\"name\": \"Glow Color_Alpha\", \"label\": \"Glow Color: opacity\""),
              std::string::npos);
    EXPECT_NE(panel.find("\"name\": \"Curve\", \"label\": \"Curve\", \"kind\": \"options\", \"default\": 1, "
                         "\"options\": [\"Linear\", \"Smoothstep\", \"Ease Out\"], \"shownFor\""),
              std::string::npos);
    EXPECT_NE(
        panel.find("\"name\": \"Aspect\", \"label\": \"Aspect\", \"kind\": \"ranged\", \"default\": 100, "
                   "\"min\": 0, \"max\": 200, \"shownFor\": \"Radial\", \"heading\": \"Radial\"}"),
        std::string::npos);
    EXPECT_NE(
        panel.find("\"name\": \"Invert\", \"label\": \"Invert\", \"kind\": \"switch\", \"default\": false, "
                   "\"shownFor\""),
        std::string::npos);
    EXPECT_NE(panel.find("\"filterInputs\": [\n    {\"input\": \"alphaMode\", \"name\": \"Alpha\""),
              std::string::npos);
    EXPECT_EQ(panel.find("\"index\""), std::string::npos);
}

TEST(IsfParams, FloatLiteralsReadBackExactly)
{
    for (float value : {0.0f, 0.3f, -100.0f, 200.0f, 1.0f / 3.0f, 1e-30f, 3.1415927f, 16777215.0f})
    {
        // Each literal must read back through strtof to the very same float, so 1.0f / 3.0f needs
        // enough digits to round-trip.
        const std::string text = isf::FloatLiteral(value);
        EXPECT_EQ(std::strtof(text.c_str(), nullptr), value) << text;
        // GLSL reads "200" as an int, so every literal needs a '.' or an 'e'; the checks below
        // show the shortest form is kept, as "0.3", and a whole number gains ".0", as in "-180.0".
        EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text << " would read as an int in GLSL";
    }
    EXPECT_EQ(isf::FloatLiteral(0.3f), "0.3");
    EXPECT_EQ(isf::FloatLiteral(-180.0f), "-180.0");
}

TEST(IsfFilter, TakesThresholdAndScanFromTheDetectionShader)
{
    const std::string bounds = shaders::kBoundsFragmentSource;
    // ExtractDefinition returns the definition that starts with the given prefix; for a function
    // it runs to the closing brace, and a prefix missing from the source throws DialectError.
    const std::string threshold = isf::ExtractDefinition(bounds, "const float kThreshold");
    EXPECT_NE(threshold.find("const float kThreshold = 0.02;"), std::string::npos);
    const std::string scan = isf::ExtractDefinition(bounds, "void scan(");
    EXPECT_EQ(scan.rfind("}\n"), scan.size() - 2) << "the whole function, to its closing brace";
    EXPECT_NE(scan.find("if (value > kThreshold)"), std::string::npos);
    EXPECT_THROW(isf::ExtractDefinition(bounds, "void scanAll("), isf::DialectError);

    // The arguments are the version, then the mask, bounds, hooks, mask-uniform and pass sources;
    // the odd version "9.9.9" makes its appearance in CREDIT easy to check.
    const std::string filter = isf::GenerateFilter(
        {"9.9.9", kMask, bounds, isf::kHooksSource, isf::kMaskUniformsSource, isf::kPassesSource});
    EXPECT_EQ(filter.rfind("/*{", 0), 0u) << "an ISF file starts with its JSON header";
    EXPECT_NE(filter.find("\"CREDIT\": \"Tarvolk Lumivale v9.9.9\""), std::string::npos);
    // Exactly one definition each, so the merged sources cannot define the mask function or main
    // twice.
    EXPECT_EQ(Count(filter, R"(\nvoid lumivaleDrawMask\(\))"), 1u);
    EXPECT_EQ(Count(filter, R"(\nvoid main\(\))"), 1u);
}
