#include "GlslDialect.h"

#include <algorithm>
#include <cctype>
#include <regex>
#include <sstream>

namespace lumivale::isf
{
namespace
{
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\n");
    return text.substr(first, last - first + 1);
}

size_t CountMatches(const std::string& text, const std::regex& pattern)
{
    return static_cast<size_t>(
        std::distance(std::sregex_iterator(text.begin(), text.end(), pattern), std::sregex_iterator()));
}

// Replaces every match of `pattern`, which must match exactly `expected` times (0: at least once).
std::string ReplaceChecked(const std::string& text, const std::regex& pattern, const std::string& replacement,
                           size_t expected, const char* what)
{
    const size_t found = CountMatches(text, pattern);
    if (found == 0 || (expected != 0 && found != expected))
        throw DialectError(std::string("mask source: expected ") +
                           (expected ? std::to_string(expected) : "some") + " " + what + ", found " +
                           std::to_string(found));
    return std::regex_replace(text, pattern, replacement);
}

// Declarations line by line: the version, the stage's ins and outs and the uniforms.
struct Declarations
{
    std::string body;
    std::string outputName;
    std::vector<std::string> samplers;
    std::vector<MaskGlobal> globals;
};

Declarations RewriteDeclarations(const std::string& source)
{
    static const std::regex version(R"(^#version .*$)");
    static const std::regex stageInput(R"(^in (\w+) (\w+);.*$)");
    static const std::regex stageOutput(R"(^layout\(location = 0\) out vec4 (\w+);.*$)");
    static const std::regex sampler(R"(^uniform sampler2D (\w+);.*$)");
    static const std::regex uniform(R"(^uniform (\w+) (\w+);(.*)$)");

    Declarations out;
    std::istringstream lines(source);
    std::ostringstream body;
    std::string line;
    size_t versions = 0, inputs = 0;
    std::smatch m;
    while (std::getline(lines, line))
    {
        if (std::regex_match(line, version))
        {
            ++versions;
            continue;
        }
        if (std::regex_match(line, m, stageInput))
        {
            ++inputs;
            continue;
        }
        if (std::regex_match(line, m, stageOutput))
        {
            out.outputName = m[1];
            continue;
        }
        if (std::regex_match(line, m, sampler))
        {
            out.samplers.push_back(m[1]);
            continue;
        }
        if (std::regex_match(line, m, uniform))
        {
            out.globals.push_back({m[1], m[2]});
            body << m[1] << ' ' << m[2] << ';' << m[3] << '\n';
            continue;
        }
        body << line << '\n';
    }
    if (versions != 1 || inputs != 2 || out.outputName.empty() || out.samplers.size() != 2 ||
        out.globals.empty())
        throw DialectError("mask source: expected one version line, the ins uv and uvn, one output and two "
                           "samplers");
    out.body = body.str();
    return out;
}

// "kOctaveScale" -> "octaveScaleAt".
std::string LookupFunctionName(const std::string& constantName)
{
    std::string name = constantName;
    if (name.size() > 1 && name[0] == 'k')
        name.erase(0, 1);
    name[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[0])));
    return name + "At";
}

// const T kName[N] = T[N](a, b, ...); becomes a function T nameAt(int i), and kName[x] nameAt(x).
std::string RewriteConstantArrays(std::string text)
{
    static const std::regex array(R"(const (\w+) (\w+)\[(\d+)\] = (\w+)\[(\d+)\]\((.*)\);)");
    std::smatch m;
    while (std::regex_search(text, m, array))
    {
        const std::string type = m[1], name = m[2], function = LookupFunctionName(name);
        const std::vector<std::string> values = SplitTopLevel(m[6]);
        if (type != std::string(m[4]) || std::to_string(values.size()) != std::string(m[3]) || m[3] != m[5])
            throw DialectError("mask source: constant array " + name + " does not list its " +
                               std::string(m[3]) + " elements");
        std::ostringstream lookup;
        lookup << type << ' ' << function << "(int i)\n{\n";
        for (size_t i = 0; i + 1 < values.size(); ++i)
            lookup << "    if (i == " << i << ")\n    {\n        return " << values[i] << ";\n    }\n";
        lookup << "    return " << values.back() << ";\n}";
        const std::string replaced = m.prefix().str() + lookup.str() + m.suffix().str();
        text = ReplaceChecked(replaced, std::regex("\\b" + name + R"(\[([^\]]+)\])"), function + "($1)", 0,
                              ("uses of " + name).c_str());
    }
    return text;
}

