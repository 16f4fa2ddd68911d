// The tools' programs under hostile setups, run as a user starts them: a
// temporary folder that is missing, a file or not writable, a working folder
// that was deleted, a client folder with links out of it and FIFOs, a font
// file that is no font, and command lines and environments made at random.
// Each run must end by itself, with a message where it fails and exit
// status 2, never on a signal or an uncaught exception.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "tests/common/TestSupport.h"
#include "tests/common/posix/ChildCheck.h"
#include "tests/tools/posix/ToolProcess.h"

namespace fs = std::filesystem;

using testsupport::ProcessResult;
using testsupport::ProcessSetup;

namespace {

const char kChecker[] = VEL_TOOL_CHECKER;
const char kDemo[]    = VEL_TOOL_DEMO;
const char kDatTool[] = VEL_TOOL_DATTOOL;

// The user a permission test runs the tool as: root ignores mode bits, so a
// test run as root switches to the unprivileged user.
uid_t PermissionUser()
{
    return testsupport::CanSwitchUser() ? testsupport::kUnprivilegedUid : geteuid();
}

// An absolute path below the test's working folder.
std::string Here(const std::string& strName)
{
    return (fs::current_path() / strName).string();
}

// The names below a folder, recursively, links not followed.
std::set<std::string> Tree(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec))
        names.insert(it->path().lexically_relative(folder).string());
    return names;
}

// A copy of the sample client at the folder.
void CopySampleClient(const std::string& strFolder)
{
    fs::copy(VEL_SAMPLE_CLIENT, strFolder, fs::copy_options::recursive);
}

// What went wrong with a run that should fail with exit status 2 and a
// message naming all of vecWords; "" when it did so.
std::string FailedBadly(const ProcessResult& result, const std::vector<std::string>& vecWords)
{
    const std::string strWrong = testsupport::Misbehaviour(result);
    if (!strWrong.empty())
        return strWrong;
    if (result.nExit != 2)
        return "exit status " + std::to_string(result.nExit) + ", not 2: " + result.strErr;
    // A report's findings go to the standard output, other failures to the error stream.
    const std::string strSaid = result.strOut + result.strErr;
    for (const std::string& strWord : vecWords)
        if (strSaid.find(strWord) == std::string::npos)
            return "the message lacks \"" + strWord + "\": " + strSaid;
    return "";
}

} // namespace

TEST(ToolsHostileSetup, NoScratchFolderEndsWithAMessageNamingTheFolder)
{
    testsupport::WriteFile("a-file", "not a folder");
    fs::create_directory("read-only");
    fs::permissions("read-only", fs::perms(0555));
    struct Setup {
        const char* pszWhat;
        std::string strTmp;
        uid_t       uid;
        const char* pszReason;
    };
    const Setup setups[] = {
        {"missing", Here("no-such-folder"), geteuid(), "No such file or directory"},
        {"a file", Here("a-file"), geteuid(), "Not a directory"},
        {"not writable", Here("read-only"), PermissionUser(), "Permission denied"},
    };
    const std::vector<std::string> vecTools[] = {
        {kChecker, VEL_SAMPLE_CLIENT},
        {kDemo, VEL_SAMPLE_CLIENT, "--out", Here("images")},
    };
    for (const Setup& setup : setups) {
        for (const std::vector<std::string>& args : vecTools) {
            ProcessSetup run;
            run.args = args;
            run.setEnv["TMPDIR"] = setup.strTmp;
            run.uid = setup.uid;
            const ProcessResult result = testsupport::RunProcess(run);
            EXPECT_EQ(FailedBadly(result, {"cannot make a scratch folder", setup.strTmp,
                                           setup.pszReason}),
                      "")
                << args[0] << ", TMPDIR " << setup.pszWhat;
        }
    }
    EXPECT_TRUE(fs::is_empty("read-only"));
}

TEST(ToolsHostileSetup, ADeletedWorkingFolderEndsWithAMessage)
{
    struct Case {
        std::vector<std::string> args;
        std::string              strWord;   // in the message
    };
    const Case cases[] = {
        {{kChecker}, "does not exist"},    // the folder "." lost its files
        {{kDemo}, "--out ."},              // the images' folder "." has no path
        {{kDatTool, "scramble", "in.ini", "out.dat"}, "in.ini: does not exist"},
    };
    for (const Case& c : cases) {
        fs::create_directory("gone");
        ProcessSetup run;
        run.args = c.args;
        run.strFolder = Here("gone");
        run.bDeleteFolder = true;
        const ProcessResult result = testsupport::RunProcess(run);
        EXPECT_EQ(FailedBadly(result, {c.strWord}), "")
            << c.args[0] << "\n" << result.strOut;
    }
}

