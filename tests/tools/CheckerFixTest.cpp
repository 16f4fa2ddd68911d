// The checker's fixes, suggestions, rule selection and the forms CI reads:
// --fix makes the client read what it reads from the unbroken file, --diff
// shows the same and writes nothing, unsafe fixes wait for --unsafe-fixes,
// --select / --ignore / vel_checker.ini choose what counts, --explain
// documents every rule, and --format github and SARIF place every finding.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/common/TestSupport.h"
#include "tests/tools/CheckerRun.h"
#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/FixModel.h"
#include "tools/checker/report/GithubReport.h"
#include "tools/checker/report/SarifReport.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

using testsupport::CheckerRun;
using testsupport::ReadFile;
using testsupport::RunChecker;
using testsupport::WriteFile;

// A clean client with a GBK name (火球, BB F0 C7 F2) and CR LF and LF files.
const std::map<std::string, std::string> kClean = {
    {"ini/My3DEffect1024.ini", "[\xBB\xF0\xC7\xF2]\nTitle=FireBall01\nOffsetX=1\nOffsetY=2\n"
                               "[Ice]\nTitle=Ice01\n"},
    {"ini/My3DEffect800.ini", "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\nOffsetY=2\r\n"},
    {"ini/EffectChange.ini", "FireBall01\nIce01\n"},
    {"ini/AniSelection.ini", "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\n"
                             "Ani1=Face1s 48 60 0 -2\nAni2=NULL 0 0 0 0\n"},
};

// Writes the clean client below a folder, with one file replaced.
void WriteClient(const std::string& strFolder, const std::string& strFile = "",
                 const std::string& strBytes = "")
{
    // The four names come from kClean, and strFile is compared with each exactly. The empty
    // default matches none of them, so the folder becomes the clean client. A name that is not in
    // the map would also leave everything clean and strBytes unused.
    for (const auto& [strName, strText] : kClean)
        WriteFile(strFolder + "/" + strName, strName == strFile ? strBytes : strText);
}

// The rule codes of a folder's findings, from the JSON form.
std::multiset<std::string> CodesOf(const std::vector<std::string>& vecArgs)
{
    // The caller's list stays as it was; the format option goes onto a copy, so the same arguments
    // can be run again in another form, as the selection test does.
    std::vector<std::string> vecJson = vecArgs;
    vecJson.insert(vecJson.end(), {"--format", "json"});
    const CheckerRun run = RunChecker(vecJson);
    // A multiset keeps repeats: two findings of one rule give two entries. Equality with an
    // expected set therefore checks how many findings there are as well as which rules they come
    // from.
    std::multiset<std::string> setCodes;
    const nlohmann::json doc = nlohmann::json::parse(run.strOut);
    // Findings of all folders in the run go into one set, so the caller can't tell from it which
    // folder a code came from.
    for (const auto& folder : doc["folders"])
        for (const auto& f : folder["findings"])
            setCodes.insert(f["rule"].get<std::string>());
    return setCodes;
}

// One way to break one file of the clean client. The other three files stay as in kClean, so a
// difference between the two clients comes from strBroken.
struct FixCase {
    const char* pszName;
    const char* pszFile;
    std::string strBroken;   // the clean file broken one way
    const char* pszCode;     // what the checker finds in it
};