// for (int k = 0; k < count; ++k) with `int count = a ? 8 : 4;` gets the bound 8 and a break.
std::string RewriteVariableLoops(std::string text)
{
    static const std::regex loop(R"(for \(int (\w+) = 0; (\w+) < ([A-Za-z_]\w*); \+\+(\w+)\)\n(\s*)\{\n)");
    std::smatch m;
    size_t searchFrom = 0;
    while (std::regex_search(text.cbegin() + static_cast<std::ptrdiff_t>(searchFrom), text.cend(), m, loop))
    {
        const std::string index = m[1], count = m[3], indent = m[5];
        if (m[2] != index || m[4] != index)
            throw DialectError("mask source: a loop over " + count + " that is not a plain count");
        std::smatch declaration;
        if (!std::regex_search(text, declaration, std::regex(R"(int )" + count + R"( = ([^;]*);)")))
            throw DialectError("mask source: no int declaration of the loop count " + count);
        const std::string initialiser = declaration[1];
        int bound = -1;
        static const std::regex literal(R"(\b(\d+)\b(?!\.))");
        for (auto it = std::sregex_iterator(initialiser.begin(), initialiser.end(), literal);
             it != std::sregex_iterator(); ++it)
            bound = std::max(bound, std::stoi((*it)[1]));
        if (bound <= 0)
            throw DialectError("mask source: the loop count " + count + " has no whole-number bound");
        // GLSL ES 1.00 wants the constant bound; everywhere else the loop keeps the plug-in's form,
        // which GPU compilers leave rolled (with the constant bound some unroll it, and the unrolled
        // evaluations take the registers of the whole program).
        std::ostringstream bounded;
        bounded << "#if defined(GL_ES) && __VERSION__ < 300\n"
                << indent << "for (int " << index << " = 0; " << index << " < " << bound << "; ++" << index
                << ")\n"
                << indent << "{\n"
                << indent << "    if (" << index << " >= " << count << ")\n"
                << indent << "    {\n"
                << indent << "        break;\n"
                << indent << "    }\n"
                << "#else\n"
                << indent << m[0].str() << "#endif\n";
        // The directives start their lines: the loop's indentation before `for` goes with the line.
        const size_t matchAt = searchFrom + static_cast<size_t>(m.position(0));
        const size_t lineStart = text.rfind('\n', matchAt) + 1;
        const std::string rewritten = bounded.str();
        text = text.substr(0, lineStart) + rewritten + m.suffix().str();
        searchFrom = lineStart + rewritten.size();
    }
    return text;
}

// Applies `rewrite` to the code of each line, leaving its // comment as it is.
template <typename Rewrite> std::string OnCodeOnly(const std::string& text, Rewrite rewrite)
{
    std::istringstream lines(text);
    std::ostringstream out;
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t comment = line.find("//");
        const std::string code = line.substr(0, comment);
        out << rewrite(code) << (comment == std::string::npos ? "" : line.substr(comment)) << '\n';
    }
    return out.str();
}

void RequireAbsent(const std::string& text, const std::regex& pattern, const char* what)
{
    std::istringstream lines(text);
    std::string line, code;
    while (std::getline(lines, line))
        code += line.substr(0, line.find("//")) + '\n';
    if (std::regex_search(code, pattern))
        throw DialectError(std::string("mask source: ") + what + " is left after the rewrite");
}
} // namespace

std::vector<std::string> SplitTopLevel(const std::string& list)
{
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : list)
    {
        if (c == '(')
            ++depth;
        if (c == ')')
            --depth;
        if (c == ',' && depth == 0)
        {
            parts.push_back(Trim(current));
            current.clear();
            continue;
        }
        current += c;
    }
    if (!Trim(current).empty())
        parts.push_back(Trim(current));
    return parts;
}

MaskInIsfDialect ToIsfDialect(const std::string& maskSource, const MaskHooks& hooks)
{
    Declarations d = RewriteDeclarations(maskSource);
    std::string text = d.body;

    // The texture reads: the sampler read with texture() is the input, the one read with texelFetch()
    // the content rectangle.
    text = ReplaceChecked(text, std::regex(R"(texture\(\w+, uv\))"), hooks.inputColor + "()", 1,
                          "input read texture(..., uv)");
    text = ReplaceChecked(text, std::regex(R"(texelFetch\(\w+, ivec2\(0, 0\), 0\))"),
                          hooks.contentBounds + "()", 1, "bounds read texelFetch(..., ivec2(0, 0), 0)");
    text = ReplaceChecked(text, std::regex(R"(\buvn\b)"), hooks.normCoord, 0, "uses of uvn");
    text = ReplaceChecked(text, std::regex("\\b" + d.outputName + R"( = (.*);)"),
                          "gl_FragColor = " + hooks.outputColor + "($1);", 1, "result write");
    text = ReplaceChecked(text, std::regex(R"(\bvoid main\(\))"), "void " + hooks.drawFunction + "()", 1,
                          "main");

    text = RewriteConstantArrays(text);
    static const std::regex remainder(R"(\b(\w+) % (\w+)\b)");
    text = OnCodeOnly(text, [](const std::string& code)
                      { return std::regex_replace(code, remainder, "($1 - $2 * ($1 / $2))"); });
    text = RewriteVariableLoops(text);

    RequireAbsent(text, std::regex(R"(\buv\b)"), "uv");
    for (const std::string& sampler : d.samplers)
        RequireAbsent(text, std::regex("\\b" + sampler + "\\b"), "a sampler");
    RequireAbsent(text, std::regex(R"(\b(texture|texelFetch|uniform|layout)\b)"), "a 4.10-only construct");
    RequireAbsent(text, std::regex("%"), "an integer %");
    RequireAbsent(text, std::regex(R"(\w\[\d+\]\()"), "an array constructor");
    return {text, d.globals};
}
} // namespace lumivale::isf
