/*
 * Runs the veldat tool in-process through RunDatTool and judges it by exit code, by its two output
 * streams and by the files it leaves. RunTool builds the argument array and collects the results
 * in a ToolRun. The tests fix three exit codes: 0 for success, 1 when a file cannot be handled and
 * 2 for wrong usage. What the tool writes is also read back through CVelDatFile and CVelIni, so
 * that tool and readers are held to one format.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/VelDatFile.h"
#include "base/VelIni.h"
#include "tests/common/TestSupport.h"
#include "tools/dattool/DatTool.h"

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

struct ToolRun {
    int         nExit;
    std::string strOut;
    std::string strErr;
};

// Runs veldat with the arguments after the program name.
ToolRun RunTool(const std::vector<std::string>& args)
{
    // The array only points into the strings of args, which outlive the call; the program name
    // comes first, as in main.
    std::vector<const char*> argv{ "veldat" };
    for (const std::string& strArg : args)
        argv.push_back(strArg.c_str());
    std::ostringstream out, err;
    int nExit = RunDatTool(static_cast<int>(argv.size()), argv.data(), out, err);
    return { nExit, out.str(), err.str() };
}

// nLen bytes running through every byte value.
std::string Pattern(int nLen)
{
    std::string str;
    // 37 is odd, so 256 bytes in a row take each value once, zero bytes and line ends included.
    for (int i = 0; i < nLen; ++i)
        str.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return str;
}

// Whether any temporary file of the tool is left in the working directory.
bool TemporaryLeft()
{
    // The walk goes down into subfolders, since an output such as "ini/fx.dat" could leave its
    // temporary file there.
    for (const auto& entry : std::filesystem::recursive_directory_iterator("."))
        if (entry.path().string().find(".veldat-tmp") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(DatTool, HelpAndUsageErrors)
{
    ToolRun help = RunTool({ "--help" });
    EXPECT_EQ(help.nExit, 0);
    EXPECT_NE(help.strOut.find("usage: veldat scramble <plain-file> <dat-file>"), std::string::npos);
    EXPECT_EQ(help.strErr, "");

    // No arguments, an unknown command, too few names and one name too many: each has to give exit
    // code 2 and write nothing to the normal output.
    const std::vector<std::vector<std::string>> bad = {
        {}, { "shuffle", "a", "b" }, { "scramble" }, { "scramble", "a" }, { "unscramble", "a", "b", "c" },
    };
    for (const std::vector<std::string>& args : bad) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.nExit, 2) << args.size();
        // rfind with position 0 can match only at the start, so this checks that the message
        // begins with the program's name.
        EXPECT_EQ(run.strErr.rfind("veldat: ", 0), 0u) << run.strErr;
        EXPECT_NE(run.strErr.find("Try 'veldat --help'."), std::string::npos);
        EXPECT_EQ(run.strOut, "");
    }
}

TEST(DatTool, RoundTripsByteForByteAndTheLoaderReadsWhatItWrites)
{
    // The lengths stand on and beside 8 and 128, where the rotation and the key start over, with
    // two longer files after them.
    for (int nLen : { 1, 2, 7, 8, 9, 127, 128, 129, 1000, 70000 }) {
        std::string strPlain = Pattern(nLen);
        WriteFile("plain.bin", strPlain);
        ASSERT_EQ(RunTool({ "scramble", "plain.bin", "out.dat" }).nExit, 0) << nLen;
        std::string strScrambled = ReadFile("out.dat");
        ASSERT_EQ(strScrambled.size(), strPlain.size());
        // Position 0 is not rotated, so a single byte changes only through its key byte; a
        // difference is asked only of the longer patterns.
        if (nLen > 8) {
            EXPECT_NE(strScrambled, strPlain);
        }

        CVelDatFile dat;
        ASSERT_TRUE(dat.Open("out.dat"));
        std::string strRead(static_cast<size_t>(nLen), '\0');
        ASSERT_EQ(dat.Read(strRead.data(), nLen), nLen);
        EXPECT_EQ(strRead, strPlain) << nLen;

        ASSERT_EQ(RunTool({ "unscramble", "out.dat", "back.bin" }).nExit, 0) << nLen;
        EXPECT_EQ(ReadFile("back.bin"), strPlain) << nLen;
    }
    EXPECT_FALSE(TemporaryLeft());
}

TEST(DatTool, TheReaderOpensAScrambledDataFile)
{
    WriteFile("src/fx.ini", "[Effect]\r\nTitle=fire\r\nX=12\r\n");
    ASSERT_EQ(RunTool({ "scramble", "src/fx.ini", "ini/fx.dat" }).nExit, 1);   // no folder "ini"
    std::filesystem::create_directory("ini");
    ASSERT_EQ(RunTool({ "scramble", "src/fx.ini", "ini/fx.dat" }).nExit, 0);

    CVelIni ini;
    // The reader goes by the ".dat" ending to undo the scrambling, so the output name matters
    // here.
    ASSERT_TRUE(ini.Open("ini/fx.dat"));
    ASSERT_TRUE(ini.NextSection());
    CVelString strTitle;
    int nX = 0;
    EXPECT_TRUE(ini.GetTitle(strTitle));
    EXPECT_STREQ(strTitle.GetBuffer(), "Effect");
    EXPECT_TRUE(ini.GetString(CVelString("Title"), &strTitle));
    EXPECT_STREQ(strTitle.GetBuffer(), "fire");
    EXPECT_TRUE(ini.GetInt("X", &nX));
    EXPECT_EQ(nX, 12);
}

TEST(DatTool, ReplacesAnExistingOutputAndWorksInPlace)
{
    std::string strPlain = "[a]\nk=1\n";
    WriteFile("a.ini", strPlain);
    WriteFile("a.dat", "an older and longer file that is to be replaced");
    ASSERT_EQ(RunTool({ "scramble", "a.ini", "a.dat" }).nExit, 0);
    // Scrambling keeps the length, so 8 bytes here show that nothing of the longer old file is
    // left behind the new content.
    EXPECT_EQ(ReadFile("a.dat").size(), strPlain.size());

    // Input and output are one file, so the input has to be taken in full before it is replaced.
    ASSERT_EQ(RunTool({ "unscramble", "a.dat", "a.dat" }).nExit, 0);
    EXPECT_EQ(ReadFile("a.dat"), strPlain);
    ASSERT_EQ(RunTool({ "scramble", "a.dat", "a.dat" }).nExit, 0);
    ASSERT_EQ(RunTool({ "unscramble", "a.dat", "b.ini" }).nExit, 0);
    EXPECT_EQ(ReadFile("b.ini"), strPlain);
    EXPECT_FALSE(TemporaryLeft());
}

TEST(DatTool, FailuresLeaveTheOutputAsItWas)
{
    WriteFile("out.dat", "keep me");
    WriteFile("empty.ini", "");
    WriteFile("good.ini", "[a]\n");
    std::filesystem::create_directory("folder");

    struct Case { std::vector<std::string> args; std::string strReason; };
    // strReason is compared as the start of the message only; what follows it is left open.
    const Case cases[] = {
        { { "scramble", "missing.ini", "out.dat" }, "input 'missing.ini': cannot open it" },
        { { "scramble", "empty.ini", "out.dat" }, "input 'empty.ini': it is empty" },
        { { "unscramble", "empty.ini", "out.dat" }, "input 'empty.ini': it is empty" },
        { { "scramble", "good.ini", "nowhere/out.dat" }, "output 'nowhere/out.dat': cannot create" },
        { { "scramble", "good.ini", "folder" }, "output 'folder': cannot replace it" },
    };
    // The cases run against the same "out.dat", whose text is compared once after the loop, so a
    // change made by any of them shows there.
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.nExit, 1) << c.strReason;
        EXPECT_EQ(run.strErr.rfind("veldat: " + c.strReason, 0), 0u) << run.strErr;
        EXPECT_FALSE(TemporaryLeft()) << c.strReason;
    }
    EXPECT_EQ(ReadFile("out.dat"), "keep me");
    // A missing output folder is reported, not created on the way.
    EXPECT_FALSE(FileExists("nowhere"));
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}
