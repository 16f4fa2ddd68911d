// The data file checker: each kind of mistake in a small client folder is
// found with its file and line, the sample client is clean, and --json shows
// exactly what the library holds after it loads the same folder.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <vellogic/VelLogic.h>
#include <vellogic/Version.h>

#include "ani/MyAniMgr.h"
#include "effect/My3DEffectConfig.h"
#include "tests/common/TestSupport.h"
#include "tests/tools/CheckerRun.h"
#include "tools/checker/engine/FindingModel.h"
#include "tools/checker/engine/FolderCheck.h"
#include "tools/common/GbkText.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using testsupport::CheckerRun;
using testsupport::RunChecker;
using testsupport::WriteFile;

// A clean client: each file a few lines long, every rule kept.
const std::map<std::string, std::string> kCleanClient = {
    {"ini/My3DEffect1024.ini", "; effects\n[Fire]\nTitle=Fire01\nOffsetX=1\nOffsetY=2\nOffsetZ=3\n"
                               "[Ice]\nOffsetY=-4\n"},
    {"ini/My3DEffect800.ini", "[Fire]\r\nTitle=Fire01_s\r\nOffsetY=2\r\n"},
    {"ini/EffectChange.ini", "Fire01\nFire01_s\n"},
    {"ini/AniSelection.ini", "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\n"
                             "Ani1=Face1s 48 60 0 -2\nAni2=NULL 0 0 0 0\n[@NpcFace.Ani]\n"
                             "[Two]\nAni0=Face2 80 96 1 1\n"},
};

// Writes the clean client with one file replaced, below a folder.
void WriteClient(const std::string& strFile = "", const std::string& strBytes = "",
                 const std::string& strFolder = ".")
{
    // Exactly one file can differ per call. strFile is only compared with the map's names, so a
    // name that is not in the map leaves the whole client clean, and a second broken file needs
    // its own WriteFile afterwards. The map's names always use "/" below strFolder.
    for (const auto& [strName, strText] : kCleanClient)
        WriteFile(strFolder + "/" + strName, strName == strFile ? strBytes : strText);
}

// One broken file and the finding it must give. pszFile must be spelled as in kCleanClient, or
// WriteClient writes a clean client and the exit status of 1 never comes. strExpected holds the
// exact line and column, but its text may stop before the message does, since it is searched for
// and not compared whole.
struct MistakeCase {
    const char* pszName;
    const char* pszFile;
    std::string strBytes;
    std::string strExpected;   // "<line>:<column>: <part of the finding>"
    const char* pszCode;       // the rule code that ends its line
};

