// The 3D stand-in's journal as text, as the SDK's sample host reads it through
// a C function: whole lines with newlines, cut to the buffer, the journal emptied.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "standin/3d/Standin3D.h"

namespace {

// Fills the journal with two known lines.
void RecordTwoLines()
{
    Standin3DReset();
    Standin3DJournal().Record("Game3DEffectCreate(%d)", 0);
    Standin3DJournal().Record("AddEffect(%s, %d) -> %d", "\"fire\"", 3, 0);
}

} // namespace

TEST(StandinJournalText, GivesTheLinesCutToTheBufferAndEmptiesTheJournal)
{
    const std::string strWhole = "Game3DEffectCreate(0)\nAddEffect(\"fire\", 3) -> 0\n";
    struct Case {
        unsigned    uSize;      // buffer size given
        std::string strCopied;  // what it holds afterwards
    };
    const Case cases[] = {
        {64, strWhole},
        {static_cast<unsigned>(strWhole.size() + 1), strWhole},
        {static_cast<unsigned>(strWhole.size()), strWhole.substr(0, strWhole.size() - 1)},
        {5, "Game"},
        {1, ""},
    };
    for (const Case& c : cases) {
        RecordTwoLines();
        char sz[64];
        std::memset(sz, 'x', sizeof(sz));
        EXPECT_EQ(Standin3DTakeJournalText(sz, c.uSize), strWhole.size()) << c.uSize;
        EXPECT_EQ(std::string(sz), c.strCopied) << c.uSize;
        EXPECT_TRUE(Standin3DJournal().Lines().empty()) << c.uSize;
    }
}

TEST(StandinJournalText, WritesNothingIntoNoBuffer)
{
    RecordTwoLines();
    char ch = 'x';
    EXPECT_EQ(Standin3DTakeJournalText(&ch, 0), 48u);
    EXPECT_EQ(ch, 'x');
    EXPECT_EQ(Standin3DTakeJournalText(nullptr, 0), 0u);
}
