// The one kind of failure the tool reports to its user: a sentence that stands on its own, printed as
// a single line by main before it exits non-zero.
#pragma once

#include <stdexcept>
#include <string>

namespace lumivale::tool
{
class ToolError : public std::runtime_error
{
public:
    explicit ToolError(const std::string& message) : std::runtime_error(message) {}
};
} // namespace lumivale::tool
