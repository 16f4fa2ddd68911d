// What the tools print of texts from outside: escape sequences in a data
// text, in a file name under ani/, in a folder's name, in an argument or in
// TMPDIR reach the terminal as \xHH, never raw (an OSC would set the
// terminal's title, a CSI move its cursor or clear it).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/common/TestSupport.h"
#include "tests/tools/posix/ToolProcess.h"
#include "tools/common/TerminalText.h"

namespace fs = std::filesystem;

using testsupport::ProcessResult;
using testsupport::ProcessSetup;

namespace {

const char kChecker[] = VEL_TOOL_CHECKER;
const char kDemo[]    = VEL_TOOL_DEMO;
const char kDatTool[] = VEL_TOOL_DATTOOL;

// An OSC that sets the terminal's title, and a CSI that clears the screen.
const char kTitleSet[]   = "\x1b]0;PWN\x07";
const char kClearAll[]   = "\x1b[2J";

// The first byte of the output a terminal would take as a control (below
// 0x20 but the line end, 0x7F, or a C1 control in UTF-8), described; "" when
// there is none.
std::string RawControl(const std::string& strOut)
{
    for (size_t i = 0; i < strOut.size(); ++i) {
        const unsigned char ch = static_cast<unsigned char>(strOut[i]);
        const bool bC1 = ch == 0xC2 && i + 1 < strOut.size() &&
                         static_cast<unsigned char>(strOut[i + 1]) >= 0x80 &&
                         static_cast<unsigned char>(strOut[i + 1]) <= 0x9F;
        if ((ch < 0x20 && ch != '\n') || ch == 0x7F || bC1) {
            const size_t nFrom = i < 40 ? 0 : i - 40;
            return "byte " + std::to_string(ch) + " at " + std::to_string(i) + " after \"" +
                   toolsupport::ShownName(strOut.substr(nFrom, i - nFrom)) + "\"";
        }
    }
    return "";
}

// Runs a tool in the working folder with the environment's changes.
ProcessResult RunTool(std::vector<std::string> vecArgs, std::map<std::string, std::string> env = {})
{
    ProcessSetup setup;
    setup.args = std::move(vecArgs);
    setup.setEnv = std::move(env);
    setup.setEnv["ASAN_OPTIONS"] = "detect_leaks=0";
    return testsupport::RunProcess(setup);
}

// A copy of the sample client whose 800-wide table gives LevelUp a title
// with a title-setting escape, and whose ani/ holds a FIFO with a
// screen-clearing name (a file the demo lists as left out).
std::string MakeHostileClient()
{
    const std::string strClient = (fs::current_path() / (std::string("cl") + kTitleSet + "ient")).string();
    fs::copy(VEL_SAMPLE_CLIENT, strClient, fs::copy_options::recursive);
    std::string strTable = testsupport::ReadFile(strClient + "/ini/My3DEffect800.ini");
    const std::string strOld = "Title=LevelUp_s";
    strTable.replace(strTable.find(strOld), strOld.size(), std::string("Title=Lev") + kTitleSet + "el");
    testsupport::WriteFile(strClient + "/ini/My3DEffect800.ini", strTable);
    mkfifo((strClient + "/ani/pi" + kClearAll + "pe.Ani").c_str(), 0600);
    return strClient;
}

} // namespace

TEST(TerminalText, TheSharedRulesEscapeControlsAndStrayBytesOnly)
{
    struct Case {
        std::string strIn;
        std::string strGbk;      // ShownGbk
        std::string strName;     // ShownName
    };
    const Case cases[] = {
        {std::string("Lev") + kTitleSet + "el", "Lev\\x1B]0;PWN\\x07el", "Lev\\x1B]0;PWN\\x07el"},
        {"a\tb\x7f", "a\\tb\\x7F", "a\\x09b\\x7F"},
        {"\xCB\xCE\xCC\xE5", "\xE5\xAE\x8B\xE4\xBD\x93", "\\xCB\\xCE\\xCC\\xE5"},   // GBK; no UTF-8
        // UTF-8 of U+5B8B: as GBK a pair and a lone lead byte; as a name itself.
        {"\xE5\xAE\x8B", "\xE7\x80\xB9\\x8B", "\xE5\xAE\x8B"},
        // A C1 CSI in UTF-8: as GBK a character of its own, as a name escaped.
        {"csi\xC2\x9B" "2J", "csi\xE8\x81\xB8" "2J", "csi\\xC2\\x9B2J"},
        {"cut\xE5\xAE", "cut\xE7\x80\xB9", "cut\\xE5\\xAE"},      // UTF-8 cut short
        {"q\"\\", "q\"\\", "q\"\\"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toolsupport::ShownGbk(c.strIn), c.strGbk) << toolsupport::ShownName(c.strIn);
        EXPECT_EQ(toolsupport::ShownName(c.strIn), c.strName) << toolsupport::ShownName(c.strIn);
    }
    // The findings' quoted form, and a message's line ends kept.
    EXPECT_EQ(toolsupport::QuotedGbk("a\"b\\\x1b"), "\"a\\\"b\\\\\\x1B\"");
    EXPECT_EQ(toolsupport::ShownMessage(std::string("one ") + kClearAll + "\ntwo\n"),
              "one \\x1B[2J\ntwo\n");
}