// Test lists show a case by its name.
void PrintTo(const MistakeCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class CheckerFindsMistake : public testing::TestWithParam<MistakeCase> {};

// The other three files stay clean, so an exit status of 1 comes from the file under test. The
// finding's start is searched for first and the rule code is then checked at the end of that same
// line, because strExpected may leave out the words between the two.
TEST_P(CheckerFindsMistake, WithFileLineColumnAndCode)
{
    const MistakeCase& c = GetParam();
    WriteClient(c.pszFile, c.strBytes);
    const CheckerRun run = RunChecker({"."});
    EXPECT_EQ(run.nStatus, 1) << run.strOut;
    // The path, line and column are joined into one search text, such as
    // "ini/My3DEffect800.ini:3:1: error: ...". A right message at a wrong place is therefore not
    // found.
    const size_t nAt = run.strOut.find(std::string(c.pszFile) + ":" + c.strExpected);
    // Must stop the test here: with nAt at npos the substr below would throw std::out_of_range.
    ASSERT_NE(nAt, std::string::npos) << run.strOut;
    // Cuts from the path to the line end, so that the code of a later finding cannot satisfy the
    // check below.
    const std::string strLine = run.strOut.substr(nAt, run.strOut.find('\n', nAt) - nAt);
    const std::string strCode = std::string(" [") + c.pszCode + "]";
    // Compares the line's tail, for example the 8 bytes " [VL207]". The std::min keeps the start
    // position at 0 or more when the line is shorter than the code; without it the unsigned
    // subtraction would wrap and substr would throw.
    EXPECT_EQ(strLine.substr(strLine.size() - std::min(strLine.size(), strCode.size())), strCode)
        << strLine;
}

// Long enough to break two limits at once: with "Title=" the line is 6 + 1100 = 1106 bytes, over
// the 1023 of a line, and the value alone is over the 1023 of a value. LineOverLimit and
// ValueOverLimit use the same file and each look for their own finding.
const std::string kLongTitle(1100, 'x');
// Over the 63 bytes kept of a section name. The finding points at the first lost byte: one
// bracket, 63 kept bytes, then column 65.
const std::string kLongName(70, 'n');

// Columns count from 1 and point at the cause, not at the line start. For a field that is too
// long, "Ani0=" takes 5 bytes and 255 are kept, so the first lost byte is at 5 + 255 + 1 = 261.
// For "Title =a" it is the blank at column 6. Where the text names a number of sections after a
// stop, it is the headers below that line: [B] and [C] give 2. Each case name becomes part of a
// test name, so it must be unique and hold letters, digits or underscores only.
INSTANTIATE_TEST_SUITE_P(
    Mistakes, CheckerFindsMistake,
    testing::Values(
        MistakeCase{"EmptySectionStopsTable", "ini/My3DEffect800.ini",
                    "[A]\nTitle=a\n[]\nTitle=x\n[B]\nTitle=b\n[C]\n",
                    "3:1: error: section header with an empty name; the read stops here, and the 2 "
                    "sections after it are never read", "VL207"},
        MistakeCase{"DuplicateSectionLaterWins", "ini/My3DEffect1024.ini",
                    "[A]\nTitle=a\n[B]\n[A]\nTitle=a2\n",
                    "4:1: warning: section \"A\" repeats line 1; this later one replaces it", "VL401"},
        MistakeCase{"BlankBeforeEquals", "ini/My3DEffect1024.ini", "[A]\nTitle =a\n",
                    "2:6: error: blank before \"=\"; key \"Title\" never matches", "VL302"},
        MistakeCase{"KeyLetterCase", "ini/My3DEffect800.ini", "[A]\noffsetx=3\n",
                    "2:1: error: key \"offsetx\" never matches; keys are compared with their letter case", "VL302"},
        MistakeCase{"UnknownKey", "ini/My3DEffect800.ini", "[A]\nTitle=a\nOffsetW=1\n",
                    "3:1: error: unknown key \"OffsetW\"; it is never read", "VL303"},
        MistakeCase{"NotANumber", "ini/My3DEffect800.ini", "[A]\nOffsetX=12px\n",
                    "2:9: error: OffsetX \"12px\" is not a whole number; it reads as 12", "VL309"},
        MistakeCase{"HeaderWithNote", "ini/My3DEffect800.ini", "[A]\n[B] ; new\nTitle=b\n",
                    "2:1: error: looks like a section header, but text follows", "VL206"},
        MistakeCase{"LineBeforeFirstSection", "ini/My3DEffect800.ini", "Title=x\n[A]\n",
                    "1:1: error: line before the first section header: \"Title=x\"; it is never read", "VL205"},
        MistakeCase{"TooFewAniFields", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80\n",
                    "3:6: error: Ani0 has 3 fields, but 5 are read", "VL506"},
        MistakeCase{"TitleWithSpace", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=Face1 64 80 0 0\nAni1=Face 1s 48 60 0 -2\n",
                    "4:6: error: Ani1 has 6 fields; only 5 are read (title width height x y) and a "
                    "title cannot hold a space", "VL507"},
        MistakeCase{"EntryWithoutLinesEndsRead", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=Face1 1 1 0 0\n[Two]\n[Three]\n"
                    "Ani0=Face3 1 1 0 0\n",
                    "4:1: error: entry section \"Two\" has no lines, so it ends the group and is taken "
                    "as the next group, but its name does not begin with \"@\"; the read stops "
                    "here, and the 1 section after it is never read", "VL207"},
        MistakeCase{"FirstSectionNotAGroup", "ini/AniSelection.ini",
                    "; faces\n[Face1]\nAni0=Face1 1 1 0 0\n[@NpcFace.Ani]\n",
                    "2:1: error: the first section must be a group [@file]; the read stops here", "VL207"},
        MistakeCase{"DuplicateEntryFirstWins", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=Face1 1 1 0 0\n[Again]\nAni0=Face1 2 2 0 0\n",
                    "4:1: warning: entry for \"Face1\" in group \"playerface.ani\" repeats line 2", "VL505"},
        MistakeCase{"MissingAni0", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni1=Face1s 1 1 0 0\n",
                    "2:1: error: entry \"One\" has no Ani0", "VL504"},
        MistakeCase{"EmptyValue", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=Face1 1 1 0 0\nAni1=   \n",
                    "4:6: error: \"Ani1\" has an empty value", "VL305"},
        MistakeCase{"CrOnlyLineEnds", "ini/My3DEffect1024.ini", "[A]\rTitle=a\r[B]\rTitle=b\r",
                    "1:4: error: 3 lines end with CR alone", "VL201"},
        MistakeCase{"LineOverLimit", "ini/My3DEffect1024.ini", "[A]\nTitle=" + kLongTitle + "\n",
                    "2:1024: error: line is 1106 bytes; the reader holds at most 1023", "VL203"},
        MistakeCase{"ValueOverLimit", "ini/My3DEffect1024.ini", "[A]\nTitle=" + kLongTitle + "\n",
                    "2:7: error: value of \"Title\" is 1100 bytes; the reader returns 1023", "VL307"},
        MistakeCase{"FieldOverLimit", "ini/AniSelection.ini",
                    "[@PlayerFace.Ani]\n[One]\nAni0=" + std::string(300, 'f') + " 64 80 0 0\n",
                    "3:261: error: Ani0 title is longer than 255 bytes, all a field holds; the rest "
                    "is lost", "VL508"},
        MistakeCase{"NameOverLimit", "ini/My3DEffect800.ini", "[" + kLongName + "]\nTitle=a\n",
                    "1:65: error: section name is 70 bytes; the reader keeps at most 63", "VL204"},
        MistakeCase{"ChangeNameTrailingBlank", "ini/EffectChange.ini", "Fire01\nFire01_s \n",
                    "2:9: warning: trailing blanks in the effect name \"Fire01_s \"; they stay in the name", "VL402"},
        MistakeCase{"ChangeNameLooksLikeHeader", "ini/EffectChange.ini", "[Fire]\nFire01\n",
                    "1:1: warning: this list has no sections; \"[Fire]\" is taken as an effect name", "VL403"}),
    [](const testing::TestParamInfo<MistakeCase>& param) { return param.param.pszName; });

// Guards against false alarms, the opposite of the mistake cases: first the small client built
// here, then the larger sample.
TEST(Checker, CleanFolderAndSampleClientHaveNoFindings)
{
    WriteClient();
    CheckerRun run = RunChecker({"."});
    EXPECT_EQ(run.nStatus, 0) << run.strOut;
    EXPECT_NE(run.strOut.find("no findings"), std::string::npos);

    run = RunChecker({VEL_SAMPLE_CLIENT});
    EXPECT_EQ(run.nStatus, 0) << run.strOut;
    // Compared whole, so the folder must be printed as it was passed and nothing may stand beside
    // the summary.
    EXPECT_EQ(run.strOut, std::string(VEL_SAMPLE_CLIENT) + ": no findings in the four data files\n");
}

// Exit status 2 is for input that could not be checked, as against 1 for a folder that was checked
// and has findings.
TEST(Checker, UnreadableFolderOrFileAndBadCommandLineGiveTwo)
{
    WriteClient();
    // An empty name (a script's unset variable) is no folder, not the working folder.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{""}, {".", ""}, {"", "--state"}}) {
        // The three argument lists put the empty name alone, after a good folder and before
        // --state, so neither its place nor the form asked for may let it through.
        const CheckerRun empty = RunChecker(args);
        EXPECT_EQ(empty.nStatus, 2) << empty.strOut;
        // A refused command line leaves the output empty, also for ".", which could have been
        // checked; the reason goes to the error stream.
        EXPECT_EQ(empty.strOut, "");
        EXPECT_NE(empty.strErr.find("an empty folder name"), std::string::npos) << empty.strErr;
    }
    // Comes after the loop, so that the runs above had a complete folder and their status 2 was
    // due to the empty name.
    std::filesystem::remove("ini/EffectChange.ini");
    CheckerRun run = RunChecker({"."});
    EXPECT_EQ(run.nStatus, 2);
    // A missing file is a finding in the report and not just a message. It has no line of its own,
    // so it is placed at 1:1.
    EXPECT_NE(run.strOut.find("ini/EffectChange.ini:1:1: error: does not exist; the client logs"),
              std::string::npos) << run.strOut;
    EXPECT_EQ(RunChecker({"no-such-folder"}).nStatus, 2);
    EXPECT_EQ(RunChecker({".", "--mode", "3", "--effect", "Fire"}).nStatus, 2);
    EXPECT_EQ(RunChecker({".", "--mode", "1"}).nStatus, 2);
}

// GBK text of the library as the checker shows it in JSON.
nlohmann::json Text(const std::string& strGbk)
{
    // nlohmann::json strings must be UTF-8; writing one out with raw GBK bytes in it would throw.
    return toolsupport::GbkToUtf8(strGbk);
}

// What the library holds after QueryVelLogic in the working directory, read
// straight from its store and manager, and what it logged.
nlohmann::json LibraryState()
{
    // Must come first, since the globals read below belong to this load. EXPECT is used because a
    // gtest ASSERT returns without a value and does not compile in a function that returns one.
    EXPECT_NE(QueryVelLogic(), nullptr);
    nlohmann::json state;
    // Tables are appended in index order, so "effects"[t] is the library's table t.
    for (int t = 0; t < CMy3DEffectConfig::kTableCount; ++t) {
        // Made an object at once, so that a table without sections shows as {} and not as null,
        // which would compare unequal.
        nlohmann::json table = nlohmann::json::object();
        for (const auto& [strName, info] : g_pEffectConfig->GetTable(t))
            table[toolsupport::GbkToUtf8(strName.GetBuffer())] = {
                {"title", Text(info.strTitle.GetBuffer())},
                {"offset", {info.nOffsetX, info.nOffsetY, info.nOffsetZ}}};
        // The first push_back turns the null "effects" into an array.
        state["effects"].push_back(table);
    }
    // Set to an empty array before the loop, for the same reason as the tables: without changes
    // the key must still be there and hold [].
    state["changes"] = nlohmann::json::array();
    for (int i = 0; i < g_pEffectConfig->GetChangeCount(); ++i)
        state["changes"].push_back(Text(g_pEffectConfig->GetChangeName(i)));
    state["selection"] = nlohmann::json::array();
    // Without a manager the selection stays the empty array set above, which is also what the
    // checker prints when the file cannot be read.
    if (g_pAniMgr != nullptr) {
        for (const AniSelectionInfo info : g_pAniMgr->GetSelection()) {
            nlohmann::json modes = nlohmann::json::array();
            // One element for each of the modes 0 to 2, so "modes"[m] can be read by the mode
            // number.
            for (int m = 0; m < 3; ++m)
                modes.push_back({{"title", Text(info.Title(m))},
                                 {"size", {info.Width(m), info.Height(m)}},
                                 {"offset", {info.OffsetX(m), info.OffsetY(m)}}});
            state["selection"].push_back({{"group", Text(info.Group())}, {"modes", modes}});
        }
    }
    state["log"] = nlohmann::json::array();
    // Read before DestroyVelLogic, so that anything logged during the teardown is not taken for a
    // message of the load.
    for (const std::string& strMessage : testsupport::LogMessages())
        state["log"].push_back(Text(strMessage));
    // Comes after the last use of the library's objects. The state already holds converted copies
    // of their texts and numbers, so it stays valid.
    DestroyVelLogic();
    return state;
}

