#include "IsfParams.h"

#include "params/EdgeModeSides.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <sstream>
#include <vector>

namespace lumivale::isf
{
namespace
{
std::vector<std::string> Words(const char* name)
{
    std::vector<std::string> words;
    std::string word;
    for (const char* c = name; *c; ++c)
    {
        if (std::isalnum(static_cast<unsigned char>(*c)))
        {
            word += *c;
        }
        else if (!word.empty())
        {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

std::string UpperCamel(const char* name)
{
    std::string out;
    for (std::string word : Words(name))
    {
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        out += word;
    }
    return out;
}

std::string JsonString(const char* text)
{
    std::string out = "\"";
    for (const char* c = text; *c; ++c)
    {
        if (*c == '"' || *c == '\\')
            out += '\\';
        out += *c;
    }
    return out + "\"";
}

// JSON numbers: the shortest text that reads back as the float, without a forced decimal point.
std::string JsonNumber(float value)
{
    std::string text = FloatLiteral(value);
    if (text.size() > 2 && text.compare(text.size() - 2, 2, ".0") == 0)
        text.resize(text.size() - 2);
    return text;
}

const char* KindName(ParamKind kind)
{
    switch (kind)
    {
    case ParamKind::Slider:
        return "slider";
    case ParamKind::RangedSlider:
        return "ranged";
    case ParamKind::Switch:
        return "switch";
    case ParamKind::Options:
        return "options";
    case ParamKind::Hue:
        return "hue";
    case ParamKind::Saturation:
        return "saturation";
    case ParamKind::Brightness:
        return "brightness";
    case ParamKind::Alpha:
        return "alpha";
    }
    return "unknown";
}

const char* ShownForName(ShownFor shownFor)
{
    switch (shownFor)
    {
    case ShownFor::Rectangle:
        return "Rectangle";
    case ShownFor::Radial:
        return "Radial";
    case ShownFor::AnyShape:
        break;
    }
    return "any";
}

std::string OptionLabelsJson(const ParamDescriptor& param)
{
    std::string out = "[";
    for (uint32_t j = 0; j < param.options.size(); ++j)
        out += std::string(j ? ", " : "") + JsonString(param.options[j]);
    return out + "]";
}

std::string OptionValuesJson(const ParamDescriptor& param)
{
    std::string out = "[";
    for (uint32_t j = 0; j < param.options.size(); ++j)
        out += std::string(j ? ", " : "") + std::to_string(j);
    return out + "]";
}

std::string InputJson(const ParamDescriptor& p, const std::string& indent)
{
    std::ostringstream o;
    const std::string in = indent + "    ";
    o << indent << "{\n" << in << "\"NAME\": " << JsonString(InputName(p.name).c_str()) << ",\n";
    o << in << "\"LABEL\": " << JsonString(p.name) << ",\n";
    switch (p.kind)
    {
    case ParamKind::Switch:
        o << in << "\"TYPE\": \"bool\",\n"
          << in << "\"DEFAULT\": " << (p.defaultValue >= 0.5f ? "true" : "false");
        break;
    case ParamKind::Options:
        o << in << "\"TYPE\": \"long\",\n"
          << in << "\"VALUES\": " << OptionValuesJson(p) << ",\n"
          << in << "\"LABELS\": " << OptionLabelsJson(p) << ",\n"
          << in << "\"DEFAULT\": " << JsonNumber(p.defaultValue);
        break;
    default: // every other kind is a number in its range: 0..1 unless the table declares one
        o << in << "\"TYPE\": \"float\",\n"
          << in << "\"MIN\": " << JsonNumber(p.minValue) << ",\n"
          << in << "\"MAX\": " << JsonNumber(p.maxValue) << ",\n"
          << in << "\"DEFAULT\": " << JsonNumber(p.defaultValue);
        break;
    }
    o << "\n" << indent << "}";
    return o.str();
}
} // namespace

bool IsHeading(const ParamDescriptor& param)
{
    return param.kind == ParamKind::Options && param.options.size() == 1;
}

std::string InputName(const char* paramName)
{
    std::string name = UpperCamel(paramName);
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name;
}

std::string ParamVariable(const char* paramName)
{
    return "param" + UpperCamel(paramName);
}

std::string FloatLiteral(float value)
{
    // Plain decimals where a few places read back exactly ("0.3", "200.0"), digits otherwise.
    char text[64];
    bool exact = false;
    for (int places = 1; places <= 9 && !exact; ++places)
    {
        std::snprintf(text, sizeof text, "%.*f", places, static_cast<double>(value));
        exact = std::strtof(text, nullptr) == value;
    }
    if (!exact)
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".e") == std::string::npos)
        out += ".0";
    return out;
}

std::string IsfInputsJson(const char* indent)
{
    const std::string in = indent;
    std::ostringstream o;
    o << "[\n"
      << in << "    {\n"
      << in << "        \"NAME\": \"inputImage\",\n"
      << in << "        \"TYPE\": \"image\"\n"
      << in << "    }";
    for (const ParamDescriptor& p : kParamTable)
        if (!IsHeading(p))
            o << ",\n" << InputJson(p, in + "    ");
    // Not a parameter of the plug-in, which always works premultiplied: ISF hosts differ.
    o << ",\n"
      << in << "    {\n"
      << in << "        \"NAME\": \"alphaMode\",\n"
      << in << "        \"LABEL\": \"Alpha\",\n"
      << in << "        \"TYPE\": \"long\",\n"
      << in << "        \"VALUES\": [0, 1, 2],\n"
      << in << "        \"LABELS\": [\"Straight\", \"Premultiplied\", \"Straight, host blends\"],\n"
      << in << "        \"DEFAULT\": 0\n"
      << in << "    }\n"
      << in << "]";
    return o.str();
}

namespace
{
// featheredSides(edgeMode), written from the plug-in's table of the sides each "Edge Mode" element
// feathers: a chain of ifs rather than an array, which GLSL ES 1.00 hosts cannot construct. An
// element index beyond the list takes the first row, as the derivation bounds it before.
std::string FeatheredSidesGlsl()
{
    const auto side = [](const float(&sides)[4])
    {
        return "vec4(" + FloatLiteral(sides[0]) + ", " + FloatLiteral(sides[1]) + ", " +
               FloatLiteral(sides[2]) + ", " + FloatLiteral(sides[3]) + ")";
    };
    std::ostringstream o;
    o << "\n// Sides that each \"Edge Mode\" element feathers: left, right, bottom, top.\n"
      << "vec4 featheredSides(int edgeMode)\n{\n";
    for (size_t i = 1; i < std::size(kEdgeModeFeatheredSides); ++i)
        o << "    if (edgeMode == " << i << ")\n    {\n        return " << side(kEdgeModeFeatheredSides[i])
          << "; // " << kParamTable[kEdgeMode].options[i] << "\n    }\n";
    o << "    return " << side(kEdgeModeFeatheredSides[0]) << "; // " << kParamTable[kEdgeMode].options[0]
      << "\n}\n";
    return o.str();
}
} // namespace

std::string ParamGlsl(ParamSource source)
{
    std::ostringstream o;
    o << "// The parameter values in the plug-in's own units.\n";
    for (const ParamDescriptor& p : kParamTable)
        if (!IsHeading(p))
            o << (source == ParamSource::Uniforms ? "uniform " : "") << "float " << ParamVariable(p.name)
              << ";\n";
    o << "\n// Declared ranges and option counts, by which the derivation bounds the values.\n";
    for (const ParamDescriptor& p : kParamTable)
    {
        if (p.kind == ParamKind::RangedSlider)
            o << "const vec2 kRange" << UpperCamel(p.name) << " = vec2(" << FloatLiteral(p.minValue) << ", "
              << FloatLiteral(p.maxValue) << ");\n";
        if (p.kind == ParamKind::Options && !IsHeading(p))
            o << "const int kOptionCount" << UpperCamel(p.name) << " = " << p.options.size() << ";\n";
    }
    o << FeatheredSidesGlsl();
    if (source == ParamSource::IsfInputs)
    {
        o << "\n// Options arrive as ints and switches as bools; the derivation reads floats, as the plug-in "
             "does.\nvoid readParamValues()\n{\n";
        for (const ParamDescriptor& p : kParamTable)
        {
            if (IsHeading(p))
                continue;
            const std::string input = InputName(p.name);
            o << "    " << ParamVariable(p.name) << " = ";
            if (p.kind == ParamKind::Switch)
                o << input << " ? 1.0 : 0.0;\n";
            else if (p.kind == ParamKind::Options)
                o << "float(" << input << ");\n";
            else
                o << input << ";\n";
        }
        o << "}\n";
    }
    return o.str();
}

std::string ParamsJson()
{
    std::ostringstream o;
    o << "{\n  \"parameters\": [";
    const char* heading = "";
    bool first = true;
    for (uint32_t i = 0; i < kParamCount; ++i)
    {
        const ParamDescriptor& p = kParamTable[i];
        if (IsHeading(p))
        {
            heading = p.options[0];
            continue;
        }
        o << (first ? "\n" : ",\n") << "    {\"index\": " << i << ", \"name\": " << JsonString(p.name)
          << ", \"input\": " << JsonString(InputName(p.name).c_str()) << ", \"kind\": \"" << KindName(p.kind)
          << "\", \"default\": " << JsonNumber(p.defaultValue) << ", \"min\": " << JsonNumber(p.minValue)
          << ", \"max\": " << JsonNumber(p.maxValue) << ", \"options\": " << OptionLabelsJson(p)
          << ", \"shownFor\": \"" << ShownForName(p.shownFor) << "\", \"heading\": " << JsonString(heading)
          << "}";
        first = false;
    }
    o << "\n  ],\n  \"headings\": [";
    first = true;
    for (const ParamDescriptor& p : kParamTable)
    {
        if (!IsHeading(p))
            continue;
        o << (first ? "" : ", ") << "{\"label\": " << JsonString(p.options[0]) << ", \"shownFor\": \""
          << ShownForName(p.shownFor) << "\"}";
        first = false;
    }
    o << "]\n}\n";
    return o.str();
}
} // namespace lumivale::isf
