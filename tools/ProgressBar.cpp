#include "ProgressBar.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace lumivale::tool
{
namespace
{
constexpr size_t kWidth = 30;
}

ProgressBar::ProgressBar(size_t total, const char* unit)
    : total(total), unit(unit), shown(total > 1 && isatty(fileno(stderr)) != 0)
{
}

ProgressBar::~ProgressBar()
{
    if (shown)
        std::fputc('\n', stderr);
}

void ProgressBar::Update(size_t done)
{
    if (!shown)
        return;
    const size_t filled = total == 0 ? kWidth : done * kWidth / total;
    const std::string bar = std::string(filled, '#') + std::string(kWidth - filled, '.');
    std::fprintf(stderr, "\r[%s] %zu/%zu %s", bar.c_str(), done, total, unit);
    std::fflush(stderr);
}
} // namespace lumivale::tool
