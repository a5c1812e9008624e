#include "IsfDesktopShader.h"

#include <cctype>
#include <stdexcept>
#include <vector>

namespace lumivale::bench
{
namespace
{
// The words that differ between GLSL 1.10 and the 3.30/4.00 core dialect.
struct Dialect
{
    bool modern;          // 3.30 or 4.00
    const char* preamble; // version line and default precision
    const char* texture;  // the 2D texture read
};

Dialect DialectOf(int glslVersion)
{
    switch (glslVersion)
    {
    case 110:
        return {false, "#version 110\n", "texture2D"};
    case 330:
        return {true, "#version 330\nprecision highp float;\nprecision highp int;\n", "texture"};
    case 400:
        return {true, "#version 400\nprecision highp float;\nprecision highp int;\n", "texture"};
    default:
        throw std::invalid_argument("no desktop ISF conversion for GLSL " + std::to_string(glslVersion));
    }
}

bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

struct MacroCall
{
    size_t end = 0; // one past the closing parenthesis
    std::vector<std::string> arguments;
};

// The arguments of the call whose name ends at `at`: split at the commas outside nested parentheses
// and braces, each trimmed, as the host lexes them.
MacroCall LexCall(const std::string& text, size_t at, const std::string& name)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])) != 0)
        ++at;
    if (at >= text.size() || text[at] != '(')
        throw std::invalid_argument(name + " without an argument list");
    MacroCall call;
    int depth = 0;
    size_t argument = at + 1;
    for (size_t i = at; i < text.size(); ++i)
    {
        const char c = text[i];
        if (c == '(' || c == '{')
            ++depth;
        else if ((c == ')' || c == '}') && --depth == 0)
        {
            call.arguments.push_back(Trim(text.substr(argument, i - argument)));
            call.end = i + 1;
            return call;
        }
        else if (c == ',' && depth == 1)
        {
            call.arguments.push_back(Trim(text.substr(argument, i - argument)));
            argument = i + 1;
        }
    }
    throw std::invalid_argument(name + " without its closing parenthesis");
}

// Replaces each call of the macro `name` with what expand makes of its arguments. The search starts
// again where a replacement begins, so a call inside another's arguments is expanded too.
template <typename Expand>
void ExpandMacro(std::string& text, const std::string& name, size_t fewest, size_t most, Expand expand)
{
    size_t at = 0;
    while ((at = text.find(name, at)) != std::string::npos)
    {
        const size_t after = at + name.size();
        if ((at > 0 && IsIdentifierChar(text[at - 1])) ||
            (after < text.size() && IsIdentifierChar(text[after])))
        {
            at = after;
            continue;
        }
        const MacroCall call = LexCall(text, after, name);
        if (call.arguments.size() < fewest || call.arguments.size() > most)
            throw std::invalid_argument(name + " with " + std::to_string(call.arguments.size()) +
                                        " arguments: " + text.substr(at, call.end - at));
        text.replace(at, call.end - at, expand(call.arguments));
    }
}

void AddOnce(std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& n : names)
        if (n == name)
            return;
    names.push_back(name);
}

// The image arguments every sampling call passes after the sampler.
std::string ImageArguments(const std::string& image)
{
    return image + ", _" + image + "_imgRect, _" + image + "_imgSize, _" + image + "_flip";
}

// The expanded GLSL of the filter and what it needs declared.
struct ExpandedBody
{
    std::string glsl;
    bool samples = false;         // IMG_PIXEL or IMG_NORM_PIXEL without a bias
    bool samplesWithBias = false; // ... with one
    std::vector<std::string> thisPixelImages;
    std::vector<std::string> thisNormPixelImages;
};

