#include "FrameStateDoc.h"

#include "FrameStateTable.h"

#include <cstring>

namespace lumivale
{
namespace
{
bool SameLine(const FrameStateRow& a, const FrameStateRow& b)
{
    return a.part == b.part && std::strcmp(a.decisionText, b.decisionText) == 0 &&
           std::strcmp(a.reason, b.reason) == 0;
}
} // namespace

std::string FrameStateMarkdownTable()
{
    std::string text = "| State | Part of `FrameScope` | Decision | Reason |\n|---|---|---|---|\n";
    for (size_t first = 0; first < kFrameStateRowCount;)
    {
        const FrameStateRow& row = kFrameStateRows[first];
        std::string names = row.name;
        size_t next = first + 1;
        for (; next < kFrameStateRowCount && SameLine(row, kFrameStateRows[next]); ++next)
            if (std::strcmp(kFrameStateRows[next].name, kFrameStateRows[next - 1].name) != 0)
                names += std::string(", ") + kFrameStateRows[next].name;
        text += "| " + names + " | " + StatePartName(row.part) + " | " + row.decisionText + " | " +
                row.reason + " |\n";
        first = next;
    }
    return text;
}
} // namespace lumivale