// Copies the sample client's ini files here.
void CopySampleClient()
{
    // No error if the folder is there already. The files are another matter: copy_file is called
    // without an overwrite option and throws if the name exists, so this goes into a folder
    // without these files and is not combined with WriteClient.
    std::filesystem::create_directories("ini");
    for (const auto& entry : std::filesystem::directory_iterator(
             std::filesystem::path(VEL_SAMPLE_CLIENT) / "ini"))
        std::filesystem::copy_file(entry.path(), std::filesystem::path("ini") / entry.path().filename());
}

// When the replay fails, the checker must give an error with no findings, even though this folder
// has one, rather than a partial result that looks complete.
TEST(Checker, AScratchCopyTheReplayCannotReadIsAnErrorNotAClean)
{
    // Each copy the library reads back, broken in the scratch folder after it was
    // put (the hook runs there): gone, or a folder in its place.
    WriteClient("ini/AniSelection.ini", "[@a.ani]\n[One]\nAni0=A 1 1 0 0\nAni9=x\n");
    // Six runs: three files, each once removed and once replaced by a folder. The scratch copy is
    // made anew for each run, and the source in "." is never changed.
    for (const char* pszFile : {"ini/My3DEffect1024.ini", "ini/My3DEffect800.ini", "ini/AniSelection.ini"})
        for (const bool bFolder : {false, true}) {
            // The second argument is the hook. Its relative paths resolve in the scratch folder
            // because it runs there. It captures pszFile and bFolder by reference, which holds
            // because both outlive the CheckFolder call.
            const checker::FolderReport report = checker::CheckFolder(".", [&] {
                std::filesystem::remove(pszFile);
                if (bFolder)
                    std::filesystem::create_directory(pszFile);
            });
            EXPECT_EQ(report.nExit, 2) << pszFile;
            // The unknown key Ani9 would be a finding here, so an empty list shows that findings
            // are held back when the replay fails.
            EXPECT_TRUE(report.vecFindings.empty()) << pszFile;
            EXPECT_NE(report.strError.find(std::string(pszFile) + ": its scratch copy cannot be read (it " +
                                           (bFolder ? "is a folder" : "does not exist")),
                      std::string::npos)
                << report.strError;
        }
    // Untouched, the same folder reports its finding (the unknown key).
    const checker::FolderReport report = checker::CheckFolder(".");
    // Also proves that the hooks above removed the scratch copies and not the files of this
    // folder: with one of those gone, the status would be 2.
    EXPECT_EQ(report.nExit, 1);
    EXPECT_EQ(report.vecFindings.size(), 1u);
}

// Two independent loads of one folder are compared: what the checker prints for --state and what
// LibraryState reads from the library itself.
TEST(CheckerJson, EqualsWhatTheLibraryHoldsForTheSampleClient)
{
    CopySampleClient();
    // The folder must be ".", since LibraryState loads from the working directory and both sides
    // have to see the same files.
    const CheckerRun run = RunChecker({".", "--state"});
    // Stops here on a failure, because parsing an output that is not JSON would throw and hide the
    // error text.
    ASSERT_EQ(run.nStatus, 0) << run.strErr;
    const nlohmann::json shown = nlohmann::json::parse(run.strOut);
    const nlohmann::json held = LibraryState();
    // Compares keys, texts, numbers and array order at once. The checks below pin single values,
    // so that two states that are equal but empty or wrong in the same way do not pass.
    EXPECT_EQ(shown, held);
    // The sample's GBK names come out as UTF-8, and both layouts are there.
    EXPECT_EQ(shown["effects"][0]["\xE7\x81\xAB\xE7\x90\x83\xE6\x9C\xAF"]["title"], "FireBall02");
    EXPECT_EQ(shown["effects"][1]["LevelUp"]["offset"], nlohmann::json({0, -12, 0}));
    // Three tables come from two effect files: table 0 from the 1024 file, while tables 1 and 2
    // hold the same entries.
    EXPECT_EQ(shown["effects"][1], shown["effects"][2]);
    EXPECT_EQ(shown["changes"].size(), 12u);
    // An ASSERT, because element 0 is read next.
    ASSERT_EQ(shown["selection"].size(), 40u);   // 14 player, 10 pet and 16 NPC faces
    // The library holds the group in lower case, without the "@" of its header.
    EXPECT_EQ(shown["selection"][0]["group"], "playerface.ani");
    EXPECT_EQ(shown["selection"][0]["modes"][1]["title"], "Face1s");
    EXPECT_TRUE(shown["log"].empty());
}

TEST(CheckerJson, EqualsWhatTheLibraryHoldsForABrokenFolder)
{
    // An empty value, a stop at an empty section name, GBK and a byte that
    // is no GBK character (0x80), a name with a trailing blank.
    WriteClient("ini/My3DEffect1024.ini",
                "[\xBB\xF0]\nTitle=\x80x\nOffsetX=\nOffsetY=5\n[]\n[Lost]\nTitle=l\n");
    // WriteClient replaces one file per call, so the second broken file is written over the clean
    // one afterwards.
    WriteFile("ini/EffectChange.ini", "Fire01 \n[Sect]\n");
    // The state has the report's exit status: findings give 1.
    const CheckerRun run = RunChecker({".", "--state"});
    ASSERT_EQ(run.nStatus, 1) << run.strErr;
    const nlohmann::json shown = nlohmann::json::parse(run.strOut);
    const nlohmann::json held = LibraryState();
    EXPECT_EQ(shown, held);
    // The section before the empty header is kept and [Lost] after it is not: a read that stops
    // does not throw away what it has.
    EXPECT_EQ(shown["effects"][0].size(), 1u);
    EXPECT_EQ(shown["effects"][0]["\xE7\x81\xAB"]["title"], "\xC2\x80x");   // U+0080, then x
    // Looks at the raw output, since the parsed value is the same whether the character was
    // written as an escape or as its two UTF-8 bytes.
    EXPECT_NE(run.strOut.find("\"\\u0080x\""), std::string::npos);
    // The trailing blank and the brackets are part of the names. This list has no sections and
    // trims nothing.
    EXPECT_EQ(shown["changes"], nlohmann::json({"Fire01 ", "[Sect]"}));
    // One stop leaves two messages, in this order. The change list has findings in the checker but
    // logs nothing in the library.
    EXPECT_EQ(shown["log"], nlohmann::json({"ini/My3DEffect1024.ini file format wrong!",
                                            "ini/My3DEffect1024.ini: read failed"}));
}