ExpandedBody Expand(const std::string& glsl, const Dialect& dialect)
{
    ExpandedBody body;
    body.glsl = glsl;
    const auto sampling = [&body](const char* function)
    {
        return [&body, function](const std::vector<std::string>& a)
        {
            (a.size() == 3 ? body.samplesWithBias : body.samples) = true;
            return std::string(function) + "(" + ImageArguments(a[0]) + ", " + a[1] +
                   (a.size() == 3 ? ", " + a[2] : std::string()) + ")";
        };
    };
    ExpandMacro(body.glsl, "IMG_PIXEL", 2, 3, sampling("isf_sampleByPixel"));
    ExpandMacro(body.glsl, "IMG_NORM_PIXEL", 2, 3, sampling("isf_sampleByNorm"));
    const std::string texture = dialect.texture;
    ExpandMacro(body.glsl, "IMG_THIS_PIXEL", 1, 1,
                [&](const std::vector<std::string>& a)
                {
                    AddOnce(body.thisPixelImages, a[0]);
                    return texture + "(" + a[0] + ", _" + a[0] + "_texCoord)";
                });
    ExpandMacro(body.glsl, "IMG_THIS_NORM_PIXEL", 1, 1,
                [&](const std::vector<std::string>& a)
                {
                    AddOnce(body.thisNormPixelImages, a[0]);
                    return texture + "(" + a[0] + ", _" + a[0] + "_normTexCoord)";
                });
    ExpandMacro(body.glsl, "IMG_SIZE", 1, 1,
                [](const std::vector<std::string>& a) { return "(_" + a[0] + "_imgSize.xy)"; });
    return body;
}

// vv_FragNormCoord is the first ISF version's name of isf_FragNormCoord; hosts still accept it.
void RenameOldNormCoord(std::string& glsl)
{
    const std::string old = "vv_FragNormCoord";
    for (size_t at = glsl.find(old); at != std::string::npos; at = glsl.find(old, at))
        glsl.replace(at, old.size(), "isf_FragNormCoord");
}

// The host's declarations, the same in both stages but for the varying's direction.
std::string Declarations(const IsfDocument& document, const Dialect& dialect, bool fragment)
{
    std::string text;
    if (fragment && dialect.modern)
        text += "#define gl_FragColor isf_FragColor\nout vec4 gl_FragColor;\n";
    text += "uniform int PASSINDEX;\nuniform vec2 RENDERSIZE;\n";
    text += std::string(!dialect.modern ? "varying" : fragment ? "in" : "out") + " vec2 isf_FragNormCoord;\n";
    text += "uniform float TIME;\nuniform float TIMEDELTA;\nuniform vec4 DATE;\nuniform int FRAMEINDEX;\n";
    const auto image = [&text](const std::string& name)
    {
        text += "uniform sampler2D " + name + ";\nuniform vec4 _" + name + "_imgRect;\nuniform vec2 _" +
                name + "_imgSize;\nuniform bool _" + name + "_flip;\n";
    };
    for (const IsfInput& input : document.inputs)
    {
        if (input.type == "image")
        {
            image(input.name);
            continue;
        }
        const char* type = input.type == "float"     ? "float"
                           : input.type == "long"    ? "int"
                           : input.type == "point2D" ? "vec2"
                           : input.type == "color"   ? "vec4"
                                                     : "bool"; // bool and event
        text += std::string("uniform ") + type + " " + input.name + ";\n";
    }
    for (const std::string& target : document.persistentTargets)
        image(target);
    for (const std::string& target : document.temporaryTargets)
        image(target);
    return text;
}

std::string SamplingFunctions(const ExpandedBody& body, const Dialect& dialect)
{
    const std::string t = dialect.texture;
    std::string text;
    // One pair per signature: pixel coordinates, and normalised ones passed on in pixels.
    const auto pair = [&](const std::string& biasParameter, const std::string& bias)
    {
        text +=
            "vec4 isf_sampleByPixel(sampler2D image, vec4 rect, vec2 size, bool flip, vec2 pixel" +
            biasParameter + ")\n{\n    return flip ? " + t +
            "(image, vec2(pixel.x / size.x * rect.z + rect.x, rect.w - pixel.y / size.y * rect.w + rect.y)" +
            bias + ")\n                : " + t +
            "(image, vec2(pixel.x / size.x * rect.z + rect.x, pixel.y / size.y * rect.w + rect.y)" + bias +
            ");\n}\n";
        text += "vec4 isf_sampleByNorm(sampler2D image, vec4 rect, vec2 size, bool flip, vec2 coord" +
                biasParameter +
                ")\n{\n    return isf_sampleByPixel(image, rect, size, flip, vec2(coord.x * size.x, coord.y "
                "* size.y)" +
                bias + ");\n}\n";
    };
    if (body.samples)
        pair("", "");
    if (body.samplesWithBias)
        pair(", float bias", ", bias");
    return text;
}

