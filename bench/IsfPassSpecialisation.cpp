#include "IsfPassSpecialisation.h"

#include <algorithm>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace lumivale::bench
{
namespace
{
// The types a global of the filter can have; a fixed list, so that "return Shape;" is no declaration.
const char* const kTypes = "(bool|int|uint|float|double|[biu]?vec[234]|mat[234])";

// The line without a // comment.
std::string Code(const std::string& line)
{
    return line.substr(0, line.find("//"));
}
} // namespace

std::string FixPassIndex(const std::string& fragment, int passIndex)
{
    const std::regex declaration("uniform\\s+int\\s+PASSINDEX\\s*;");
    const auto begin = std::sregex_iterator(fragment.begin(), fragment.end(), declaration);
    if (std::distance(begin, std::sregex_iterator()) != 1)
        throw std::invalid_argument(
            "the converted filter does not declare 'uniform int PASSINDEX;' exactly once");
    return std::regex_replace(fragment, declaration,
                              "const int PASSINDEX = " + std::to_string(passIndex) + ";");
}

std::string FixGlobals(const std::string& fragment,
                       const std::vector<std::pair<std::string, std::string>>& constants)
{
    std::vector<std::string> lines;
    {
        std::istringstream in(fragment);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    for (const auto& [name, value] : constants)
    {
        const std::regex declaration(std::string("^(\\s*)") + kTypes + "\\s+" + name + "\\s*;");
        const std::regex assignment("^\\s*" + name + "\\s*[-+*/%]?=(?!=)");
        int declarations = 0;
        std::vector<std::string> kept;
        for (const std::string& line : lines)
        {
            std::smatch match;
            const std::string code = Code(line);
            if (std::regex_search(code, match, declaration))
            {
                ++declarations;
                kept.push_back(match[1].str() + "const " + match[2].str() + " " + name + " = " + value + ";" +
                               line.substr(static_cast<size_t>(match.length(0))));
                continue;
            }
            if (std::regex_search(code, assignment))
            {
                const std::string statement = code.substr(0, code.find_last_not_of(" \t\r") + 1);
                if (statement.empty() || statement.back() != ';' ||
                    std::count(statement.begin(), statement.end(), ';') != 1)
                    throw std::invalid_argument("an assignment of '" + name +
                                                "' that is not one statement on its own line: " + line);
                continue; // deleted
            }
            kept.push_back(line);
        }
        if (declarations != 1)
            throw std::invalid_argument("the filter declares '<type> " + name + ";' " +
                                        std::to_string(declarations) + " times, not once");
        lines = std::move(kept);
    }
    std::string result;
    for (const std::string& line : lines)
        result += line + "\n";
    return result;
}
} // namespace lumivale::bench
