#include "SequenceNames.h"

#include "ToolError.h"

#include <cctype>
#include <cstdio>

namespace lumivale::tool
{
std::string SequenceFileName(const std::string& pattern, uint32_t number)
{
    const size_t percent = pattern.find('%');
    if (percent == std::string::npos)
    {
        const size_t slash = pattern.find_last_of('/');
        size_t dot = pattern.find_last_of('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            dot = pattern.size();
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "-%04u", static_cast<unsigned>(number));
        return pattern.substr(0, dot) + suffix + pattern.substr(dot);
    }

    // Only "%d" or "%0Nd", and only one: the pattern goes to snprintf, which must not see anything else.
    size_t end = percent + 1;
    if (end < pattern.size() && pattern[end] == '0')
        ++end;
    if (end < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[end])))
        ++end;
    if (end >= pattern.size() || pattern[end] != 'd' || pattern.find('%', end) != std::string::npos)
        throw ToolError("an output pattern takes one frame number as %d or %04d; got \"" + pattern + "\"");
    const std::string format = pattern.substr(percent, end + 1 - percent);
    char digits[32];
    std::snprintf(digits, sizeof digits, format.c_str(), static_cast<int>(number));
    return pattern.substr(0, percent) + digits + pattern.substr(end + 1);
}
} // namespace lumivale::tool
