// A one-line progress bar on standard error, drawn only when standard error is a terminal: logs and
// pipes get no carriage returns.
#pragma once

#include <cstddef>

namespace lumivale::tool
{
class ProgressBar
{
public:
    // unit names what is counted ("frames").
    ProgressBar(size_t total, const char* unit);
    ~ProgressBar(); // ends the line if a bar was drawn
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(size_t done);

private:
    size_t total;
    const char* unit;
    bool shown;
};
} // namespace lumivale::tool
