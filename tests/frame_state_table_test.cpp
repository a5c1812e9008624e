// The table of the GL state a frame decides (render/FrameStateTable.h) against its two readers that
// cannot follow it by construction: docs/robustness.md, which writes it out, and the rows' own
// consistency. LUMIVALE_UPDATE_STATE_TABLE=1 (the state_table_update target) writes the document's
// table anew instead of comparing.
#include "render/FrameStateDoc.h"
#include "render/FrameStateTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

using namespace lumivale;

namespace
{
const std::string kBegin =
    "<!-- state table: written from render/FrameStateTable.h by the state_table_update "
    "target; frame_state_table_test holds it to the table -->\n";
const std::string kEnd = "<!-- end of the state table -->\n";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

TEST(FrameStateTable, RobustnessDocumentWritesTheTableOut)
{
    const std::string path = std::string(LUMIVALE_SOURCE_DIR) + "/docs/robustness.md";
    std::string document = ReadFile(path);
    const size_t begin = document.find(kBegin);
    const size_t end = document.find(kEnd);
    ASSERT_NE(begin, std::string::npos) << path << " has no start marker: " << kBegin;
    ASSERT_NE(end, std::string::npos) << path << " has no end marker: " << kEnd;
    ASSERT_LT(begin, end);
    const size_t first = begin + kBegin.size();
    const std::string expected = FrameStateMarkdownTable();
    if (std::getenv("LUMIVALE_UPDATE_STATE_TABLE") != nullptr)
    {
        document.replace(first, end - first, expected);
        std::ofstream(path, std::ios::binary) << document;
        std::cout << "wrote the state table into " << path << std::endl;
        return;
    }
    EXPECT_EQ(document.substr(first, end - first), expected)
        << path
        << " differs from render/FrameStateTable.h: `cmake --build build --target state_table_update`";
}

// Each readable piece of state is one row: a second row for the same value would let two decisions
// claim it, and the tests would expect one of them only.
TEST(FrameStateTable, EveryReadableStateIsOneRow)
{
    std::set<std::tuple<StateAccess, GLenum, GLuint>> seen;
    for (const FrameStateRow& row : kFrameStateRows)
    {
        if (row.access == StateAccess::Unread)
            continue;
        EXPECT_TRUE(seen.insert({row.access, row.pname, row.index}).second)
            << row.name << ": pname 0x" << std::hex << row.pname << " index " << row.index << " twice";
    }
}

// What a decision leaves must be the state's value at GL's start for the rows the effect resets, so
// a test that resets to the table's values resets to GL's defaults.
TEST(FrameStateTable, TheDecisionsThatLeaveAValueLeaveGlsDefault)
{
    for (const FrameStateRow& row : kFrameStateRows)
    {
        SCOPED_TRACE(row.name);
        switch (row.decision)
        {
        case StateDecision::SetToDefault:
            EXPECT_EQ(row.value, row.access == StateAccess::PolygonMode ? GL_FILL : 0);
            break;
        case StateDecision::OursThenValue:
            EXPECT_EQ(row.value, row.pname == GL_ACTIVE_TEXTURE ? GL_TEXTURE0 : 0);
            break;
        default:
            break;
        }
    }
}