TEST(ToolsHostileSetup, TheDemoCopiesWhatTheClientReadsAndListsTheRest)
{
    // A FIFO at the selection (no writer: a blocking read would hang) and a
    // link out of the client to a large folder.
    CopySampleClient("client");
    fs::remove("client/ini/AniSelection.ini");
    ASSERT_EQ(mkfifo("client/ini/AniSelection.ini", 0600), 0);
    fs::create_symlink("/usr", "client/ani/usr");
    fs::create_directory("tmp");
    ProcessSetup run;
    run.args = {kDemo, Here("client"), "--out", Here("images")};
    run.setEnv["TMPDIR"] = Here("tmp");
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult result = testsupport::RunProcess(run);
    ASSERT_EQ(testsupport::Misbehaviour(result), "");
    EXPECT_EQ(result.nExit, 0) << result.strErr;
    for (const char* pszLine :
         {"  ini/AniSelection.ini: is not a regular file (a FIFO, device or socket): ",
          "  ani/usr: is a link out of the client folder: not copied, not followed\n",
          "ini/AniSelection.ini gave 0 animation entries in 0 groups",
          "ini/EffectChange.ini gave 12 change names",
          "ini/My3DEffect1024.ini gave "})
        EXPECT_NE(result.strOut.find(pszLine), std::string::npos) << pszLine << "\n" << result.strOut;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_TRUE(fs::is_empty("tmp"));   // the scratch copy is gone
}

TEST(ToolsHostileSetup, AFontFileTheDemoCannotUseIsRefused)
{
    // The first 100 bytes of a real font: a header that promises tables that are not there.
    const std::string strFont = testsupport::ReadFile(VEL_CJK_FONT);
    ASSERT_GT(strFont.size(), 100u);
    testsupport::WriteFile("cut.ttc", strFont.substr(0, 100));
    ASSERT_EQ(mkfifo("pipe.ttf", 0600), 0);
    struct Case {
        std::string strFont;
        std::string strReason;
    };
    const Case cases[] = {
        {Here("cut.ttc"), "is no font FreeType can read"},
        {Here("pipe.ttf"), "is not a regular file"},
        {Here("missing.ttf"), "does not exist"},
    };
    for (const Case& c : cases) {
        ProcessSetup run;
        run.args = {kDemo, VEL_SAMPLE_CLIENT, "--out", Here("images"), "--font", c.strFont};
        const ProcessResult result = testsupport::RunProcess(run);
        EXPECT_EQ(FailedBadly(result, {"vel_demo: font " + c.strFont + " " + c.strReason}), "");
        EXPECT_EQ(result.strOut, "") << "refused before the session";
    }
}

TEST(ToolsHostileSetup, ARelativeTemporaryFolderIsTheWorkingFolders)
{
    // The tools work inside their scratch folder: a TMPDIR relative to where
    // they started must still lead to the copy of the client.
    fs::create_directories("work/tmp");
    struct Case {
        std::vector<std::string> args;
        std::string              strLoaded;   // in the output when the client was read
    };
    const Case cases[] = {
        {{kChecker, VEL_SAMPLE_CLIENT, "--state"}, "\"WeaponGlowRed\""},
        {{kDemo, VEL_SAMPLE_CLIENT, "--out", Here("images")}, "ini/EffectChange.ini gave 12 change names"},
    };
    for (const Case& c : cases) {
        ProcessSetup run;
        run.args = c.args;
        run.strFolder = Here("work");
        run.setEnv["TMPDIR"] = "tmp";
        const ProcessResult result = testsupport::RunProcess(run);
        ASSERT_EQ(testsupport::Misbehaviour(result), "");
        EXPECT_EQ(result.nExit, 0) << c.args[0] << ": " << result.strErr;
        EXPECT_NE(result.strOut.find(c.strLoaded), std::string::npos) << c.args[0] << "\n"
                                                                      << result.strOut;
        EXPECT_TRUE(fs::is_empty("work/tmp")) << c.args[0];
    }
}

TEST(ToolsHostileSetup, AnImagesFolderThatIsNoFolderIsRefused)
{
    // Each would fail at every image: the session must not run at all.
    testsupport::WriteFile("a-file", "not a folder");
    fs::create_symlink(Here("nowhere"), "dangling");
    const std::string strCases[] = {Here("a-file"), Here("dangling"), Here("a-file/images")};
    for (const std::string& strOut : strCases) {
        ProcessSetup run;
        run.args = {kDemo, VEL_SAMPLE_CLIENT, "--out", strOut};
        const ProcessResult result = testsupport::RunProcess(run);
        EXPECT_EQ(FailedBadly(result, {"vel_demo: --out " + strOut + ": "}), "") << strOut;
        EXPECT_EQ(result.strOut, "") << "refused before the session: " << strOut;
    }
    EXPECT_EQ(testsupport::ReadFile("a-file"), "not a folder");
    EXPECT_FALSE(fs::exists("nowhere"));
}