// googletest finds this overload by argument-dependent lookup and prints the case's name in
// failure messages instead of a dump of the struct's bytes.
void PrintTo(const FixCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Holds no state of its own; it ties the parameter type to the suite name that TEST_P and
// INSTANTIATE_TEST_SUITE_P use.
class CheckerSafeFix : public testing::TestWithParam<FixCase> {};

// What the client reads is taken from the --state output. The broken folder must differ from the
// clean one before --fix and equal it afterwards, so the test judges the effect of the repair and
// not the exact bytes it wrote.
TEST_P(CheckerSafeFix, MakesTheClientReadWhatItReadsFromTheUnbrokenFile)
{
    const FixCase& c = GetParam();
    WriteClient("clean");
    WriteClient("broken", c.pszFile, c.strBroken);
    const std::string strPath = std::string("broken/") + c.pszFile;
#ifndef _WIN32
    // 0640 differs from the 0644 that a newly created file gets under the common umask 022, so a
    // rewrite that lost the file's permissions would show in the stat check after --fix.
    ASSERT_EQ(chmod(strPath.c_str(), 0640), 0);
#endif
    // At least one, not exactly one: a broken file may yield the rule several times or other rules
    // beside it.
    EXPECT_GE(CodesOf({"broken"}).count(c.pszCode), 1u);
    // This is the reference for the later comparison. If the clean client had findings of its own,
    // equality with it would prove little, so the test stops here.
    const CheckerRun clean = RunChecker({"clean", "--state"});
    ASSERT_EQ(clean.nStatus, 0) << clean.strOut;
    // Guards the test itself: if the break made no difference to the state, the equality after
    // --fix would hold even when nothing had been repaired.
    EXPECT_NE(RunChecker({"broken", "--state"}).strOut, clean.strOut);

    // --diff shows the fix and writes nothing.
    const CheckerRun diff = RunChecker({"broken", "--diff"});
    // Status 1 means that there is something to fix; the same command returns 0 further down, once
    // the file has been fixed.
    EXPECT_EQ(diff.nStatus, 1) << diff.strErr;
    // The expected first line is "--- " (4 characters), the path, and 3 more for "a/" and the
    // newline, hence 4 + size + 3.
    EXPECT_EQ(diff.strOut.substr(0, 4 + strPath.size() + 3), "--- a/" + strPath + "\n");
    EXPECT_EQ(ReadFile(strPath), c.strBroken);

    const CheckerRun fix = RunChecker({"broken", "--fix"});
    // Status 0 after --fix says that no finding remains, which is stronger than saying that some
    // edits were made.
    EXPECT_EQ(fix.nStatus, 0) << fix.strOut << fix.strErr;
    EXPECT_EQ(fix.strOut, "broken: no findings in the four data files\n");
    // One file was broken, so one file may be rewritten; a higher count would mean that clean
    // files were touched as well.
    EXPECT_NE(fix.strErr.find("applied in 1 file"), std::string::npos) << fix.strErr;
    EXPECT_EQ(RunChecker({"broken", "--state"}).strOut, clean.strOut);
#ifndef _WIN32
    struct stat st = {};
    ASSERT_EQ(stat(strPath.c_str(), &st), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
#endif
    // Nothing is left to fix.
    const std::string strFixed = ReadFile(strPath);
    // Fixing must reach a fixed point: a second --diff and a second --fix find nothing, and the
    // bytes stay equal to those of the first run.
    EXPECT_EQ(RunChecker({"broken", "--diff"}).nStatus, 0);
    EXPECT_EQ(RunChecker({"broken", "--fix"}).nStatus, 0);
    EXPECT_EQ(ReadFile(strPath), strFixed);
}

// Each case names the rule expected for its break. In the Utf8 cases the bytes E7 81 AB E7 90 83
// are the same two characters as BB F0 C7 F2 in GBK, so recoding restores the section name.
// KeyLetterCase also has a blank before "=" in "OFFSETY =2", so one key needs both repairs. The
// lambda turns pszName into the test's name, so names must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Fixes, CheckerSafeFix,
    testing::Values(
        FixCase{"ByteOrderMark", "ini/My3DEffect800.ini",
                "\xEF\xBB\xBF[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\nOffsetY=2\r\n", "VL105"},
        FixCase{"Utf8", "ini/My3DEffect1024.ini",
                "[\xE7\x81\xAB\xE7\x90\x83]\nTitle=FireBall01\nOffsetX=1\nOffsetY=2\n[Ice]\nTitle=Ice01\n",
                "VL104"},
        FixCase{"Utf8WithMark", "ini/My3DEffect1024.ini",
                "\xEF\xBB\xBF[\xE7\x81\xAB\xE7\x90\x83]\nTitle=FireBall01\nOffsetX=1\nOffsetY=2\n"
                "[Ice]\nTitle=Ice01\n", "VL104"},
        FixCase{"CrAlone", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\rTitle=FireBall01\rOffsetX=1\rOffsetY=2\r[Ice]\rTitle=Ice01\r", "VL201"},
        FixCase{"MixedLineEnds", "ini/AniSelection.ini",
                "[@PlayerFace.Ani]\r\n[One]\rAni0=Face1 64 80 0 0\nAni1=Face1s 48 60 0 -2\r"
                "Ani2=NULL 0 0 0 0\n", "VL201"},
        FixCase{"KeyLetterCase", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\nTitle=FireBall01\noffsetX=1\nOFFSETY =2\n[Ice]\nTitle=Ice01\n", "VL302"},
        FixCase{"BlankBeforeEquals", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\nTitle \t=FireBall01\nOffsetX=1\nOffsetY=2\n[Ice]\nTitle=Ice01\n", "VL302"},
        // Two rounds: the line ends first, then the key that was behind a lost byte.
        FixCase{"CrAloneAndLetterCase", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\rTitle=FireBall01\roffsetx=1\rOffsetY=2\r[Ice]\rTitle=Ice01\r", "VL201"}),
    [](const testing::TestParamInfo<FixCase>& param) { return param.param.pszName; });

TEST(CheckerFix, DiffIsAUnifiedDiffOfTheFixesAndAFileThatCannotBeFixedStays)
{
    WriteClient("client", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\nTitle=FireBall01\noffsetx=1\nOffsetY=2\n[Ice]\nTitle=Ice01\n");
    CheckerRun run = RunChecker({"client", "--diff"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(run.strOut, "--- a/client/ini/My3DEffect1024.ini\n+++ b/client/ini/My3DEffect1024.ini\n"
                          "@@ -1,6 +1,6 @@\n [\xBB\xF0\xC7\xF2]\n Title=FireBall01\n-offsetx=1\n+OffsetX=1\n"
                          " OffsetY=2\n [Ice]\n Title=Ice01\n");
    EXPECT_EQ(RunChecker({"client"}).nStatus, 1);   // written nothing
    // A clean folder has nothing to show.
    WriteClient("clean");
    run = RunChecker({"clean", "--diff"});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut, "");
    // A character GBK lacks: the UTF-8 file is not recoded, and the finding stays.
    WriteClient("emoji", "ini/EffectChange.ini", "FireBall01\nIce01\n; \xF0\x9F\x94\xA5\n");
    // The clover of cases above recodes UTF-8 to GBK; here one character has no GBK form, so the
    // whole file is left alone, even though its other lines are plain ASCII.
    run = RunChecker({"emoji", "--fix"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strOut.find("[VL104]"), std::string::npos) << run.strOut;
    EXPECT_EQ(ReadFile("emoji/ini/EffectChange.ini"), "FireBall01\nIce01\n; \xF0\x9F\x94\xA5\n");
#ifndef _WIN32
    // A data file that is a link stays a link: what it names is not fixed by a rename.
    WriteFile("elsewhere.ini", "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\r\n");
    // The regular file has to go first, since create_symlink fails when the name already exists.
    std::filesystem::remove("clean/ini/My3DEffect800.ini");
    // A relative link target is resolved from the folder that holds the link, clean/ini, so two
    // steps up lead to elsewhere.ini in the test's working folder.
    std::filesystem::create_symlink("../../elsewhere.ini", "clean/ini/My3DEffect800.ini");
    run = RunChecker({"clean", "--fix"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_NE(run.strErr.find("clean/ini/My3DEffect800.ini: is a link: not fixed"), std::string::npos) << run.strErr;
    // Renaming a new file over the link would have replaced the link with a regular file and left
    // elsewhere.ini as it was, so both the link and the target's bytes are checked.
    EXPECT_TRUE(std::filesystem::is_symlink("clean/ini/My3DEffect800.ini"));
    EXPECT_EQ(ReadFile("elsewhere.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\r\n");
#endif
}

TEST(CheckerFix, OnATerminalTheDiffShowsGbkAsTextAndNoControlByte)
{
    // The value carries a raw escape byte (1B) and the lines end in CR LF, so the output has both
    // kinds of control byte to deal with. The second argument of RunChecker makes the run behave
    // as on a terminal.
    WriteClient("client", "ini/My3DEffect800.ini", "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\x1B\r\n");
    const CheckerRun run = RunChecker({"client", "--diff"}, true);
    EXPECT_EQ(run.nStatus, 1);
    // On a terminal the GBK name arrives as UTF-8 and the CR as the two visible characters
    // backslash and r; the line feed after them is the diff's own line end.
    EXPECT_NE(run.strOut.find(" [\xE7\x81\xAB\xE7\x90\x83]\\r\n"), std::string::npos) << run.strOut;
    EXPECT_NE(run.strOut.find("+OffsetY=2\\x1B\\r\n"), std::string::npos) << run.strOut;
    EXPECT_EQ(run.strOut.find('\r'), std::string::npos);
    EXPECT_EQ(run.strOut.find('\x1B'), std::string::npos);
}

TEST(CheckerFix, TheDiffOfTheWholeLineEndsAppliesAsPatchReadsIt)
{
    // A file ended by CR alone is one line for patch: the hunk replaces it whole.
    const std::string strOld = "[A]\rTitle=a\r";
    // The new text has two lines ended by LF where the old one has none, which gives the header
    // "-1 +1,2": a count of 1 is left out, and the old side needs the "No newline at end of file"
    // mark.
    const std::string strNew = "[A]\r\nTitle=a\r\n";
    EXPECT_EQ(checker::UnifiedDiff(strOld, strNew, "a/x", "b/x"),
              "--- a/x\n+++ b/x\n@@ -1 +1,2 @@\n-[A]\rTitle=a\r\n\\ No newline at end of file\n"
              "+[A]\r\n+Title=a\r\n");
    // Changes far apart make hunks of their own, with three lines of context.
    std::string strMany;
    for (int i = 0; i < 20; ++i)
        strMany += "k" + std::to_string(i) + "\n";
    std::string strChanged = strMany;
    strChanged.replace(strChanged.find("k2\n"), 3, "K2\n");
    strChanged.replace(strChanged.find("k17\n"), 4, "K17\n");
    const std::string strDiff = checker::UnifiedDiff(strMany, strChanged, "a", "b");
    EXPECT_NE(strDiff.find("@@ -1,6 +1,6 @@\n k0\n k1\n-k2\n+K2\n k3\n k4\n k5\n"), std::string::npos) << strDiff;
    EXPECT_NE(strDiff.find("@@ -15,6 +15,6 @@\n k14\n k15\n k16\n-k17\n+K17\n k18\n k19\n"), std::string::npos)
        << strDiff;
    // Equal texts give an empty string, without even the two file header lines; the empty --diff
    // output of a clean folder fits this.
    EXPECT_EQ(checker::UnifiedDiff(strMany, strMany, "a", "b"), "");
}

TEST(CheckerFix, EditsThatOverlapWaitForTheNextRound)
{
    checker::FolderReport report;
    checker::Finding finding;
    finding.strFile = "f";
    // Each call gives the shared finding a single new fix and pushes a copy, so the report ends up
    // with five findings of one fix each, in the order of the calls.
    auto addFix = [&](bool bSafe, std::size_t nBegin, std::size_t nEnd, const char* pszBytes) {
        checker::Fix fix;
        fix.bSafe = bSafe;
        fix.vecEdits.push_back(checker::Edit{nBegin, nEnd, pszBytes});
        finding.vecFixes = {fix};
        report.vecFindings.push_back(finding);
    };
    // Positions are byte offsets into the original text with the end excluded: 4 to 6 replaces
    // "45". This edit is added before the one at 0, so the result also shows that edits need not
    // come in file order.
    addFix(true, 4, 6, "XY");
    addFix(true, 0, 1, "Q");
    addFix(true, 5, 8, "no");        // overlaps the first
    addFix(false, 8, 9, "unsafe");
    addFix(true, 9, 40, "past the end");
    std::size_t nFixes = 0;
    // The 10 is the size of the text, which rules out the edit that ends at 40. Of the safe edits,
    // 5 to 8 gives way to 4 to 6, which was added earlier, so two are left: "0" becomes "Q" and
    // "45" becomes "XY", giving "Q123XY6789".
    const std::vector<checker::Edit> vecEdits = checker::RoundEdits(report, "f", 10, false, nFixes);
    EXPECT_EQ(nFixes, 2u);
    EXPECT_EQ(checker::ApplyEdits("0123456789", vecEdits), "Q123XY6789");
    // With unsafe fixes allowed, byte 8 is replaced too. The offsets still refer to the original
    // text although "XY" and "Q" were put in before it; the overlapping edit and the one past the
    // end stay out.
    EXPECT_EQ(checker::ApplyEdits("0123456789", checker::RoundEdits(report, "f", 10, true, nFixes)),
              "Q123XY67unsafe9");
}

TEST(CheckerSuggestions, AMisspeltKeyOrChangeNameGetsItsNearestNameAsAnUnsafeFix)
{
    // Two unknown keys: OfsetY lacks one letter of OffsetY alone, while OffsetW is one letter away
    // from three keys. The first gets a suggestion, the second does not.
    WriteClient("client", "ini/My3DEffect1024.ini",
                "[\xBB\xF0\xC7\xF2]\nTitle=FireBall01\nOffsetX=1\nOfsetY=2\n[Ice]\nTitle=Ice01\nOffsetW=3\n");
    WriteClient("clean");
    const std::string strBroken = ReadFile("client/ini/My3DEffect1024.ini");
    CheckerRun run = RunChecker({"client"});
    EXPECT_NE(run.strOut.find("client/ini/My3DEffect1024.ini:4:1: error: unknown key \"OfsetY\"; it is "
                              "never read (keys: Title, OffsetX, OffsetY, OffsetZ). Did you mean "
                              "\"OffsetY\"? [VL303]"), std::string::npos) << run.strOut;
    // OffsetW is as near to OffsetX, OffsetY and OffsetZ: no guess.
    EXPECT_NE(run.strOut.find("unknown key \"OffsetW\"; it is never read (keys: Title, OffsetX, OffsetY, "
                              "OffsetZ) [VL303]"), std::string::npos) << run.strOut;
    const nlohmann::json finding = nlohmann::json::parse(RunChecker({"client", "--format", "json"}).strOut)
                                       ["folders"][0]["findings"][0];
    EXPECT_EQ(finding["fix"], "did you mean \"OffsetY\"?");
    EXPECT_EQ(finding["fixes"][0]["safe"], false);
    EXPECT_EQ(finding["fixes"][0]["title"], "rename \"OfsetY\" to \"OffsetY\"");
    // The edit counts bytes from the start of the file: 7 for the section line, 17 for the title
    // and 10 for OffsetX put the key at 34, and its 6 letters end at 40.
    const std::size_t nAt = strBroken.find("OfsetY");
    EXPECT_EQ(finding["fixes"][0]["edits"][0]["begin"], nAt);
    EXPECT_EQ(finding["fixes"][0]["edits"][0]["end"], nAt + 6);
    // The replacement is given as hex digits, two for each byte: 4f 66 66 73 65 74 59 spells
    // "OffsetY".
    EXPECT_EQ(finding["fixes"][0]["edits"][0]["hex"], "4f666673657459");
    // Safe fixes only: the guess waits; with --unsafe-fixes it is made.
    run = RunChecker({"client", "--fix"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(ReadFile("client/ini/My3DEffect1024.ini"), strBroken);
    // Usage errors write nothing, not even a safe fix.
    WriteClient("safe", "ini/My3DEffect800.ini", "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\r\n");
    // The folder has a safe fix waiting (offsety), so a run that wrote before checking its options
    // would be seen in the file comparison below. The refused combinations are --unsafe-fixes
    // without --fix or --diff, a diff or fix with another format, two modes at once, and a
    // selection that names no rule.
    for (const std::vector<std::string>& vecArgs :
         {std::vector<std::string>{"safe", "--unsafe-fixes"}, {"safe", "--diff", "--format", "json"},
          {"safe", "--fix", "--format", "html"}, {"safe", "--fix", "--diff"}, {"safe", "--fix", "--state"},
          {"safe", "--fix", "--select", "VL0"}})
        EXPECT_EQ(RunChecker(vecArgs).nStatus, 2) << vecArgs.back();
    EXPECT_EQ(ReadFile("safe/ini/My3DEffect800.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\r\n");
    // A mended key that the section has already could come first and change
    // what the client reads: a guess, made only with --unsafe-fixes.
    const std::string strTwice = "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=5\r\nOffsetY=2\r\n";
    WriteClient("twice", "ini/My3DEffect800.ini", strTwice);
    // The finding exists, but its fix counts as unsafe here, so the diff is empty although --fix
    // still returns 1.
    EXPECT_EQ(RunChecker({"twice", "--diff"}).strOut, "");
    EXPECT_EQ(RunChecker({"twice", "--fix"}).nStatus, 1);
    EXPECT_EQ(ReadFile("twice/ini/My3DEffect800.ini"), strTwice);
    EXPECT_NE(RunChecker({"twice", "--diff", "--unsafe-fixes"}).strOut.find("+OffsetY=5\r\n"), std::string::npos);
    // An ignored or a suppressed finding is not fixed.
    EXPECT_EQ(RunChecker({"safe", "--fix", "--ignore", "VL302"}).nStatus, 0);
    EXPECT_EQ(ReadFile("safe/ini/My3DEffect800.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\noffsety=2\r\n");
    // The comment accepts VL302 for the line below it, so there is nothing left to report or to
    // fix and the odd key must survive --fix.
    const std::string strAccepted = "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s\r\n; vl-disable-next-line VL302\r\noffsety=2\r\n";
    WriteFile("safe/ini/My3DEffect800.ini", strAccepted);
    EXPECT_EQ(RunChecker({"safe", "--fix"}).nStatus, 0);
    EXPECT_EQ(ReadFile("safe/ini/My3DEffect800.ini"), strAccepted);
    // Both kinds of fix are now allowed, so OfsetY is renamed.
    run = RunChecker({"client", "--fix", "--unsafe-fixes"});
    EXPECT_EQ(run.nStatus, 1);   // OffsetW stays
    EXPECT_EQ(ReadFile("client/ini/My3DEffect1024.ini"),
              "[\xBB\xF0\xC7\xF2]\nTitle=FireBall01\nOffsetX=1\nOffsetY=2\n[Ice]\nTitle=Ice01\nOffsetW=3\n");

    // A change list name the tables lack, near one they have; a variant of a
    // name ("Ice01_s") is no misspelling.
    WriteClient("changes", "ini/EffectChange.ini", "FireBal01\nIce01_s\nIce01\n");
    run = RunChecker({"changes"});
    // The whole output is compared, which also proves that Ice01_s, a name no table has either,
    // gets no finding.
    EXPECT_EQ(run.strOut, "changes/ini/EffectChange.ini:1:1: warning: no effect table has the effect "
                          "\"FireBal01\"; the change value is applied to the effects of that name, and "
                          "none is likely to have it. Did you mean \"FireBall01\"? [VL404]\n"
                          "1 finding in changes: 0 errors, 1 warning\n");
    EXPECT_EQ(RunChecker({"changes", "--fix", "--unsafe-fixes"}).nStatus, 0);
    EXPECT_EQ(ReadFile("changes/ini/EffectChange.ini"), "FireBall01\nIce01_s\nIce01\n");
}

TEST(CheckerRules, Ani2OtherThanThePlaceholderIsNeverShown)
{
    // Section Two writes the placeholder with two blanks after NULL and has no Ani1. Neither may
    // be reported, which the comparison of the whole output below checks.
    WriteClient("client", "ini/AniSelection.ini",
                "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\nAni1=Face1s 48 60 0 -2\nAni2=Face1m 56 70 0 0\n"
                "[Two]\nAni0=Face2 64 80 0 0\nAni2=NULL  0 0 0 0\n");
    const CheckerRun run = RunChecker({"client"});
    // Column 6 is where the value starts, right after the five characters of "Ani2=".
    EXPECT_EQ(run.strOut, "client/ini/AniSelection.ini:5:6: warning: Ani2 \"Face1m 56 70 0 0\" is never "
                          "shown; the manager stores screen mode 2 as 1, so mode 2 shows the Ani1 values. "
                          "Write Ani2=NULL 0 0 0 0, or put the values in Ani1. [VL509]\n"
                          "1 finding in client: 0 errors, 1 warning\n");
}

// One combination of command line options and configuration file, with the rules that may still be
// reported. All cases run on the same broken table, so setCodes is a subset of its three findings.
struct SelectionCase {
    const char*                pszName;
    std::vector<std::string>   vecArgs;      // after the folder
    const char*                pszConfig;    // client/vel_checker.ini; null: none
    std::multiset<std::string> setCodes;     // what is reported
};

void PrintTo(const SelectionCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class CheckerSelection : public testing::TestWithParam<SelectionCase> {};

TEST_P(CheckerSelection, ReportsWhatTheOptionsAndTheConfigurationChoose)
{
    const SelectionCase& c = GetParam();
    // VL302, VL303 and VL402 in the effect table.
    WriteClient("client", "ini/My3DEffect800.ini",
                "[\xBB\xF0\xC7\xF2]\r\nTitle=FireBall01_s \r\noffsety=2\r\nOffsetW=1\r\n");
    // This file is written for every case but lies beside the client folder, where it takes effect
    // when --config names it.
    WriteFile("other.ini", "[checker]\nignore=VL3\n");
    if (c.pszConfig != nullptr)
        WriteFile("client/vel_checker.ini", c.pszConfig);
    std::vector<std::string> vecArgs = {"client"};
    vecArgs.insert(vecArgs.end(), c.vecArgs.begin(), c.vecArgs.end());
    EXPECT_EQ(CodesOf(vecArgs), c.setCodes);
    const CheckerRun run = RunChecker(vecArgs);
    // The status follows what is reported after the selection: with every rule ignored the run
    // returns 0, although the file is still broken.
    EXPECT_EQ(run.nStatus, c.setCodes.empty() ? 0 : 1) << run.strOut << run.strErr;
}

// IgnoreList shows that a blank after the comma and lower case are accepted. In
// OptionsAddToTheConfig the two selections are joined: VL302 from the file, VL402 from the option.
// In ConfigNamedInstead other.ini drops the VL3 rules and leaves VL402; had the client's own file
// been read as well, its ignore=VL4 would have removed that too.
INSTANTIATE_TEST_SUITE_P(
    Selections, CheckerSelection,
    testing::Values(
        SelectionCase{"Everything", {}, nullptr, {"VL302", "VL303", "VL402"}},
        SelectionCase{"SelectPrefix", {"--select", "VL3"}, nullptr, {"VL302", "VL303"}},
        SelectionCase{"IgnoreList", {"--ignore", "VL302, vl303"}, nullptr, {"VL402"}},
        SelectionCase{"IgnoreAll", {"--ignore", "VL"}, nullptr, {}},
        SelectionCase{"ConfigIgnores", {}, "; mine\n[checker]\nignore=VL4\n", {"VL302", "VL303"}},
        SelectionCase{"OptionsAddToTheConfig", {"--select", "VL402"}, "[checker]\r\nselect=VL302\r\n",
                      {"VL302", "VL402"}},
        SelectionCase{"OtherSectionsAreNotTheCheckers", {}, "[other]\nignore=VL3\n", {"VL302", "VL303", "VL402"}},
        SelectionCase{"ConfigNamedInstead", {"--config", "other.ini"}, "[checker]\nignore=VL4\n", {"VL402"}}),
    [](const testing::TestParamInfo<SelectionCase>& param) { return param.param.pszName; });

TEST(CheckerSelection, AnUnknownCodeOrKeyOrAnUnreadableConfigurationIsAUsageError)
{
    WriteClient("client");
    struct BadCase {
        std::vector<std::string> vecArgs;
        const char*              pszConfig;
        const char*              pszSaid;
    };
    // The messages for configuration files carry the file and line of the faulty entry; for
    // options they quote the code. VL9x is quoted as VL9X, so codes are put in upper case before
    // they are looked up.
    for (const BadCase& c : {BadCase{{"--select", "VL9x"}, nullptr, "\"VL9X\" names no rule"},
                             BadCase{{"--ignore", "W605"}, nullptr, "\"W605\" names no rule"},
                             BadCase{{}, "[checker]\nselect=VL1\nexclude=VL2\n",
                                     "client/vel_checker.ini:3: unknown line \"exclude=VL2\" in [checker]"},
                             BadCase{{}, "[checker]\nignore=VL7\n", "client/vel_checker.ini:2: \"VL7\" names no rule"},
                             BadCase{{"--config", "missing.ini"}, nullptr, "missing.ini: does not exist"}}) {
        // The previous case may have left its configuration behind, and a case with a null
        // pszConfig must run without one. Removing a file that does not exist is no error here.
        std::filesystem::remove("client/vel_checker.ini");
        if (c.pszConfig != nullptr)
            WriteFile("client/vel_checker.ini", c.pszConfig);
        std::vector<std::string> vecArgs = {"client"};
        vecArgs.insert(vecArgs.end(), c.vecArgs.begin(), c.vecArgs.end());
        const CheckerRun run = RunChecker(vecArgs);
        EXPECT_EQ(run.nStatus, 2) << c.pszSaid;
        // A usage error leaves the standard output empty, so a script that reads it gets no
        // partial report.
        EXPECT_EQ(run.strOut, "");
        EXPECT_NE(run.strErr.find(c.pszSaid), std::string::npos) << run.strErr;
    }
    std::filesystem::remove("client/vel_checker.ini");
    // A folder under the configuration's name exists but can't be read as a file. It must fail the
    // run and not count as having no configuration.
    std::filesystem::create_directory("client/vel_checker.ini");
    EXPECT_EQ(RunChecker({"client"}).nStatus, 2);
}

TEST(CheckerSelection, AnIgnoredMissingFileNoLongerFailsTheRun)
{
    WriteClient("client");
    std::filesystem::remove("client/ini/EffectChange.ini");
    // A missing data file gives status 2, not the 1 of ordinary findings; ignoring its rule takes
    // away both the finding and that status.
    EXPECT_EQ(RunChecker({"client"}).nStatus, 2);
    EXPECT_EQ(RunChecker({"client", "--ignore", "VL101"}).nStatus, 0);
}

TEST(CheckerExplain, EveryRuleIsExplainedAndAnUnknownCodeIsAnError)
{
    // The loop goes over the rule table itself, so a rule added there without its explanation,
    // example or remedy fails this test.
    for (const checker::Rule& rule : checker::Rules()) {
        const CheckerRun run = RunChecker({"--explain", rule.pszCode});
        EXPECT_EQ(run.nStatus, 0) << rule.pszCode;
        const std::string strHead = std::string(rule.pszCode) + " " + rule.pszName + " (";
        EXPECT_EQ(run.strOut.substr(0, strHead.size()), strHead);
        for (const char* pszPart : {"\n\nWhat the client does: ", "\nExample:\n    ", "\nFix: "})
            EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << rule.pszCode << ": " << pszPart;
    }
    // The code's letter case makes no difference to --explain.
    EXPECT_EQ(RunChecker({"--explain", "vl303"}).strOut, RunChecker({"--explain", "VL303"}).strOut);
    const CheckerRun unknown = RunChecker({"--explain", "VL000"});
    EXPECT_EQ(unknown.nStatus, 2);
    EXPECT_EQ(unknown.strOut, "");
}

TEST(CheckerGithub, OneWorkflowCommandPerFindingWithTheRunnersEscapes)
{
    // Message text needs %, CR and LF escaped, as the runner ends a command at the line end;
    // colons and commas may stay. The escape byte is not part of that scheme and is written as the
    // visible text \x1B.
    EXPECT_EQ(checker::GithubData("50% a:b,c\r\nd\x1B"), "50%25 a:b,c%0D%0Ad\\x1B");
    // Properties are separated by commas and closed by colons, so these two characters have to be
    // escaped there as well.
    EXPECT_EQ(checker::GithubProperty("a:b,c%"), "a%3Ab%2Cc%25");
    WriteClient("client", "ini/My3DEffect800.ini", "[Fire]\r\nOffsetW=1\r\nTitle=Fire01_s \r\n");
    std::filesystem::remove("client/ini/EffectChange.ini");
    const CheckerRun run = RunChecker({"client", "--format", "github"});
    EXPECT_EQ(run.nStatus, RunChecker({"client"}).nStatus);
    EXPECT_EQ(run.strOut,
              "::error file=client/ini/My3DEffect800.ini,line=2,col=1,endLine=2,endColumn=10,title=VL303::"
              "unknown key \"OffsetW\"; it is never read (keys: Title, OffsetX, OffsetY, OffsetZ)\n"
              "::warning file=client/ini/My3DEffect800.ini,line=3,col=15,endLine=3,endColumn=16,title=VL402::"
              "trailing blanks in the effect name \"Fire01_s \"; they stay in the name\n"
              "::error file=client/ini/EffectChange.ini,line=1,col=1,endLine=1,endColumn=1,title=VL101::"
              "does not exist; the client logs \"error on open\" and reads nothing from it, so the change "
              "list stays empty\n");
}

// The first result of a SARIF run.
const nlohmann::json& FirstResult(const nlohmann::json& log, std::size_t nRun = 0)
{
    // The reference points into log, so the log has to outlive it. The run must have at least one
    // result, since a const lookup in nlohmann::json does not create what is missing.
    return log["runs"][nRun]["results"][0];
}

// The artifact location of a result.
const nlohmann::json& ArtifactOf(const nlohmann::json& result)
{
    return result["locations"][0]["physicalLocation"]["artifactLocation"];
}

TEST(CheckerSarif, UrisAreRelativeToTheRootWithoutDotSegments)
{
    WriteClient("top/client", "ini/EffectChange.ini", "[Fx]\n");
    const std::string strWork = std::filesystem::current_path().generic_string();
    struct UriCase {
        std::string              strFolder;
        std::vector<std::string> vecExtra;
        std::string              strUri;       // of ini/EffectChange.ini
        bool                     bRelative;
    };
    // The first two cases name the same folder in different ways and must give the same URI. With
    // the root "top" that part is dropped from it. The root "elsewhere" does not contain the file,
    // so the URI is absolute and has no uriBaseId.
    for (const UriCase& c : {UriCase{"top/client", {}, "top/client/ini/EffectChange.ini", true},
                             UriCase{"./top/../top/client/", {}, "top/client/ini/EffectChange.ini", true},
                             UriCase{"top/client", {"--sarif-root", "top"}, "client/ini/EffectChange.ini", true},
                             UriCase{"top/client", {"--sarif-root", "elsewhere"},
                                     checker::FileUri(strWork + "/top/client/ini/EffectChange.ini", false),
                                     false}}) {
        std::vector<std::string> vecArgs = {c.strFolder, "--format", "sarif"};
        vecArgs.insert(vecArgs.end(), c.vecExtra.begin(), c.vecExtra.end());
        const nlohmann::json log = nlohmann::json::parse(RunChecker(vecArgs).strOut);
        const nlohmann::json& artifact = ArtifactOf(FirstResult(log));
        EXPECT_EQ(artifact["uri"], c.strUri) << c.strFolder;
        EXPECT_EQ(artifact.contains("uriBaseId"), c.bRelative) << c.strFolder;
        const std::string strRoot = log["runs"][0]["originalUriBaseIds"]["SRCROOT"]["uri"];
        EXPECT_EQ(strRoot.find("/./"), std::string::npos) << strRoot;
        EXPECT_EQ(strRoot.find("/../"), std::string::npos) << strRoot;
        // A relative URI is resolved against the part of the base up to its last slash; without
        // the final slash the root's own folder name would be lost.
        EXPECT_EQ(strRoot.back(), '/');
    }
    // A folder given as ".." from inside its ini/: no ".." anywhere.
    const std::filesystem::path work = std::filesystem::current_path();
    // The working folder belongs to the whole process. The output is kept as a string and the
    // folder restored before anything is parsed or checked, so later relative paths are not
    // affected by a failure there.
    std::filesystem::current_path("top/client/ini");
    const std::string strLog = RunChecker({"..", "--format", "sarif", "--sarif-root", ".."}).strOut;
    std::filesystem::current_path(work);
    const nlohmann::json log = nlohmann::json::parse(strLog);
    // Both the folder and the root are "..", which is top/client from here, so only the part below
    // the client remains.
    EXPECT_EQ(ArtifactOf(FirstResult(log))["uri"], "ini/EffectChange.ini");
    EXPECT_EQ(log["runs"][0]["originalUriBaseIds"]["SRCROOT"]["uri"], checker::FileUri(strWork + "/top/client", true));
}

TEST(CheckerSarif, FingerprintsSurviveLinesAddedAboveAndRunsAreKeptApart)
{
    const std::string strTable = "[Fire]\r\nOffsetW=1\r\n[Ice]\r\nOffsetW=1\r\nOffsetW=2\r\n";
    WriteClient("before", "ini/My3DEffect800.ini", strTable);
    // Two comment lines on top move every finding down by two lines and change nothing else, so
    // the start lines must differ by 2 while the fingerprints stay equal.
    WriteClient("after", "ini/My3DEffect800.ini", "; a note\r\n; another\r\n" + strTable);
    const nlohmann::json log =
        nlohmann::json::parse(RunChecker({"before", "after", "--format", "sarif"}).strOut);
    const nlohmann::json& before = log["runs"][0]["results"];
    const nlohmann::json& after = log["runs"][1]["results"];
    // The loop uses one index for both lists, so it needs them to be of equal length.
    ASSERT_EQ(before.size(), after.size());
    std::set<std::string> setPrints;
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(before[i]["partialFingerprints"], after[i]["partialFingerprints"]);
        EXPECT_EQ(after[i]["locations"][0]["physicalLocation"]["region"]["startLine"].get<int>(),
                  before[i]["locations"][0]["physicalLocation"]["region"]["startLine"].get<int>() + 2);
        setPrints.insert(before[i]["partialFingerprints"].dump());
    }
    // As many distinct fingerprints as results means that no two findings share one. The table
    // provokes a clash: OffsetW=1 stands in both sections, and OffsetW comes twice in the second.
    EXPECT_EQ(setPrints.size(), before.size());   // the same key twice in a section differs too
    const nlohmann::json& region = before[0]["locations"][0]["physicalLocation"]["region"];
    EXPECT_EQ(region["startColumn"], 1);
    EXPECT_EQ(region["endColumn"], 10);
    // Each folder is a run of its own in the log, and their ids must differ for a reader to keep
    // the results apart.
    EXPECT_NE(log["runs"][0]["automationDetails"]["id"], log["runs"][1]["automationDetails"]["id"]);
}

TEST(CheckerSarif, FixesAreReplacementsOfTheFilesBytes)
{
    WriteClient("client", "ini/My3DEffect800.ini", "[\xBB\xF0\xC7\xF2]\r\noffsety=2\r\n");
    // The result is copied, not bound by reference: the parsed log is a temporary that is gone at
    // the end of this statement.
    const nlohmann::json result =
        FirstResult(nlohmann::json::parse(RunChecker({"client", "--format", "sarif"}).strOut));
    const nlohmann::json& change = result["fixes"][0]["artifactChanges"][0];
    EXPECT_EQ(change["artifactLocation"]["uri"], "client/ini/My3DEffect800.ini");
    // Offsets count bytes, not characters: the section line is 8 bytes long (two brackets, four
    // GBK bytes, CR and LF), so the key starts at 8 and covers 7. Comparing as JSON makes the
    // order of the members irrelevant.
    EXPECT_EQ(change["replacements"][0]["deletedRegion"], nlohmann::json::parse(R"({"byteOffset": 8, "byteLength": 7})"));
    EXPECT_EQ(change["replacements"][0]["insertedContent"]["text"], "OffsetY");
}

TEST(CheckerSarif, ARunListsAtMostWhatCodeScanningTakes)
{
    // 30,000 lines without "=", each a finding.
    std::string strTable = "[A]\n";
    for (int i = 0; i < 30000; ++i)
        strTable += "x\n";
    WriteClient("client", "ini/My3DEffect1024.ini", strTable);
    const nlohmann::json run = nlohmann::json::parse(RunChecker({"client", "--format", "sarif"}).strOut)["runs"][0];
    // The list stops at 25,000 of the 30,000 findings; the notification below accounts for the
    // other 5,000, so the cut is not silent.
    EXPECT_EQ(run["results"].size(), 25000u);
    const nlohmann::json& note = run["invocations"][0]["toolExecutionNotifications"][0];
    EXPECT_EQ(note["level"], "warning");
    EXPECT_NE(note["message"]["text"].get<std::string>().find("5,000 more are left out"), std::string::npos)
        << note;
}

TEST(CheckerHint, AnIniFolderOrAFolderBelowTheClientNamesTheClientFolder)
{
    WriteClient("games/client");
    std::filesystem::create_directories("games/client/ani");
    // The second folder is given with a slash at the end. The hint repeats it as written, yet
    // still finds the parent that holds ini/.
    for (const auto& [strFolder, strHint] : std::vector<std::pair<std::string, std::string>>{
             {"games/client/ini", "vel_checker games/client\n"},
             {"games/client/ani/", "vel_checker games/client\n"}}) {
        const CheckerRun run = RunChecker({strFolder});
        EXPECT_EQ(run.nStatus, 2);
        EXPECT_NE(run.strErr.find("hint: " + strFolder + " holds none of the four data files; name the client "
                                  "folder, the one that holds ini/: " + strHint), std::string::npos)
            << run.strErr;
    }
    std::filesystem::create_directories("elsewhere");
    // Neither this folder nor its parent is a client, so there is no folder to propose and no hint
    // is printed.
    EXPECT_EQ(RunChecker({"elsewhere"}).strErr.find("hint:"), std::string::npos);
}

} // namespace
