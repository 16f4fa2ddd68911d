// CMyAni as the host uses it: forwarding to the host animation object with the
// handle's offset, and the real size in place of the frame size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <vellogic/MyAni.h>

#include "standin/data/StandinData.h"

namespace {

using Lines = std::vector<std::string>;

// A handle on the stand-in's "ani/a.ani" "Walk" (frames 64 x 80 and 32 x 16).
CMyAni WalkHandle(CMyPos posOffset, CMySize sizeReal)
{
    const CMySize frames[] = {{64, 80}, {32, 16}};
    StandinAddAni("ani/a.ani", "Walk", frames, 2);
    CMyAni ani;
    ani.SetAniPointer(GameDataSetQuery()->QueryAni("ani/a.ani", "Walk", 0, 0));
    ani.SetOffset(posOffset);
    ani.SetRealSize(sizeReal);
    // QueryAni writes a journal line of its own, so the journal is emptied last: the lines a test
    // expects then start with its own first call on the handle.
    StandinDataJournal().Clear();
    return ani;
}

// Without a host pointer the methods answer 0 or null, apart from the total GetSize(), which
// answers 1.
TEST(AniHandle, EmptyHandleAnswersNeutralValuesAndReachesNobody)
{
    const CMySize frames[] = {{8, 8}};
    StandinAddAni("ani/a.ani", "Walk", frames, 1);   // exists, but the handle has no pointer
    StandinDataJournal().Clear();
    CMyAni ani;
    RECT rc = {0, 0, 1, 1};
    EXPECT_EQ(ani.IsValid(), 0);
    EXPECT_EQ(ani.GetFrameAmount(), 0);
    EXPECT_EQ(ani.GetSize(), 1ul);
    EXPECT_EQ(ani.GetFrame(0), nullptr);
    CMySize size = ani.GetSize(5);
    EXPECT_EQ(size.iWidth, 0);
    EXPECT_EQ(size.iHeight, 0);
    EXPECT_EQ(ani.Show(0, 1, 2, 3, 4), 0);
    EXPECT_EQ(ani.ShowEx(0, 1, 2, &rc, 3, 4, 5, 6), 0);
    EXPECT_EQ(ani.ShowEx(0, 1, 2, 3, 4, 5), 0);
    EXPECT_EQ(ani.ShowExRotate(0, 1, 2, &rc, 3, 4, 5, 6, 7), 0);
    EXPECT_EQ(ani.GetOffset().x, 0);
    EXPECT_EQ(ani.GetOffset().y, 0);
    EXPECT_TRUE(StandinDataJournal().Take().empty());

    // An empty handle still reports a real size that was set.
    ani.SetRealSize(CMySize{40, 30});
    size = ani.GetSize(0);
    EXPECT_EQ(size.iWidth, 40);
    EXPECT_EQ(size.iHeight, 30);
}

// A real size counts from 1 x 1 up. A zero or negative extent on either side turns it off as a
// whole, so {40, 0} does not keep its width, and GetSize(1) falls back to the host's frame size.
TEST(AniHandle, RealSizeCountsOnlyWhenBothExtentsArePositive)
{
    struct Case {
        CMySize sizeReal;
        bool    bCounts;
    };
    const Case cases[] = {
        {{40, 30}, true}, {{1, 1}, true},   {{40, 0}, false},
        {{0, 30}, false}, {{-4, 30}, false}, {{40, -1}, false}, {{0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sizeReal.iWidth) + "x" + std::to_string(c.sizeReal.iHeight));
        CMyAni ani = WalkHandle(CMyPos{0, 0}, c.sizeReal);
        // No case uses -7 x -7, so it shows whether GetRealSize wrote to its argument: when it
        // returns 0, the caller's value must survive.
        CMySize size = {-7, -7};
        EXPECT_EQ(ani.GetRealSize(size), c.bCounts ? 1 : 0);
        CMySize expectReal = c.bCounts ? c.sizeReal : CMySize{-7, -7};   // untouched otherwise
        EXPECT_EQ(size.iWidth, expectReal.iWidth);
        EXPECT_EQ(size.iHeight, expectReal.iHeight);

        size = ani.GetSize(1);
        CMySize expectFrame = c.bCounts ? c.sizeReal : CMySize{32, 16};
        EXPECT_EQ(size.iWidth, expectFrame.iWidth);
        EXPECT_EQ(size.iHeight, expectFrame.iHeight);
        Lines expectCalls;
        // A counting real size answers GetSize(1) without the host, so the expected journal is
        // empty; otherwise one GetFrameSize call shows up.
        if (!c.bCounts)
            expectCalls.push_back("ani/a.ani:Walk.GetFrameSize(1) -> 32x16");
        EXPECT_EQ(StandinDataJournal().Take(), expectCalls);
    }
}

// The offset {3, -2} is added to the position before the host is called: 100, 100 becomes 103, 98,
// and -5, 0 becomes -2, -2. The rectangle, null included, passes unchanged, and the real size of
// 40 x 30 plays no part in these calls.
TEST(AniHandle, DrawingAddsTheOffsetAndPassesEverythingElseOn)
{
    CMyAni ani = WalkHandle(CMyPos{3, -2}, CMySize{40, 30});
    RECT rc = {1, 2, 3, 4};
    EXPECT_EQ(ani.Show(1, 100, 100, 2, 5), 1);
    EXPECT_EQ(ani.Show(7, -5, 0, 0, 0), 0);   // the host's answer for a missing frame
    EXPECT_EQ(ani.ShowEx(1, 100, 100, &rc, 3, 4, 2, 9), 1);
    EXPECT_EQ(ani.ShowEx(0, 0, 0, nullptr, 1, 1, 1, 1), 1);
    // ShowExRotate first fetches the frame and then draws through the bitmap it got. It returns 1
    // once the frame exists, although the bitmap returned 0; frame 9 is missing, so nothing is
    // drawn and the result is 0.
    EXPECT_EQ(ani.ShowExRotate(1, 100, 100, &rc, 3, 4, 2, 5, 90), 1);   // the bitmap says 0
    EXPECT_EQ(ani.ShowExRotate(9, 100, 100, &rc, 3, 4, 2, 5, 90), 0);
    EXPECT_EQ(StandinDataJournal().Take(),
              (Lines{
                  "ani/a.ani:Walk.Show(1, 103, 98, 2, 5) -> 1",
                  "ani/a.ani:Walk.Show(7, -2, -2, 0, 0) -> 0",
                  "ani/a.ani:Walk.ShowEx(1, 103, 98, {1, 2, 3, 4}, 3, 4, 2, 9) -> 1",
                  "ani/a.ani:Walk.ShowEx(0, 3, -2, null, 1, 1, 1, 1) -> 1",
                  "ani/a.ani:Walk.GetFrame(1) -> ani/a.ani:Walk[1]",
                  "ani/a.ani:Walk[1].ShowExRotate(103, 98, {1, 2, 3, 4}, 3, 4, 2, 5, 90) -> 0",
                  "ani/a.ani:Walk.GetFrame(9) -> null",
              }));
}

// The six-argument ShowEx builds a rectangle from 0, 0 to the size that GetSize would report, adds
// the offset and passes 0 as the host's last argument.
TEST(AniHandle, ShortShowExDrawsTheWholeFrameOfTheReportedSize)
{
    // With a real size the rectangle is that size, whatever the frame's own.
    CMyAni ani = WalkHandle(CMyPos{3, -2}, CMySize{40, 30});
    EXPECT_EQ(ani.ShowEx(0, 10, 20, 7, 8, 2), 1);
    EXPECT_EQ(StandinDataJournal().Take(),
              (Lines{"ani/a.ani:Walk.ShowEx(0, 13, 18, {0, 0, 40, 30}, 7, 8, 2, 0) -> 1"}));

    // Without one it is the host's frame size.
    ani = WalkHandle(CMyPos{0, 0}, CMySize{40, 0});
    // {40, 0} does not count as a real size, so the frame is measured first and then drawn: two
    // host calls, in this order.
    EXPECT_EQ(ani.ShowEx(1, 10, 20, 7, 8, 2), 1);
    EXPECT_EQ(StandinDataJournal().Take(),
              (Lines{"ani/a.ani:Walk.GetFrameSize(1) -> 32x16",
                     "ani/a.ani:Walk.ShowEx(1, 10, 20, {0, 0, 32, 16}, 7, 8, 2, 0) -> 1"}));
}

TEST(AniHandle, MeasuringAsksTheHost)
{
    CMyAni ani = WalkHandle(CMyPos{5, 5}, CMySize{0, 0});
    EXPECT_EQ(ani.IsValid(), 1);
    EXPECT_EQ(ani.GetFrameAmount(), 2);
    // The total is the sum of the frame areas: 5120 + 512 = 5632.
    EXPECT_EQ(ani.GetSize(), 64ul * 80 + 32 * 16);
    EXPECT_NE(ani.GetFrame(0), nullptr);
    EXPECT_EQ(ani.GetFrame(2), nullptr);
    EXPECT_EQ(StandinDataJournal().Take(),
              (Lines{"ani/a.ani:Walk.GetFrameAmount() -> 2", "ani/a.ani:Walk.GetSize() -> 5632",
                     "ani/a.ani:Walk.GetFrame(0) -> ani/a.ani:Walk[0]",
                     "ani/a.ani:Walk.GetFrame(2) -> null"}));
}

TEST(AniHandle, CopiesCarryAllThreeValuesAndLeaveTheHostObjectAlone)
{
    CMyAni original = WalkHandle(CMyPos{3, -2}, CMySize{40, 30});
    {
        CMyAni copy(original);
        CMyAni assigned;
        CMyAni& self = (assigned = original);
        EXPECT_EQ(&self, &assigned);
        for (CMyAni* pAni : {&copy, &assigned}) {
            CMySize size = {0, 0};
            EXPECT_EQ(pAni->GetRealSize(size), 1);
            EXPECT_EQ(size.iWidth, 40);
            EXPECT_EQ(size.iHeight, 30);
            EXPECT_EQ(pAni->GetOffset().x, 3);
            EXPECT_EQ(pAni->GetOffset().y, -2);
            EXPECT_EQ(pAni->Show(0, 0, 0, 0, 0), 1);
        }
    }
    // Both copies are gone by now. The journal holds three Show lines, one per handle, and nothing
    // else, so copying, assigning and destroying handles made no journaled call on the host
    // object.
    EXPECT_EQ(original.Show(0, 0, 0, 0, 0), 1);
    EXPECT_EQ(StandinDataJournal().Take(),
              Lines(3, "ani/a.ani:Walk.Show(0, 3, -2, 0, 0) -> 1"));

    original.SetAniPointer(nullptr);
    EXPECT_EQ(original.IsValid(), 0);
}

} // namespace