TEST(TerminalText, NoToolPrintsARawEscapeFromDataNamesOrArguments)
{
    const std::string strClient = MakeHostileClient();
    const std::string strOut = (fs::current_path() / "images").string();
    testsupport::WriteFile("a.ini", "[a]\n");
    const std::string strFile = std::string("no") + kTitleSet + "file";
    const std::string strMissingTemp = (fs::current_path() / ("tmp" + std::string(kClearAll))).string();
    struct Case {
        const char*                        pszWhat;
        std::vector<std::string>           vecArgs;
        std::map<std::string, std::string> env;
    };
    const std::vector<Case> cases = {
        {"checker report", {kChecker, strClient}, {}},
        {"checker --effect", {kChecker, strClient, "--mode", "1", "--effect", "LevelUp"}, {}},
        {"checker --effect name", {kChecker, strClient, "--mode", "1", "--effect", strFile}, {}},
        {"checker --ani", {kChecker, strClient, "--mode", "1", "--ani", "ani/PlayerFace.Ani", strFile}, {}},
        {"checker missing folder", {kChecker, strFile}, {}},
        {"checker --output", {kChecker, strClient, "--output", strFile + "/report.txt"}, {}},
        {"checker option value", {kChecker, "--format", strFile}, {}},
        {"checker TMPDIR", {kChecker, strClient}, {{"TMPDIR", strMissingTemp}}},
        {"demo session", {kDemo, strClient, "--out", strOut}, {}},
        {"demo missing folder", {kDemo, strFile}, {}},
        {"demo --library", {kDemo, strClient, "--out", strOut, "--library", strFile}, {}},
        {"demo --font", {kDemo, strClient, "--out", strOut, "--font", strFile}, {}},
        {"demo --out", {kDemo, strClient, "--out", "a.ini/" + strFile}, {}},
        {"demo TMPDIR", {kDemo, strClient, "--out", strOut}, {{"TMPDIR", strMissingTemp}}},
        {"demo option", {kDemo, "--" + strFile}, {}},
        {"veldat input", {kDatTool, "scramble", strFile, "out.dat"}, {}},
        {"veldat output", {kDatTool, "scramble", "a.ini", strFile + "/out.dat"}, {}},
        {"veldat argument", {kDatTool, "scramble", "a.ini", "out.dat", strFile}, {}},
    };
    for (const Case& c : cases) {
        const ProcessResult result = RunTool(c.vecArgs, c.env);
        EXPECT_EQ(testsupport::Misbehaviour(result), "") << c.pszWhat;
        EXPECT_EQ(RawControl(result.strOut), "") << c.pszWhat << " (output)";
        EXPECT_EQ(RawControl(result.strErr), "") << c.pszWhat << " (errors)";
        // The text was shown, escaped, not dropped.
        const std::string strSaid = result.strOut + result.strErr;
        EXPECT_NE(strSaid.find("\\x1B"), std::string::npos) << c.pszWhat << ": " << toolsupport::ShownMessage(strSaid);
    }
}

TEST(TerminalText, TheDemoListsAFileLeftOutAndTheDataTextsEscaped)
{
    const std::string strClient = MakeHostileClient();
    const ProcessResult result =
        RunTool({kDemo, strClient, "--out", (fs::current_path() / "images").string()});
    ASSERT_EQ(result.nExit, 0) << result.strErr;
    EXPECT_NE(result.strOut.find("  ani/pi\\x1B[2Jpe.Ani: is not a regular file"), std::string::npos)
        << result.strOut;
    EXPECT_NE(result.strOut.find("AddEffect(\"Lev\\x1B]0;PWN\\x07el\""), std::string::npos)
        << result.strOut;
}

TEST(TerminalText, AnEmptyLibraryPathIsAUsageError)
{
    const ProcessResult result = RunTool({kDemo, VEL_SAMPLE_CLIENT, "--out", "images", "--library", ""});
    EXPECT_EQ(result.nExit, 2) << result.strOut << result.strErr;
    EXPECT_NE(result.strErr.find("--library"), std::string::npos) << result.strErr;
    EXPECT_EQ(result.strOut.find("== loading"), std::string::npos) << result.strOut;
}