// Resolves one effect name as the client would in a given mode, using the sample client's tables.
TEST(CheckerResolve, ShowsTheSubstituteOfTheMode)
{
    CopySampleClient();
    CheckerRun run = RunChecker({".", "--mode", "1", "--effect", "LevelUp"});
    EXPECT_EQ(run.nStatus, 0);
    // The same entry as effects[1]["LevelUp"] in the state: mode 1 reads table 1, whose offset is
    // (0, -12, 0).
    EXPECT_EQ(run.strOut, "mode 1: effect LevelUp -> LevelUp_s, offset (0, -12, 0)\n");
    run = RunChecker({".", "--mode", "0", "--effect", "ThunderHit"});
    EXPECT_EQ(run.strOut,
              "mode 0: effect ThunderHit -> ThunderHit (no Title: the name stays), offset (0, 0, 0)\n");
    // A name typed as UTF-8 finds its GBK section.
    run = RunChecker({".", "--mode", "2", "--effect", "\xE5\x8D\x87\xE7\xBA\xA7\xE5\x85\x89\xE7\x8E\xAF"});
    EXPECT_EQ(run.strOut, "mode 2: effect \xE5\x8D\x87\xE7\xBA\xA7\xE5\x85\x89\xE7\x8E\xAF -> "
                          "\xE5\x8D\x87\xE7\xBA\xA7\xE5\x85\x89\xE7\x8E\xAF_\xE5\xB0\x8F, "
                          "offset (0, -10, 0)\n");
    // A name without an entry gets a sentence of its own, so it can be told apart from an entry
    // such as ThunderHit that is there but has no Title.
    run = RunChecker({".", "--mode", "2", "--effect", "Nothing"});
    EXPECT_EQ(run.strOut, "mode 2: effect Nothing: no entry; the 3D library adds it under its own "
                          "name, without offsets\n");
}

TEST(CheckerResolve, ShowsTheFaceOfTheMode)
{
    CopySampleClient();
    // --ani takes two words, the animation file and the title in it. The file is matched to its
    // group without the folder and without regard to letter case: "ani/PlayerFace.Ani" finds the
    // group held as "playerface.ani".
    CheckerRun run = RunChecker({".", "--mode", "1", "--ani", "ani/PlayerFace.Ani", "Face1"});
    EXPECT_EQ(run.nStatus, 0);
    // The values come from the mode-1 line, in the form "Ani1=Face1s 48 60 0 -2": title, width,
    // height, x, y.
    EXPECT_EQ(run.strOut,
              "mode 1: ani/PlayerFace.Ani Face1 -> title Face1s, real size 48x60, offset (0, -2)\n");
    // Mode 2 uses the mode-1 column; NULL 0 0 0 0 keeps the title and the mode-0 size.
    run = RunChecker({".", "--mode", "2", "--ani", "ani/PlayerFace.Ani", "Face5"});
    EXPECT_EQ(run.strOut,
              "mode 2: ani/PlayerFace.Ani Face5 -> title Face5, real size 64x80, offset (0, 0)\n");
    // A file with no group keeps its own title and gets no size, not a size of 0x0.
    run = RunChecker({".", "--mode", "0", "--ani", "ani/Other.ani", "Walk"});
    EXPECT_EQ(run.strOut, "mode 0: ani/Other.ani Walk -> title Walk, real size none (the frames' "
                          "own size), offset (0, 0)\n");
}

// The fixture folders: each holds the files that replace the clean client's
// (a folder where a file should be, too) and expected.txt, "exit N" and then
// the report exactly, paths below "client".
struct FixtureCase {
    // Names the fixture's folder below VEL_CHECKER_FIXTURES and, with each "-" turned into "_",
    // the test.
    const char*           pszName;
    // Runs after the clean client and the fixture's files are in place, so it may also remove or
    // replace them. Its paths start with "client/", since the working directory is one level
    // above.
    std::function<void()> generate;          // more files made in place, or null
    bool                  bAllForms = true;  // the JSON and SARIF forms compared too
};

// gtest finds this through the type's namespace. Without it a case would be printed as a dump of
// its bytes.
void PrintTo(const FixtureCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

// Copies a fixture's files over the client, replacing what is in their way.
void OverlayFixture(const std::filesystem::path& fixture, const std::filesystem::path& client)
{
    namespace fs = std::filesystem;
    // The iterator gives a folder before what is in it, so a target folder is there by the time
    // its files are written.
    for (const auto& entry : fs::recursive_directory_iterator(fixture)) {
        // The path below the fixture, for example "ini/EffectChange.ini", which is then put below
        // the client.
        const fs::path relative = entry.path().lexically_relative(fixture);
        // Matches the top-level expected.txt alone; a file of that name deeper down has a longer
        // relative path and would be copied.
        if (relative == "expected.txt")
            continue;
        const fs::path target = client / relative;
        if (entry.is_directory()) {
            // An existing folder such as "ini" is left with its clean files. Where the clean
            // client has a file of this name, the file is removed first, because a folder cannot
            // be created over it. If nothing is there, remove does nothing.
            if (!fs::is_directory(target)) {
                fs::remove(target);
                fs::create_directories(target);
            }
        } else {
            // Read and written, not copied: MinGW's copy_file does not overwrite.
            WriteFile(target.string(), testsupport::ReadFile(entry.path().string()));
        }
    }
}

// The text lines of a run, the summary lines dropped.
std::vector<std::string> FindingLines(const std::string& strOut)
{
    std::vector<std::string> vecLines;
    std::istringstream in(strOut);
    // One pass per output line. The colours go before the severity is searched for, since a code
    // beside the word would break up ": error: ".
    for (std::string strLine; std::getline(in, strLine);) {
        // Colours dropped: ESC [ ... m.
        for (size_t n = strLine.find('\x1B'); n != std::string::npos; n = strLine.find('\x1B', n))
            strLine.erase(n, strLine.find('m', n) + 1 - n);
        // Summary lines do not match: "2 findings in client: 2 errors, 0 warnings" has a number
        // after the colon, not the bare word. The kept lines stay in output order, which
        // ExpectFormatsAgree relies on.
        if (strLine.find(": error: ") != std::string::npos ||
            strLine.find(": warning: ") != std::string::npos)
            vecLines.push_back(strLine);
    }
    return vecLines;
}

// The text line a JSON finding stands for.
std::string TextLineOf(const nlohmann::json& f)
{
    // A whole file or a whole line is placed at its start.
    std::string str = f["path"].get<std::string>();
    str += ":" + std::to_string(std::max(f["line"].get<int>(), 1));
    str += ":" + std::to_string(std::max(f["column"].get<int>(), 1));
    // Built from "path", which includes the folder, and from "text", the full wording. The result
    // has the form "found/ini/EffectChange.ini:1:1: warning: ... [VL403]".
    return str + ": " + f["severity"].get<std::string>() + ": " + f["text"].get<std::string>() +
           " [" + f["rule"].get<std::string>() + "]";
}

// The JSON, SARIF and every-place text forms of a folder say what the text
// form says, with the same exit status.
void ExpectFormatsAgree(const std::string& strFolder, int nStatus)
{
    // JSON lists each finding by itself, while plain text folds repeated ones. --all-places
    // unfolds them, so that both lists have the same length.
    const CheckerRun text = RunChecker({strFolder, "--all-places"});
    const CheckerRun json = RunChecker({strFolder, "--format", "json"});
    const CheckerRun sarif = RunChecker({strFolder, "--format", "sarif"});
    EXPECT_EQ(text.nStatus, nStatus);
    EXPECT_EQ(json.nStatus, nStatus);
    EXPECT_EQ(sarif.nStatus, nStatus);
    const nlohmann::json doc = nlohmann::json::parse(json.strOut);
    EXPECT_EQ(doc["schema_version"], 1);
    EXPECT_EQ(doc["tool"]["version"], VELLOGIC_VERSION_STRING);
    EXPECT_EQ(doc["exit"], nStatus);
    // Must stop here if the count is wrong: doc is const, and reading element 0 of an empty const
    // array is undefined.
    ASSERT_EQ(doc["folders"].size(), 1u);
    const nlohmann::json& findings = doc["folders"][0]["findings"];
    EXPECT_EQ(doc["folders"][0]["folder"], strFolder);
    EXPECT_EQ(doc["folders"][0]["summary"]["findings"], findings.size());
    std::vector<std::string> vecFromJson;
    for (const nlohmann::json& f : findings)
        vecFromJson.push_back(TextLineOf(f));
    // Compares the vectors, so the order of the findings must agree too, not just their set.
    EXPECT_EQ(FindingLines(text.strOut), vecFromJson);

    const nlohmann::json log = nlohmann::json::parse(sarif.strOut);
    EXPECT_EQ(log["version"], "2.1.0");
    const nlohmann::json& results = log["runs"][0]["results"];
    // The loop below uses one index for both arrays, so unequal sizes have to end the check.
    ASSERT_EQ(results.size(), findings.size());
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i]["ruleId"], findings[i]["rule"]);
        // The folder is put in unescaped, so strFolder must be a name that needs no
        // percent-encoding in a URI, as "client" is.
        EXPECT_EQ(results[i]["locations"][0]["physicalLocation"]["artifactLocation"]["uri"],
                  strFolder + "/" + findings[i]["file"].get<std::string>());
        const nlohmann::json& region = results[i]["locations"][0]["physicalLocation"]["region"];
        if (findings[i]["line"] > 0) {
            EXPECT_EQ(region["startLine"], findings[i]["line"]);
            // SARIF's column is compared with the count in characters, not with "column", which
            // counts bytes. A finding about a whole line has no startColumn; the default 0 then
            // equals the JSON's 0.
            EXPECT_EQ(region.value("startColumn", 0), findings[i]["column_chars"]);
        }
    }
}

