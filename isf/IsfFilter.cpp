#include "IsfFilter.h"

#include "GlslDialect.h"
#include "IsfParams.h"

#include <sstream>
#include <vector>

namespace lumivale::isf
{
namespace
{
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// The profiles buffer: kProfileWidth x 2 kProfileWidth texels, the column profile in its lower half
// and the row profile in its upper half (see passes.glsl).
constexpr int kProfileWidth = 128;

// Every buffer has a fixed size: $WIDTH and $HEIGHT are the size the host renders at, which need not
// be the input's.
std::string PassesJson()
{
    std::ostringstream o;
    o << R"json([
        {
            "TARGET": "contentProfiles",
            "WIDTH": )json"
      << kProfileWidth << R"json(,
            "HEIGHT": )json"
      << 2 * kProfileWidth << R"json(
        },
        {
            "TARGET": "contentCodes",
            "WIDTH": 4,
            "HEIGHT": 1
        },
        {
            "TARGET": "frameState",
            "PERSISTENT": true,
            "FLOAT": true,
            "WIDTH": 1,
            "HEIGHT": 1
        },
        {
            "TARGET": "contentBounds",
            "FLOAT": true,
            "WIDTH": 1,
            "HEIGHT": 1
        },
        {
        }
    ])json";
    return o.str();
}
} // namespace

std::string ExtractDefinition(const std::string& source, const std::string& signature)
{
    const std::vector<std::string> lines = Lines(source);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].compare(0, signature.size(), signature) != 0)
            continue;
        size_t first = i;
        while (first > 0 && lines[first - 1].compare(0, 2, "//") == 0)
            --first;
        size_t last = i;
        if (signature.back() == '(')
        {
            while (last < lines.size() && lines[last] != "}")
                ++last;
            if (last == lines.size())
                throw DialectError("no end of " + signature + "...) in the source");
        }
        std::string out;
        for (size_t k = first; k <= last; ++k)
            out += lines[k] + "\n";
        return out;
    }
    throw DialectError("no " + signature + " in the source");
}

std::string GenerateFilter(const FilterSources& s)
{
    const MaskInIsfDialect mask = ToIsfDialect(s.maskFragment);
    std::ostringstream o;
    o << "/*{\n"
      << "    \"DESCRIPTION\": \"Tarvolk Lumivale: draws the input through a soft alpha mask, a rectangle or "
         "an "
         "ellipse with per-side feather, rounded corners, rotation, skew, an animated wobble, a shaped ramp, "
         "invert and glow; Fit To Content measures the outline from the part of the input that holds "
         "picture.\",\n"
      << "    \"CREDIT\": \"Tarvolk Lumivale v" << s.version << "\",\n"
      << "    \"ISFVSN\": \"2\",\n"
      << "    \"CATEGORIES\": [\n        \"Masking\",\n        \"Stylize\"\n    ],\n"
      << "    \"INPUTS\": " << IsfInputsJson("    ") << ",\n"
      << "    \"PASSES\": " << PassesJson() << "\n"
      << "}*/\n\n"
      << "// Generated at build time from the plug-in's mask and content-detection shaders and its "
         "parameter\n"
      << "// table; edit those or isf/glsl/, never this file.\n\n"
      << ParamGlsl(ParamSource::IsfInputs) << "\n"
      << s.hooks << "\n"
      << "// ---- the plug-in's mask shader ----\n"
      << mask.source << "\n"
      << "// ---- the mask's uniform values ----\n"
      << s.maskUniforms << "\n"
      << "// ---- the plug-in's content threshold and scan ----\n"
      << ExtractDefinition(s.boundsFragment, "const float kThreshold") << "\n"
      << ExtractDefinition(s.boundsFragment, "void scan(") << "\n"
      << "// The profiles buffer's width, as the passes above declare it.\n"
      << "const int kProfileWidth = " << kProfileWidth << ";\n\n"
      << s.passes;
    return o.str();
}
} // namespace lumivale::isf
