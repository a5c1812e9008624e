#include "Commands.h"

#include <cstdio>

namespace lumivale::tool
{
void Warn(const std::string& message)
{
    std::fprintf(stderr, "lumivale: warning: %s\n", message.c_str());
}
} // namespace lumivale::tool