class CheckerFixture : public testing::TestWithParam<FixtureCase> {};

// Builds the client in three layers: the clean files, the fixture's files over them, then the
// generator's changes. Each layer may replace what an earlier one wrote, so the order matters.
TEST_P(CheckerFixture, ReportsExactlyWhatIsExpected)
{
    const FixtureCase& c = GetParam();
    const std::filesystem::path fixture = std::filesystem::path(VEL_CHECKER_FIXTURES) / c.pszName;
    // A subfolder and not ".", so that the paths in expected.txt start with "client" and do not
    // depend on where the test runs.
    WriteClient("", "", "client");
    OverlayFixture(fixture, "client");
    if (c.generate)
        c.generate();
    const CheckerRun run = RunChecker({"client"});
    // The exit status goes into the compared text, so that expected.txt fixes both the status and
    // the report.
    const std::string strActual = "exit " + std::to_string(run.nStatus) + "\n" + run.strOut;
    // VEL_UPDATE_FIXTURES=1 writes what the checker says, for review in the diff.
    if (std::getenv("VEL_UPDATE_FIXTURES") != nullptr)
        WriteFile((fixture / "expected.txt").string(), strActual);
    // Read after the optional update, so an update run compares the report with what it has just
    // written.
    const std::string strExpected = testsupport::ReadFile((fixture / "expected.txt").string());
    // An empty text counts as no file. Without this stop a new fixture would fail with a long text
    // difference instead of its cause.
    ASSERT_FALSE(strExpected.empty()) << "no expected.txt in " << fixture;
    EXPECT_EQ(strActual, strExpected) << run.strErr;
    if (c.bAllForms)
        ExpectFormatsAgree("client", run.nStatus);
}

// "[s]" and then nCopies lines "zzzz" ended by CR alone, each CR eating the
// next line's first byte ("Q").
void WriteCrNotes(int nCopies)
{
    // The one LF in the file. What follows is a single run of 6-byte copies, so 40,000 of them
    // make a file of 240,004 bytes. It replaces the clean 1024 file and needs "client/ini" to
    // exist already.
    std::string strText = "[s]\n";
    for (int i = 0; i < nCopies; ++i)
        strText += "zzzz\rQ";
    WriteFile("client/ini/My3DEffect1024.ini", strText);
}

// A case with nullptr is described by its folder alone. The others need something done to the
// finished client: a file taken away, or one too large to keep as a fixture.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, CheckerFixture,
    testing::Values(
        FixtureCase{"folder-as-data-file", nullptr},
        FixtureCase{"missing-change-list",
                    [] { std::filesystem::remove("client/ini/EffectChange.ini"); }},
        FixtureCase{"utf8-without-bom", nullptr},
        FixtureCase{"utf8-bom-change-list", nullptr},
        FixtureCase{"utf8-bom-and-chinese", nullptr},
        FixtureCase{"utf16-little-endian", nullptr},
        FixtureCase{"utf16-big-endian", nullptr},
        FixtureCase{"cr-only-line-ends", nullptr},
        FixtureCase{"stray-lines", nullptr},
        // About folding 40,000 places; the forms agree on the smaller fixtures.
        FixtureCase{"cr-notes-40000", [] { WriteCrNotes(40000); }, false},
        FixtureCase{"out-of-range-numbers", nullptr},
        FixtureCase{"escape-codes", nullptr},
        FixtureCase{"binary-content", nullptr},
        FixtureCase{"several-rules", nullptr}),
    [](const testing::TestParamInfo<FixtureCase>& param) {
        // gtest allows only letters, digits and underscores in these names, so "cr-only-line-ends"
        // runs as "cr_only_line_ends".
        std::string strName = param.param.pszName;
        for (char& ch : strName)
            if (ch == '-')
                ch = '_';
        return strName;
    });

// Status 2 does not suppress the state: what could be loaded is still printed, and the reasons go
// to the error stream, so the output remains JSON that parses.
TEST(CheckerJson, PrintsWhatTheClientLoadsAlsoWhenAFileCannotBeRead)
{
    WriteClient("", "", "client");
    std::filesystem::remove("client/ini/EffectChange.ini");
    std::filesystem::remove("client/ini/AniSelection.ini");
    // The file has to be removed first, as a folder cannot be created where a file of that name
    // exists.
    std::filesystem::create_directory("client/ini/AniSelection.ini");
    const CheckerRun run = RunChecker({"client", "--state"});
    EXPECT_EQ(run.nStatus, 2);
    // Messages name the path from where the checker was started, "client/ini/...", and come in the
    // order the files are read.
    EXPECT_EQ(run.strErr,
              "client/ini/EffectChange.ini: does not exist; the client logs \"error on open\" and "
              "reads nothing from it, so the change list stays empty\n"
              "client/ini/AniSelection.ini: is a folder, not a file; the client logs \"error on "
              "open\" and reads nothing from it, so no animation is adapted to the screen mode\n");
    const nlohmann::json shown = nlohmann::json::parse(run.strOut);
    // The effects were read although two other files failed; one unreadable file does not empty
    // the rest of the state.
    EXPECT_EQ(shown["effects"][0]["Fire"]["title"], "Fire01");
    EXPECT_EQ(shown["changes"], nlohmann::json::array());
    EXPECT_EQ(shown["selection"], nlohmann::json::array());
    // The library's own messages name "ini/..." without "client", because it loads from inside the
    // client folder.
    EXPECT_EQ(shown["log"], nlohmann::json({"error on open ini/EffectChange.ini.",
                                            "error on open ini/AniSelection.ini."}));
}