namespace {

// Command lines and environments made at random from words the tools know
// and words that hurt: options with and without values, paths to a folder, a
// FIFO, a missing file, a name too long for the system, bytes that are no
// UTF-8, numbers out of range; TMPDIR missing, a file or empty, the working
// folder deleted, an empty argv. Every output a run can name is one of the
// words, so whatever a run writes is at or below a word.
class ArgvFuzzer {
public:
    explicit ArgvFuzzer(unsigned int nSeed) : m_rng(nSeed)
    {
        CopySampleClient("client");
        testsupport::WriteFile("in.ini", "[a]\nk=1\n");
        testsupport::WriteFile("a-file", "x");
        fs::create_directory("folder");
        fs::create_directory("tmp");
        mkfifo("fifo", 0600);
        // The temporary folder is no word: a run may write its outputs to any
        // folder it is given, and the test requires that one to stay empty.
        m_vecWords = {"client", "client/", "in.ini", "out.dat", "folder", "fifo", "missing",
                      "a-file", "images", std::string(300, 'n'), "", "-", "--", "-h", "--help",
                      "--version", "--out", "--font", "--library", "--json", "--mode",
                      "--effect", "--ani", "scramble", "unscramble", "recode", "0", "2", "-1",
                      "99999999999999999999", "LevelUp", "ani/PlayerFace.Ani", "\xFF\xFE\xC1",
                      "--out=", "--mode=1", "-x", "--font=in.ini", "--library=in.ini",
                      "\xBB\xF0\xC7\xF2"};
    }

    // Whether a run may have made the name at the top of the working folder:
    // a word (what it was told to write) or the demo's images ("--out ." by default).
    bool MayWrite(const std::string& strTop) const
    {
        if (strTop.rfind("demo-mode", 0) == 0)
            return true;
        for (const std::string& strWord : m_vecWords)
            if (strWord == strTop || strWord == strTop + "/")
                return true;
        return false;
    }

    // One run of the program: its setup.
    ProcessSetup Next(const std::string& strProgram)
    {
        ProcessSetup run;
        run.args = {strProgram};
        const int nWords = Pick(7);
        for (int i = 0; i < nWords; ++i)
            run.args.push_back(m_vecWords[static_cast<size_t>(Pick(static_cast<int>(m_vecWords.size())))]);
        const std::string astrTmp[] = {Here("tmp"), Here("missing"), Here("a-file"), "", "tmp"};
        run.setEnv["TMPDIR"] = astrTmp[Pick(5)];
        if (Pick(4) == 0)
            run.setEnv["LC_ALL"] = "xx_YY.no-such-charset";
        if (Pick(4) == 0)
            run.unsetEnv.push_back("HOME");
        run.bEmptyArgv = Pick(40) == 0;
        if (Pick(8) == 0) {
            fs::create_directory("gone");
            run.strFolder = Here("gone");
            run.bDeleteFolder = true;
        }
        run.nSeconds = 60;
        return run;
    }

private:
    int Pick(int n) { return static_cast<int>(m_rng() % static_cast<unsigned int>(n)); }

    std::mt19937             m_rng;
    std::vector<std::string> m_vecWords;
};

} // namespace

TEST(ToolsHostileSetup, RandomCommandLinesAndEnvironmentsEndCleanly)
{
    // A fixed number of runs per tool from a fixed seed: the same runs on
    // every machine under any load, so a failure can be run again.
    const unsigned int kSeed = 20261225;
    const int kRunsPerTool = 60;
    const char* const apszTools[] = {kDatTool, kChecker, kDemo};
    ArgvFuzzer fuzzer(kSeed);
    const std::set<std::string> before = Tree(".");
    int nCase = 0;
    for (const char* pszTool : apszTools) {
        for (int nRun = 0; nRun < kRunsPerTool; ++nRun, ++nCase) {
            const ProcessSetup run = fuzzer.Next(pszTool);
            const ProcessResult result = testsupport::RunProcess(run);
            std::string strArgs;
            for (const std::string& strArg : run.args)
                strArgs += " '" + strArg + "'";
            ASSERT_EQ(testsupport::Misbehaviour(result), "")
                << "seed " << kSeed << ", case " << nCase << ":" << strArgs << ", TMPDIR '"
                << run.setEnv.at("TMPDIR") << "'"
                << (run.setEnv.count("LC_ALL") ? ", LC_ALL '" + run.setEnv.at("LC_ALL") + "'" : "")
                << (run.unsetEnv.empty() ? "" : ", no HOME")
                << (run.bDeleteFolder ? ", working folder deleted" : "")
                << (run.bEmptyArgv ? ", empty argv" : "");
        }
        // No run left a scratch folder or a temporary behind, nor wrote
        // anything it was not told to.
        EXPECT_TRUE(fs::is_empty("tmp")) << pszTool << ", seed " << kSeed;
        for (const std::string& strName : Tree(".")) {
            EXPECT_EQ(strName.find(".veltmp-"), std::string::npos) << strName << ", seed " << kSeed;
            const std::string strTop = strName.substr(0, strName.find('/'));
            EXPECT_TRUE(before.count(strName) || fuzzer.MayWrite(strTop) || strTop == "gone")
                << pszTool << " made " << strName << ", seed " << kSeed;
        }
    }
}