std::string VertexStage(const IsfDocument& document, const ExpandedBody& body, const Dialect& dialect)
{
    std::string text = dialect.preamble;
    text +=
        std::string(dialect.modern ? "in" : "attribute") + " vec4 VERTEXDATA;\nvoid isf_vertShaderInit();\n";
    text += Declarations(document, dialect, false);
    const std::string out = dialect.modern ? "out" : "varying";
    for (const std::string& name : body.thisPixelImages)
        text += out + " vec2 _" + name + "_texCoord;\n";
    for (const std::string& name : body.thisNormPixelImages)
        text += out + " vec2 _" + name + "_normTexCoord;\n";
    text += "\nvoid main(void)\n{\n    isf_vertShaderInit();\n}\n\n"
            "void isf_vertShaderInit(void)\n{\n"
            "    mat4 projectionMatrix = mat4(2. / RENDERSIZE.x, 0., 0., -1., 0., 2. / RENDERSIZE.y, 0., "
            "-1., 0., 0., "
            "-1., 0., 0., 0., 0., 1.);\n"
            "    gl_Position = VERTEXDATA * projectionMatrix;\n"
            "    isf_FragNormCoord = vec2((gl_Position.x + 1.0) / 2.0, (gl_Position.y + 1.0) / 2.0);\n"
            "    vec2 isf_fragCoord = floor(isf_FragNormCoord * RENDERSIZE);\n";
    // The host's own arithmetic, the rounding of the pixel coordinate included.
    for (const std::string& n : body.thisPixelImages)
    {
        const std::string rect = "_" + n + "_imgRect", size = "_" + n + "_imgSize";
        const std::string x =
            "floor(isf_fragCoord.x / " + size + ".x * " + rect + ".z + " + rect + ".x + 0.5)";
        text += "    _" + n + "_texCoord = _" + n + "_flip ? vec2(" + x + ", floor(" + rect +
                ".w - isf_fragCoord.y / " + size + ".y * " + rect + ".w + " + rect + ".y + 0.5)) : vec2(" +
                x + ", floor(isf_fragCoord.y / " + size + ".y * " + rect + ".w + " + rect + ".y + 0.5));\n";
    }
    for (const std::string& n : body.thisNormPixelImages)
    {
        const std::string rect = "_" + n + "_imgRect", size = "_" + n + "_imgSize";
        const std::string x =
            "isf_FragNormCoord.x * " + size + ".x / " + size + ".x * " + rect + ".z + " + rect + ".x";
        const std::string y = "isf_FragNormCoord.y * " + size + ".y / " + size + ".y * " + rect + ".w";
        text += "    _" + n + "_normTexCoord = _" + n + "_flip ? vec2(" + x + ", " + rect + ".w - " + y +
                " + " + rect + ".y) : vec2(" + x + ", " + y + " + " + rect + ".y);\n";
    }
    text += "}\n";
    return text;
}

std::string FragmentStage(const IsfDocument& document, const ExpandedBody& body, const Dialect& dialect)
{
    std::string text = dialect.preamble;
    text += Declarations(document, dialect, true);
    const std::string in = dialect.modern ? "in" : "varying";
    for (const std::string& name : body.thisPixelImages)
        text += in + " vec2 _" + name + "_texCoord;\n";
    for (const std::string& name : body.thisNormPixelImages)
        text += in + " vec2 _" + name + "_normTexCoord;\n";
    text += "\n" + SamplingFunctions(body, dialect) + body.glsl;
    return text;
}
} // namespace

DesktopShaders ConvertForDesktopHost(const IsfDocument& document, int glslVersion)
{
    const Dialect dialect = DialectOf(glslVersion);
    std::string glsl = document.glsl;
    RenameOldNormCoord(glsl);
    const ExpandedBody body = Expand(glsl, dialect);
    return {VertexStage(document, body, dialect), FragmentStage(document, body, dialect)};
}
} // namespace lumivale::bench
