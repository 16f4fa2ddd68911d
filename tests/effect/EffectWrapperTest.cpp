// The 3D effect object: substitution in both adds, Op6, Op24, the change
// pass, logging of adds, and everything else handed to the host unchanged.
#include "tests/effect/EffectFixture.h"

#include <functional>

using testsupport::LogMessages;
using testsupport::WriteFile;

namespace {

class EffectWrapperTest : public EffectTest {
protected:
    void SetUp() override
    {
        EffectTest::SetUp();
        WriteStandardEffectFiles();
    }
};

struct AddCase {
    const char* pszName;
    Lines       expectedPlain;   // after AddEffect; AddEffectEx gives the same with the variant
};

// The calls of AddEffectEx: the host's add variant in place of its add.
Lines WithVariant(Lines lines)
{
    // The opening parenthesis is part of the prefix, so only the plain add matches.
    // "AddEffect(\"fire_1024\", 7) -> 0" becomes "AddEffectVariant(\"fire_1024\", 7) -> 0", while
    // the SetEffectOffset lines pass through as they are.
    const std::string strPlain = "AddEffect(";
    for (std::string& line : lines) {
        if (line.starts_with(strPlain))
            line = "AddEffectVariant(" + line.substr(strPlain.size());
    }
    return lines;
}

const AddCase kAddCases[] = {
    {"fire", {"AddEffect(\"fire_1024\", 7) -> 0", "SetEffectOffset(10, -20, 30, 0) -> 17010"}},
    {"smoke", {"AddEffect(\"smoke\", 7) -> 0", "SetEffectOffset(4, 5, 6, 0) -> 17004"}},
    {"plain", {"AddEffect(\"plain_1024\", 7) -> 0", "SetEffectOffset(0, 0, 0, 0) -> 17000"}},
    {"untitled", {"AddEffect(\"untitled\", 7) -> 0"}},           // only in the 800 table
    {"unknown", {"AddEffect(\"unknown\", 7) -> 0"}},
    {"", {"AddEffect(\"\", 7) -> -1"}},
};

TEST_F(EffectWrapperTest, BothAddsSubstituteFromTheCurrentTable)
{
    Start();
    for (const AddCase& c : kAddCases) {
        EXPECT_EQ(m_pEffect->AddEffect(c.pszName, 7), c.pszName[0] != '\0' ? 0 : -1);
        EXPECT_EQ(Calls(), c.expectedPlain) << "AddEffect " << c.pszName;
        // Release has to come before CreateEffect, which overwrites the fixture's only pointer to
        // the object.
        m_pEffect->Release();
        CreateEffect();   // a fresh host object: indices start at 0 again

        EXPECT_EQ(m_pEffect->AddEffectEx(c.pszName, 7), c.pszName[0] != '\0' ? 0 : -1);
        EXPECT_EQ(Calls(), WithVariant(c.expectedPlain)) << "AddEffectEx " << c.pszName;
        m_pEffect->Release();
        // Leaves a new object for the next case, and after the last one for TearDown to release.
        CreateEffect();
    }
    // The logging switch was not turned on in this test, so the adds leave no message.
    EXPECT_EQ(LogMessages(), Lines{});
}

// The returned index is the host's own count, whichever add is used and whether or not the name is
// substituted. The failed add of the empty name uses up no index, so "b" follows "fire" with 2.
TEST_F(EffectWrapperTest, AddGivesTheHostsIndex)
{
    Start();
    EXPECT_EQ(m_pEffect->AddEffect("a", 0), 0);
    EXPECT_EQ(m_pEffect->AddEffectEx("fire", 0), 1);
    EXPECT_EQ(m_pEffect->AddEffect("", 0), -1);
    EXPECT_EQ(m_pEffect->AddEffect("b", 0), 2);
}

// The table is looked up at each add from the hub's current mode, so one effect object follows
// every change. Mode 0 reads the 1024 table, modes 1 and 2 the 800 table.
TEST_F(EffectWrapperTest, ScreenModeChangesSelectTheTableOfTheNextAdd)
{
    Start();
    struct Step {
        int         nMode;
        const char* pszExpectedAdd;
    };
    // 3 and -1 are refused by the hub: the table of the mode before stays.
    const Step kSteps[] = {{0, "fire_1024"}, {1, "fire_800"}, {3, "fire_800"}, {0, "fire_1024"},
                           {-1, "fire_1024"}, {2, "fire_800"}};
    for (const Step& step : kSteps) {
        m_pLogic->SetScreenMode(step.nMode);
        m_pEffect->AddEffect("fire", 1);
        Lines calls = Calls();
        // Two calls are expected because fire has an entry in both files: the add and its
        // SetEffectOffset. The check must stop the test here, since calls[0] is read next.
        ASSERT_EQ(calls.size(), 2u) << "mode " << step.nMode;
        // Only the start of the line is compared, because the index after it grows with each step
        // on the same object.
        EXPECT_TRUE(calls[0].starts_with(std::string("AddEffect(\"") + step.pszExpectedAdd + "\", 1)"))
            << "mode " << step.nMode << ": " << calls[0];
    }
}

TEST_F(EffectWrapperTest, NullNameIsRefusedWithoutCallingTheHost)
{
    Start();
    // Logging is on so that a refused add would show up in the log as well as in the journal.
    m_pLogic->SetLogAdded(1);
    EXPECT_EQ(m_pEffect->AddEffect(nullptr, 1), -1);
    EXPECT_EQ(m_pEffect->AddEffectEx(nullptr, 1), -1);
    m_pEffect->Op6(nullptr);
    EXPECT_EQ(m_pEffect->Op24(nullptr), 0);
    // Op24 refuses the empty name like a null one, whereas both adds and Op6 hand an empty name to
    // the host.
    EXPECT_EQ(m_pEffect->Op24(""), 0);
    EXPECT_EQ(Calls(), Lines{});
    EXPECT_EQ(LogMessages(), Lines{});
}

// The message carries the name the caller passed, "fire" and not "fire_1024". It is written even
// when the host answers -1, as for the empty name. The last add comes after the switch is off, so
// three messages remain from four adds.
TEST_F(EffectWrapperTest, LoggingSwitchLogsEveryAddUnderTheCallersName)
{
    Start();
    EXPECT_EQ(m_pLogic->SetLogAdded(1), 1);
    m_pEffect->AddEffect("fire", 0);      // substituted
    m_pEffect->AddEffectEx("unknown", 0); // no entry
    m_pEffect->AddEffect("", 0);          // the host gives -1
    EXPECT_EQ(m_pLogic->SetLogAdded(0), 0);
    m_pEffect->AddEffect("fire", 0);
    EXPECT_EQ(LogMessages(), (Lines{"**** Effect [fire] added. ****", "**** Effect [unknown] added. ****",
                                    "**** Effect [] added. ****"}));
}

struct NameCase {
    const char* pszName;
    Lines       expectedCalls;
};

// Op6 walks the three tables in order and calls the host once for each title it finds, without
// removing duplicates: fire_800 comes twice because tables 1 and 2 hold the same entries. The name
// itself is sent only when no table has an entry for it, so a name whose entries all lack a title
// reaches the host not at all.
TEST_F(EffectWrapperTest, Op6GoesToTheSubstitutesOfAllThreeTables)
{
    Start();
    const NameCase kCases[] = {
        {"fire", {"Op6(\"fire_1024\")", "Op6(\"fire_800\")", "Op6(\"fire_800\")"}},
        {"plain", {"Op6(\"plain_1024\")"}},
        {"smoke", {}},      // its only entry has no title
        {"untitled", {}},   // entries in tables 1 and 2, without title
        {"unknown", {"Op6(\"unknown\")"}},
        {"", {"Op6(\"\")"}},
    };
    for (const NameCase& c : kCases) {
        m_pEffect->Op6(c.pszName);
        EXPECT_EQ(Calls(), c.expectedCalls) << c.pszName;
    }
}

// Titles are asked in table order until one gives a nonzero result, which is reported as 1
// whatever its value. If all give 0, the name itself is asked and its result is returned
// unchanged.
TEST_F(EffectWrapperTest, Op24AsksTheSubstitutesFirstAndAnswersOneForANonzeroResult)
{
    Start();
    // The 5 comes from table 1, so table 2 and the plain name are not asked.
    Standin3DSetOp24Result("shared_800", 5);
    EXPECT_EQ(m_pEffect->Op24("shared"), 1);
    EXPECT_EQ(Calls(), (Lines{"Op24(\"shared_1024\") -> 0", "Op24(\"shared_800\") -> 5"}));

    Standin3DSetOp24Result("shared_800", 0);
    // With both titles at 0, three title calls precede the one for "shared", whose 9 comes back as
    // it is.
    Standin3DSetOp24Result("shared", 9);
    EXPECT_EQ(m_pEffect->Op24("shared"), 9);
    EXPECT_EQ(Calls(), (Lines{"Op24(\"shared_1024\") -> 0", "Op24(\"shared_800\") -> 0",
                              "Op24(\"shared_800\") -> 0", "Op24(\"shared\") -> 9"}));

    Standin3DSetOp24Result("smoke", -3);
    EXPECT_EQ(m_pEffect->Op24("smoke"), -3);   // untitled entry: only the name is asked
    EXPECT_EQ(Calls(), Lines{"Op24(\"smoke\") -> -3"});
}

// Before the host's Op3, each line of the change list is looked up with FindEffectIndex, and a
// found index is passed to Op21 together with the hub's change value. The list is worked through
// in file order with duplicates kept, so "glow" is handled twice.
TEST_F(EffectWrapperTest, Op3AppliesTheChangeValueToEveryHeldNameOfTheChangeList)
{
    Start();
    m_pEffect->AddEffect("glow", 0);   // no entry: the host holds "glow" as index 0
    m_pEffect->AddEffect("fire", 0);   // the host holds "fire_1024", not "fire"
    // Drops the lines of the two adds from the journal.
    Calls();

    EXPECT_EQ(m_pEffect->Op3(1, 2, 3), 3001);
    EXPECT_EQ(Calls(), (Lines{"FindEffectIndex(\"glow\") -> 0", "Op21(-1, 0, 1) -> 20999",
                              "FindEffectIndex(\"fire\") -> -1", "FindEffectIndex(\"glow\") -> 0",
                              "Op21(-1, 0, 1) -> 20999", "Op3(1, 2, 3) -> 3001"}));

    // The value is read again at each Op3, so the next pass sends 42 and gets 21042.
    EXPECT_EQ(m_pLogic->SetChangeValue(42), 42);
    m_pEffect->Op3(4, 5, 6);
    EXPECT_EQ(Calls(), (Lines{"FindEffectIndex(\"glow\") -> 0", "Op21(42, 0, 1) -> 21042",
                              "FindEffectIndex(\"fire\") -> -1", "FindEffectIndex(\"glow\") -> 0",
                              "Op21(42, 0, 1) -> 21042", "Op3(4, 5, 6) -> 3004"}));
}

TEST_F(EffectWrapperTest, Op3WithAnEmptyChangeListMakesOneHostCall)
{
    // Replaces the standard list and must come before Start, which loads it. The line starting
    // with a semicolon counts as a comment, not as a name.
    WriteFile("ini/EffectChange.ini", "; nothing to change\n");
    Start();
    EXPECT_EQ(m_pEffect->Op3(7, 8, 9), 3007);
    EXPECT_EQ(Calls(), Lines{"Op3(7, 8, 9) -> 3007"});
}

struct PassCase {
    const char*                       pszLine;      // the host call expected
    std::function<int(IMy3DEffect*)>  call;
    int                               nResult;
};

TEST_F(EffectWrapperTest, EveryOtherOperationGoesToTheHostsOperationInTheSamePosition)
{
    Start();
    const My3DEffectRecord rec{11, 12, 13};
    const PassCase kCases[] = {
        {"Op1() -> 1000", [](IMy3DEffect* p) { return p->Op1(); }, 1000},
        {"Op2() -> 2000", [](IMy3DEffect* p) { return p->Op2(); }, 2000},
        {"Op5(1) -> 5001", [](IMy3DEffect* p) { return p->Op5(1); }, 5001},
        {"Op7(2) -> 7002", [](IMy3DEffect* p) { return p->Op7(2); }, 7002},
        {"Op8(3) -> 8003", [](IMy3DEffect* p) { return p->Op8(3); }, 8003},
        {"Op9(4, 5) -> 9004", [](IMy3DEffect* p) { return p->Op9(4, 5); }, 9004},
        {"Op10(6, 7) -> 10006", [](IMy3DEffect* p) { return p->Op10(6, 7); }, 10006},
        {"Op11(1, 2, 3, 4, 5) -> 11001", [](IMy3DEffect* p) { return p->Op11(1, 2, 3, 4, 5); }, 11001},
        {"Op12(6, 7, 8, 9, 10) -> 12006", [](IMy3DEffect* p) { return p->Op12(6, 7, 8, 9, 10); }, 12006},
        {"Op13(-1, -2, -3, -4, -5) -> 12999",
         [](IMy3DEffect* p) { return p->Op13(-1, -2, -3, -4, -5); }, 12999},
        {"Op14(8, 9) -> 14008", [](IMy3DEffect* p) { return p->Op14(8, 9); }, 14008},
        {"Op15(10, 11) -> 15010", [](IMy3DEffect* p) { return p->Op15(10, 11); }, 15010},
        {"Op16() -> 16000", [](IMy3DEffect* p) { return p->Op16(); }, 16000},
        {"SetEffectOffset(1, 2, 3, 4) -> 17001",
         [](IMy3DEffect* p) { return p->SetEffectOffset(1, 2, 3, 4); }, 17001},
        // An offset of INT_MAX from a data file: the stand-in's answer wraps.
        {"SetEffectOffset(2147483647, 0, 0, 0) -> -2147466649",
         [](IMy3DEffect* p) { return p->SetEffectOffset(2147483647, 0, 0, 0); }, -2147466649},
        {"Op18(5) -> 18005", [](IMy3DEffect* p) { return p->Op18(5); }, 18005},
        {"Op19(6) -> 19006", [](IMy3DEffect* p) { return p->Op19(6); }, 19006},
        {"Op20(7) -> 20007", [](IMy3DEffect* p) { return p->Op20(7); }, 20007},
        {"Op21(8, 9, 10) -> 21008", [](IMy3DEffect* p) { return p->Op21(8, 9, 10); }, 21008},
        {"Op22(1, 2, 3, 4) -> 22001", [](IMy3DEffect* p) { return p->Op22(1, 2, 3, 4); }, 22001},
        {"Op23(9) -> 23009", [](IMy3DEffect* p) { return p->Op23(9); }, 23009},
        // Change list names and effect names reach FindEffectIndex unsubstituted.
        {"FindEffectIndex(\"fire\") -> -1", [](IMy3DEffect* p) { return p->FindEffectIndex("fire"); }, -1},
        {"Op26(1) -> 26001", [](IMy3DEffect* p) { return p->Op26(1); }, 26001},
        {"Op27(2) -> 27002", [](IMy3DEffect* p) { return p->Op27(2); }, 27002},
        {"Op28({11, 12, 13}, 14) -> 28011", [rec](IMy3DEffect* p) { return p->Op28(rec, 14); }, 28011},
        {"Op29({11, 12, 13}, 15) -> 29011", [rec](IMy3DEffect* p) { return p->Op29(rec, 15); }, 29011},
        {"Op30(3, 4, 5) -> 30003", [](IMy3DEffect* p) { return p->Op30(3, 4, 5); }, 30003},
        {"Op31() -> 31000", [](IMy3DEffect* p) { return p->Op31(); }, 31000},
        {"Op32(6, 7) -> 32006", [](IMy3DEffect* p) { return p->Op32(6, 7); }, 32006},
        {"Op34(8, 9) -> 34008", [](IMy3DEffect* p) { return p->Op34(8, 9); }, 34008},
    };
    for (const PassCase& c : kCases) {
        EXPECT_EQ(c.call(m_pEffect), c.nResult) << c.pszLine;
        EXPECT_EQ(Calls(), Lines{c.pszLine});
    }
}

TEST_F(EffectWrapperTest, EachCreateMakesItsOwnHostObjectAndReleaseFreesIt)
{
    Start();
    // Made after Start emptied the journal, so this creation is the first line expected below.
    IMy3DEffect* pOther = My3DEffectCreate();
    ASSERT_NE(pOther, nullptr);
    EXPECT_EQ(Standin3DLiveObjects(), 2);
    EXPECT_EQ(m_pEffect->AddEffect("a", 0), 0);
    // Also index 0, because each host object counts its own effects.
    EXPECT_EQ(pOther->AddEffect("b", 0), 0);
    EXPECT_EQ(pOther->FindEffectIndex("a"), -1);
    EXPECT_EQ(pOther->Release(), 0);
    EXPECT_EQ(Standin3DLiveObjects(), 1);
    EXPECT_EQ(Calls(), (Lines{"Game3DEffectCreate(0)", "AddEffect(\"a\", 0) -> 0", "AddEffect(\"b\", 0) -> 0",
                              "FindEffectIndex(\"a\") -> -1", "Release()"}));
}

TEST_F(EffectWrapperTest, WithoutAHostObjectEveryOperationIsANoOp)
{
    Start();
    // Set only after Start, so the fixture's own object still has its host object and just the
    // next one goes without.
    Standin3DSetCreateFails(true);
    IMy3DEffect* pEffect = My3DEffectCreate();
    ASSERT_NE(pEffect, nullptr);
    // With logging on, the empty log below shows that an add without a host object is not logged,
    // unlike an add the host itself answers with -1.
    m_pLogic->SetLogAdded(1);
    EXPECT_EQ(pEffect->AddEffect("fire", 0), -1);
    EXPECT_EQ(pEffect->AddEffectEx("fire", 0), -1);
    EXPECT_EQ(pEffect->FindEffectIndex("fire"), -1);
    EXPECT_EQ(pEffect->Op3(1, 2, 3), 0);
    EXPECT_EQ(pEffect->Op24("fire"), 0);
    EXPECT_EQ(pEffect->Op9(1, 2), 0);
    pEffect->Op6("fire");
    EXPECT_EQ(pEffect->Release(), 0);
    EXPECT_EQ(Calls(), Lines{"Game3DEffectCreate(0)"});
    EXPECT_EQ(LogMessages(), Lines{});
}

// Without a hub there is no store: names pass unchanged, nothing is logged.
void ExpectPassThrough(IMy3DEffect* pEffect)
{
    EXPECT_EQ(pEffect->AddEffect("fire", 7), 0);
    // Index 1, as this is the second effect in the same host object.
    EXPECT_EQ(pEffect->AddEffectEx("shared", 8), 1);
    pEffect->Op6("fire");
    EXPECT_EQ(pEffect->Op24("shared"), 0);
    // With a hub, the names of the change list would be looked up first; here the host sees Op3
    // alone.
    EXPECT_EQ(pEffect->Op3(1, 2, 3), 3001);
    EXPECT_EQ(Standin3DJournal().Take(),
              (Lines{"AddEffect(\"fire\", 7) -> 0", "AddEffectVariant(\"shared\", 8) -> 1", "Op6(\"fire\")",
                     "Op24(\"shared\") -> 0", "Op3(1, 2, 3) -> 3001"}));
    EXPECT_EQ(LogMessages(), Lines{});
}

TEST_F(EffectWrapperTest, BeforeTheHubExistsEverythingPassesThrough)
{
    // Used instead of Start so that no hub is created; m_pLogic stays null in this test.
    CreateEffect();
    ExpectPassThrough(m_pEffect);
}

TEST_F(EffectWrapperTest, AfterTheHubIsDestroyedEverythingPassesThrough)
{
    Start();
    m_pLogic->SetLogAdded(1);
    // The effect object was made while the hub existed, yet it must go on working without it. The
    // logging switch goes with the hub, and m_pLogic must not be used from here on.
    DestroyVelLogic();
    ExpectPassThrough(m_pEffect);
}

} // namespace