TEST(Checker, HelpListsTheExitCodesAndVersionIsTheProjects)
{
    CheckerRun run = RunChecker({"--help"});
    EXPECT_EQ(run.nStatus, 0);
    for (const char* pszPart : {"Exit status:", "0  clean", "1  findings", "2  usage error"})
        EXPECT_NE(run.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << run.strOut;
    run = RunChecker({"--version"});
    EXPECT_EQ(run.nStatus, 0);
    // The parts are joined as string literals at compile time, so VELLOGIC_VERSION_STRING has to
    // be a literal macro.
    EXPECT_EQ(run.strOut, "vel_checker " VELLOGIC_VERSION_STRING "\n");
}

TEST(Checker, AFolderThatIsMissingOrAFileSaysSo)
{
    // A name that exists but is no folder, so that the two reasons can be told apart by their
    // messages.
    WriteFile("plain.txt", "x");
    CheckerRun run = RunChecker({"no-such-folder"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, "no-such-folder: does not exist\n");
    run = RunChecker({"plain.txt"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strErr, "plain.txt: is not a folder\n");
}

#ifndef _WIN32
// Opening a FIFO that has no writer blocks, and /dev/zero never reaches its end, so a checker that
// opened either as a plain file would hang. The file type has to be found out before any read.
TEST(Checker, AFifoOrADeviceAsADataFileIsReportedAtOnce)
{
    WriteClient("", "", "client");
    std::filesystem::remove("client/ini/My3DEffect800.ini");
    // mkfifo fails if the name exists, which is why the clean file is removed first. An ASSERT,
    // since without the FIFO the test would show nothing.
    ASSERT_EQ(mkfifo("client/ini/My3DEffect800.ini", 0600), 0);
    std::filesystem::remove("client/ini/EffectChange.ini");
    std::filesystem::create_symlink("/dev/zero", "client/ini/EffectChange.ini");
    // Runs in a thread of its own so that the wait can end. std::launch::async is needed: a
    // deferred call would not start until get(), and wait_for would never report it ready.
    auto pending = std::async(std::launch::async, [] { return RunChecker({"client"}); });
    const bool bAnswered =
        pending.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
    // O_NONBLOCK makes the open fail at once when no reader is waiting, instead of blocking this
    // thread too. If a reader is waiting, the open releases it and the close gives it the end of
    // the file.
    if (!bAnswered) {
        // Unblock a reader stuck on the FIFO, so that the test ends.
        const int fd = open("client/ini/My3DEffect800.ini", O_WRONLY | O_NONBLOCK);
        if (fd >= 0)
            close(fd);
    }
    // An EXPECT, so that the result is still collected below and the report is shown also after a
    // late answer.
    EXPECT_TRUE(bAnswered);
    const CheckerRun run = pending.get();
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_EQ(run.strOut,
              "client/ini/My3DEffect800.ini:1:1: error: is not a regular file (a FIFO, device or "
              "socket); the client reads nothing from it, so its effect table stays empty and "
              "effects keep their own names [VL101]\n"
              "client/ini/EffectChange.ini:1:1: error: is not a regular file (a FIFO, device or "
              "socket); the client logs \"error on open\" and reads nothing from it, so the change "
              "list stays empty [VL101]\n"
              "2 findings in client: 2 errors, 0 warnings\n");
}
#endif

// Shows why a finding carries two columns. "Title=" is 6 bytes and the two GBK characters are 4,
// so the blank is byte 11. Counted in characters it is 6 + 2 + 1 = 9.
TEST(CheckerFormats, ColumnsCountBytesAndGbkCharacters)
{
    // "Title=" and two GBK characters (four bytes), then a trailing blank.
    WriteClient("ini/My3DEffect1024.ini", "[\xBB\xF0]\nTitle=\xBB\xF0\xC7\xF2 \n");
    const CheckerRun run = RunChecker({".", "--format", "json"});
    EXPECT_EQ(run.nStatus, 1);
    // Copied out of the parsed document, which is a temporary and is gone after this statement; a
    // reference to it would dangle.
    const nlohmann::json f = nlohmann::json::parse(run.strOut)["folders"][0]["findings"][0];
    EXPECT_EQ(f["rule"], "VL402");
    EXPECT_EQ(f["line"], 2);
    EXPECT_EQ(f["column"], 11);
    EXPECT_EQ(f["column_chars"], 9);
    // Message and consequence are separate fields here. The text form shows them as one sentence,
    // joined by "; ".
    EXPECT_EQ(f["message"], "trailing blanks in the effect name \"\xE7\x81\xAB\xE7\x90\x83 \"");
    EXPECT_EQ(f["consequence"], "they stay in the name");
    EXPECT_FALSE(f.contains("fix"));
    EXPECT_EQ(RunChecker({".", "--format", "sarif"}).strOut.find("\"startColumn\": 9") !=
                  std::string::npos, true);
}

// Reads the checker's own sources and its documentation as text, so a new rule needs its entry in
// the rule table and its heading in the document before this passes.
TEST(CheckerFormats, EveryRuleUsedIsKnownAndDocumented)
{
    // Every code the checks name is a rule (a finding always has its rule).
    size_t nNamed = 0;
    for (const char* pszSource : {"Checks.cpp", "FolderCheck.cpp", "Suppressions.cpp"}) {
        const std::string strSource =
            testsupport::ReadFile(std::string(VEL_CHECKER_SOURCES) + "/" + pszSource);
        // A wrong path would otherwise give no codes to check and pass unnoticed.
        ASSERT_FALSE(strSource.empty()) << pszSource;
        // n stands on the opening quote, so the 5 characters after it are the code, such as VL309,
        // and the 7 shown on a failure include both quotes. nNamed counts each mention, repeats
        // too.
        for (size_t n = strSource.find("\"VL"); n != std::string::npos;
             n = strSource.find("\"VL", n + 1), ++nNamed)
            EXPECT_NE(checker::FindRule(strSource.substr(n + 1, 5)), nullptr)
                << pszSource << ": " << strSource.substr(n, 7);
    }
    // A lower bound that fails if the search finds too little, for example after the codes are
    // written in another form.
    EXPECT_GE(nNamed, checker::Rules().size());
    const std::string strDocs = testsupport::ReadFile(VEL_CHECKS_DOC);
    std::set<std::string> setCodes;
    for (const checker::Rule& rule : checker::Rules()) {
        // insert gives false in "second" for a code that is already in the set.
        EXPECT_TRUE(setCodes.insert(rule.pszCode).second) << rule.pszCode << " twice";
        // Compares addresses: FindRule must return the entry of the table itself and not an equal
        // one. The loop variable therefore has to be a reference.
        EXPECT_EQ(checker::FindRule(rule.pszCode), &rule);
        // The heading must hold the code and the name in this form, "## VL309 " and then the
        // rule's name, so renaming a rule means changing the document too.
        EXPECT_NE(strDocs.find(std::string("## ") + rule.pszCode + " " + rule.pszName),
                  std::string::npos) << rule.pszCode << " has no section in docs/checks.md";
    }
    // An unknown code gives null, which is what makes the null check on the sources above
    // meaningful.
    EXPECT_EQ(checker::FindRule("VL000"), nullptr);
}

// Sets an environment variable for this process.
void SetEnv(const char* pszName, const char* pszValue)
{
#ifdef _WIN32
    _putenv_s(pszName, pszValue);
#else
    // The 1 replaces a value that is already set; with 0 it would stay.
    setenv(pszName, pszValue, 1);
#endif
}

// Removes an environment variable of this process.
void UnsetEnv(const char* pszName)
{
#ifdef _WIN32
    // On Windows, setting a variable to an empty value removes it.
    _putenv_s(pszName, "");
#else
    unsetenv(pszName);
#endif
}

// One way of showing the same folder and what must then be visible. bTerminal is passed on as
// RunChecker's bColourOut, so no real terminal is needed.
struct TextOptionCase {
    const char*              pszName;
    std::vector<std::string> vecArgs;
    bool                     bTerminal;     // the output is a colour terminal
    const char*              pszNoColour;   // NO_COLOR, or null for unset
    bool                     bColoured;
    bool                     bWarningShown;
    size_t                   nLines;        // finding lines shown
};

void PrintTo(const TextOptionCase& c, std::ostream* pOut)
{
    *pOut << c.pszName;
}

class CheckerTextOptions : public testing::TestWithParam<TextOptionCase> {};

// The options change what is shown, never what is found: the exit status and the summary are the
// same in each case.
TEST_P(CheckerTextOptions, ColourQuietAndPlaces)
{
    const TextOptionCase& c = GetParam();
    // Six lines without "=" (one cause, folded after four) and a repeated key (a warning).
    WriteClient("ini/My3DEffect800.ini", "[A]\nTitle=a\nTitle=b\na\nb\nc\nd\ne\nf\n");
    if (c.pszNoColour != nullptr)
        SetEnv("NO_COLOR", c.pszNoColour);
    std::vector<std::string> vecArgs = {"."};
    // The options follow the folder name, so the checker has to accept them after it.
    vecArgs.insert(vecArgs.end(), c.vecArgs.begin(), c.vecArgs.end());
    const CheckerRun run = RunChecker(vecArgs, c.bTerminal);
    // Removed straight after the run, because the variable belongs to the whole process and would
    // change the colours of later tests.
    UnsetEnv("NO_COLOR");
    EXPECT_EQ(run.nStatus, 1);
    const std::string& strOut = run.strOut;
    // Any ESC byte counts as colour, so a plain report must not hold a single one.
    EXPECT_EQ(strOut.find('\x1B') != std::string::npos, c.bColoured) << strOut;
    EXPECT_EQ(strOut.find("[VL304]") != std::string::npos, c.bWarningShown) << strOut;
    EXPECT_EQ(FindingLines(strOut).size(), c.nLines) << strOut;
    // The summary counts every finding, whatever is shown.
    EXPECT_NE(strOut.find("7 findings in .: 6 errors, 1 warning\n"), std::string::npos) << strOut;
}

// The line counts follow from the file: the six errors fold into one line and the warning adds
// another, giving 2. --quiet drops the warning and leaves 1. --all-places shows 6 + 1 = 7. For the
// colour, --color decides before NO_COLOR, and NO_COLOR before the terminal.
INSTANTIATE_TEST_SUITE_P(
    Options, CheckerTextOptions,
    testing::Values(
        TextOptionCase{"PlainWhenRedirected", {}, false, nullptr, false, true, 2},
        TextOptionCase{"ColourOnATerminal", {}, true, nullptr, true, true, 2},
        TextOptionCase{"NoColorHonoured", {}, true, "1", false, true, 2},
        TextOptionCase{"AlwaysBeatsNoColor", {"--color", "always"}, false, "1", true, true, 2},
        TextOptionCase{"NeverOnATerminal", {"--color", "never"}, true, nullptr, false, true, 2},
        TextOptionCase{"QuietHidesWarnings", {"--quiet"}, false, nullptr, false, false, 1},
        TextOptionCase{"AllPlacesUnfolds", {"--all-places"}, false, nullptr, false, true, 7}),
    [](const testing::TestParamInfo<TextOptionCase>& param) { return param.param.pszName; });

// Uses one folder for each status: "clean" gives 0, "found" has a single warning and gives 1, and
// "broken" lacks a file and gives 2.
TEST(CheckerFolders, SeveralFoldersGiveTheWorstExitInEveryFormat)
{
    WriteClient("", "", "clean");
    WriteClient("ini/EffectChange.ini", "[Fx]\n", "found");
    WriteClient("", "", "broken");
    std::filesystem::remove("broken/ini/AniSelection.ini");
    // The worst folder stands in the middle of the third list, so a status taken from the first or
    // the last folder would fail.
    const std::vector<std::pair<std::vector<std::string>, int>> vecRuns = {
        {{"clean"}, 0}, {{"clean", "found"}, 1}, {{"found", "broken", "clean"}, 2},
        {{"clean", "no-such-folder"}, 2}};
    for (const auto& [vecFolders, nExpected] : vecRuns) {
        for (const char* pszFormat : {"text", "json", "sarif"}) {
            // A fresh copy for each format, so that the --format of one run is not carried into
            // the next.
            std::vector<std::string> vecArgs = vecFolders;
            vecArgs.insert(vecArgs.end(), {"--format", pszFormat});
            const CheckerRun run = RunChecker(vecArgs);
            EXPECT_EQ(run.nStatus, nExpected) << pszFormat << " " << vecFolders.back();
        }
    }
    const CheckerRun text = RunChecker({"clean", "found", "no-such-folder"});
    // The missing folder does not stop the others. Their reports are complete here, and it appears
    // on the error stream alone.
    EXPECT_EQ(text.strOut, "clean: no findings in the four data files\n"
                           "found/ini/EffectChange.ini:1:1: warning: this list has no sections; "
                           "\"[Fx]\" is taken as an effect name, brackets and all [VL403]\n"
                           "1 finding in found: 0 errors, 1 warning\n");
    EXPECT_EQ(text.strErr, "no-such-folder: does not exist\n");
    const nlohmann::json doc =
        nlohmann::json::parse(RunChecker({"clean", "found", "no-such-folder", "--format", "json"}).strOut);
    // The missing folder keeps its entry, with "error" set, so entries match the order of the
    // command line.
    ASSERT_EQ(doc["folders"].size(), 3u);
    EXPECT_EQ(doc["folders"][1]["exit"], 1);
    EXPECT_EQ(doc["folders"][2]["error"], "does not exist");
    const nlohmann::json log =
        nlohmann::json::parse(RunChecker({"clean", "found", "--format", "sarif"}).strOut);
    // SARIF has one run per folder, so the clean one is there as well and "found" is runs[1].
    EXPECT_EQ(log["runs"].size(), 2u);
    EXPECT_EQ(log["runs"][1]["results"].size(), 1u);
}

// Three folders in turn: a suppression that is partly unneeded, one that names the wrong line, and
// one that leaves nothing to report.
TEST(CheckerSuppressions, AcceptedFindingsAreCountedNotShown)
{
    WriteClient("ini/My3DEffect800.ini",
                "; vl-disable-file VL309\n[A]\nOffsetX=1px\n// vl-disable-next-line VL303,VL301\n"
                "OffsetW=2\nOffsetY=3py\n");
    CheckerRun run = RunChecker({"."});
    EXPECT_EQ(run.nStatus, 1);
    // VL301 had nothing to accept on the next line.
    EXPECT_EQ(run.strOut, "ini/My3DEffect800.ini:4:31: warning: VL301 of vl-disable-next-line "
                          "suppresses no finding; nothing here needs it. Remove it. [VL901]\n"
                          "1 finding in .: 0 errors, 1 warning, 3 suppressed\n");
    // A suppression on the line after the one it names accepts nothing there.
    WriteClient("ini/My3DEffect800.ini",
                "[A]\n; vl-disable-next-line VL303\n\nOffsetW=2\n; vl-disable-file VL303\n");
    run = RunChecker({".", "--format", "json"});
    EXPECT_EQ(run.nStatus, 1);
    const nlohmann::json folder = nlohmann::json::parse(run.strOut)["folders"][0];
    EXPECT_EQ(folder["summary"]["suppressed"], 1);
    ASSERT_EQ(folder["findings"].size(), 1u);
    EXPECT_EQ(folder["findings"][0]["rule"], "VL901");
    EXPECT_EQ(folder["findings"][0]["line"], 2);
    // Everything accepted: clean.
    WriteClient("ini/EffectChange.ini", "; vl-disable-next-line VL403\n[Fx]\n");
    // WriteClient has also put the clean effect file back, so the accepted finding of the change
    // list is the only one left.
    run = RunChecker({"."});
    EXPECT_EQ(run.nStatus, 0);
    EXPECT_EQ(run.strOut, ".: no findings in the four data files (1 suppressed)\n");
}

// The report may go to a new file, but a path that leads to one of the checked files, or to the
// folder itself, is refused however it is spelled.
TEST(CheckerOutput, WritesTheReportAndNeverOverAnInput)
{
    WriteClient("ini/EffectChange.ini", "[Fx]\n", "client");
    CheckerRun run = RunChecker({"client", "--format", "json", "--output", "report.json"});
    EXPECT_EQ(run.nStatus, 1);
    // With --output nothing is printed, and the exit status still tells that there are findings.
    EXPECT_EQ(run.strOut, "");
    EXPECT_EQ(nlohmann::json::parse(testsupport::ReadFile("report.json"))["exit"], 1);
    run = RunChecker({"client", "--state", "--output", "state.json"});
    EXPECT_EQ(run.nStatus, 1);
    EXPECT_EQ(nlohmann::json::parse(testsupport::ReadFile("state.json"))["changes"],
              nlohmann::json({"[Fx]"}));
    // The direct path, the same kind of path with a detour through "..", and the folder. The
    // second would get past a plain comparison of the path texts.
    for (const char* pszInput : {"client/ini/EffectChange.ini", "client/ini/../ini/AniSelection.ini",
                                 "client"}) {
        // The folder has no text to keep, so it gets an empty one, which skips the comparison
        // below.
        const std::string strBefore = std::filesystem::is_regular_file(pszInput)
                                          ? testsupport::ReadFile(pszInput) : "";
        run = RunChecker({"client", "--format", "sarif", "--output", pszInput});
        // Status 2 and not the 1 of the finding: a report that could not be written counts for
        // more.
        EXPECT_EQ(run.nStatus, 2) << pszInput;
        EXPECT_NE(run.strErr.find("not written"), std::string::npos) << run.strErr;
        if (!strBefore.empty()) {
            EXPECT_EQ(testsupport::ReadFile(pszInput), strBefore);
        }
    }
    // A missing folder in the output path is not created.
    run = RunChecker({"client", "--output", "no-such-folder/report.txt"});
    EXPECT_EQ(run.nStatus, 2);
    EXPECT_NE(run.strErr.find("no-such-folder/report.txt: cannot write"), std::string::npos);
}

TEST(CheckerState, JsonIsTheDeprecatedAliasOfState)
{
    WriteClient("", "", "client");
    const CheckerRun state = RunChecker({"client", "--state"});
    const CheckerRun json = RunChecker({"client", "--json"});
    EXPECT_EQ(state.nStatus, 0);
    EXPECT_EQ(json.nStatus, 0);
    // The alias must give the same bytes. Its notice goes to the error stream, so a script that
    // parses the output is not disturbed.
    EXPECT_EQ(json.strOut, state.strOut);
    EXPECT_EQ(state.strErr, "");
    EXPECT_EQ(json.strErr, "vel_checker: --json is deprecated and will mean --format json: use "
                           "--state (docs/checks.md)\n");
    // --state prints the state of one folder, so a second name is a usage error, even if it is the
    // same folder.
    EXPECT_EQ(RunChecker({"client", "client", "--state"}).nStatus, 2);
}

#ifndef _WIN32
// Left out on Windows, where a file name cannot hold a quote or a backslash.
TEST(CheckerFormats, AnyFolderNameGivesJsonThatParses)
{
    // A quote, a backslash, a control byte and a byte that is no UTF-8.
    const std::string strFolder = "odd\"\\\x01\xFF";
    WriteClient("ini/EffectChange.ini", "[Fx]\n", strFolder);
    for (const char* pszFormat : {"json", "sarif"}) {
        const CheckerRun run = RunChecker({strFolder, "--format", pszFormat});
        EXPECT_EQ(run.nStatus, 1);
        const nlohmann::json doc = nlohmann::json::parse(run.strOut);
        // The two formats keep an odd name in different ways: JSON shows it readable and adds the
        // bytes in hex, SARIF percent-encodes it in the URI.
        if (std::string(pszFormat) == "json") {
            // The byte that is no UTF-8 shown, and the name's bytes kept whole.
            EXPECT_EQ(doc["folders"][0]["folder"], "odd\"\\\x01\\xFF");
            // Two hex digits per byte: 6f 64 64 is "odd", then 22 the quote, 5c the backslash, 01
            // and ff. This tells a real byte FF from a folder whose name holds the four characters
            // \xFF.
            EXPECT_EQ(doc["folders"][0]["folder_bytes"], "6f6464225c01ff");
            // The folder's bytes, then 2f for "/", then the bytes of the file's path below it.
            EXPECT_EQ(doc["folders"][0]["findings"][0]["path_bytes"],
                      "6f6464225c01ff2f696e692f4566666563744368616e67652e696e69");
        } else
            EXPECT_EQ(doc["runs"][0]["results"][0]["locations"][0]["physicalLocation"]
                         ["artifactLocation"]["uri"],
                      "odd%22%5C%01%FF/ini/EffectChange.ini");
    }
}
#endif

#ifdef _WIN32
TEST(CheckerWindows, AFolderTypedWithBackslashesIsShownWithThemThroughout)
{
    WriteClient("ini/EffectChange.ini", "[Fx]\n", "top/client");
    const CheckerRun run = RunChecker({"top\\client"});
    // The separators that the checker adds must match the one that was typed, so that a path does
    // not mix the two kinds.
    EXPECT_NE(run.strOut.find("top\\client\\ini\\EffectChange.ini:1:1: warning"), std::string::npos)
        << run.strOut;
    // A "/" at the end is taken as the end of the folder name: the path comes out with single
    // backslashes, as without it.
    const CheckerRun slashes = RunChecker({"top\\client/"});
    EXPECT_NE(slashes.strOut.find("top\\client\\ini\\EffectChange.ini:1:1: warning"),
              std::string::npos) << slashes.strOut;
}
#endif

} // namespace
