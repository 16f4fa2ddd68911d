// veldat: scrambling round trips through the library's own loader, recoding
// to GBK, and the safety of its files: special and oversized inputs are
// refused at once, outputs go through a unique temporary that never follows
// a planted link, and a failure leaves the target and the folder as they were.
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "tests/common/posix/FileSizeLimit.h"
#endif

#include <vellogic/Version.h>

#include "base/VelDatFile.h"
#include "base/VelIni.h"
#include "tests/common/TestSupport.h"
#include "tools/common/SafeFile.h"
#include "tools/dattool/DatTool.h"

using testsupport::FileExists;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace fs = std::filesystem;

namespace {

// The two streams are kept apart because tests rely on which one is used: what recode finds in the
// text goes to strOut with status 1, while refusals beginning "veldat: " go to strErr with status
// 2.
struct ToolRun {
    int         nExit;
    std::string strOut;
    std::string strErr;
};

// Runs veldat with the arguments after the program name.
ToolRun RunTool(const std::vector<std::string>& args)
{
    // The program name takes slot 0, so an empty args still gives an argc of 1. The pointers
    // borrow from the strings in args, which outlive the call, and no null pointer ends the array:
    // argc alone bounds it.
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
    // 37 is odd, so i * 37 + 11 modulo 256 takes each value once in 256 steps before repeating:
    // 11, 48, 85 and so on. Longer patterns therefore hold zero bytes, CR and LF, which any text
    // handling would damage.
    for (int i = 0; i < nLen; ++i)
        str.push_back(static_cast<char>((i * 37 + 11) & 0xFF));
    return str;
}

// The names in a folder, links included (nothing followed).
std::set<std::string> Names(const std::string& strFolder = ".")
{
    // A set, since a folder is iterated in no fixed order. Tests compare it whole, so a leftover
    // temporary shows up as an extra name; this needs a current folder that starts empty. Contents
    // of subfolders are not seen.
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(strFolder))
        names.insert(entry.path().filename().string());
    return names;
}

} // namespace

TEST(DatTool, HelpVersionAndUsageErrors)
{
    ToolRun help = RunTool({ "--help" });
    EXPECT_EQ(help.nExit, 0);
    // Only key parts are looked for, so the rest of the help can be reworded freely.
    for (const char* pszPart : { "scramble", "unscramble", "recode", "Exit status:", "0  done",
                                 "1  findings", "2  usage error" })
        EXPECT_NE(help.strOut.find(pszPart), std::string::npos) << pszPart << "\n" << help.strOut;
    ToolRun version = RunTool({ "--version" });
    EXPECT_EQ(version.nExit, 0);
    // The version is joined at compile time, so the macro has to be a string literal.
    EXPECT_EQ(version.strOut, "veldat " VELLOGIC_VERSION_STRING "\n");

    // In order: no command, an unknown command with a valid number of paths, then known commands
    // with too few or too many paths.
    const std::vector<std::vector<std::string>> bad = {
        {}, { "shuffle", "a", "b" }, { "scramble" }, { "scramble", "a" },
        { "unscramble", "a", "b", "c" }, { "recode", "a" },
    };
    for (const std::vector<std::string>& args : bad) {
        ToolRun run = RunTool(args);
        EXPECT_EQ(run.nExit, 2) << args.size();
        EXPECT_NE(run.strErr, "") << args.size();
    }
}

TEST(DatTool, RoundTripsByteForByteAndTheLoaderReadsWhatItWrites)
{
    // The lengths sit on both sides of 8 and 128, and the last one exceeds 64 KB.
    for (int nLen : { 1, 2, 7, 8, 9, 127, 128, 129, 1000, 70000 }) {
        std::string strPlain = Pattern(nLen);
        WriteFile("plain.bin", strPlain);
        ASSERT_EQ(RunTool({ "scramble", "plain.bin", "out.dat" }).nExit, 0) << nLen;
        std::string strScrambled = ReadFile("out.dat");
        // Scrambling adds no header or padding, so the sizes match exactly.
        ASSERT_EQ(strScrambled.size(), strPlain.size());
        // For 8 bytes or fewer nothing is claimed about the bytes changing; such outputs are
        // checked by size and by reading them back.
        if (nLen > 8) {
            EXPECT_NE(strScrambled, strPlain);
        }

        // Reading through the loader catches what the round trip below cannot: a scramble and
        // unscramble that agree with each other but not with the library.
        CVelDatFile dat;
        ASSERT_TRUE(dat.Open("out.dat"));
        std::string strRead(static_cast<size_t>(nLen), '\0');
        ASSERT_EQ(dat.Read(strRead.data(), nLen), nLen);
        EXPECT_EQ(strRead, strPlain) << nLen;

        ASSERT_EQ(RunTool({ "unscramble", "out.dat", "back.bin" }).nExit, 0) << nLen;
        EXPECT_EQ(ReadFile("back.bin"), strPlain) << nLen;
    }
    // Each pass overwrites the same three files, so after twenty runs any further name would be a
    // temporary left behind.
    EXPECT_EQ(Names(), (std::set<std::string>{ "plain.bin", "out.dat", "back.bin" }));
}

TEST(DatTool, TheReaderOpensAScrambledDataFile)
{
    WriteFile("src/fx.ini", "[Effect]\r\nTitle=fire\r\nX=12\r\n");
    // The tool does not create the output's folder: the same command gives 2 here and 0 once the
    // folder exists.
    ASSERT_EQ(RunTool({ "scramble", "src/fx.ini", "ini/fx.dat" }).nExit, 2);   // no folder "ini"
    fs::create_directory("ini");
    ASSERT_EQ(RunTool({ "scramble", "src/fx.ini", "ini/fx.dat" }).nExit, 0);

    CVelIni ini;
    ASSERT_TRUE(ini.Open("ini/fx.dat"));
    ASSERT_TRUE(ini.NextSection());
    CVelString strTitle;
    int nX = 0;
    EXPECT_TRUE(ini.GetTitle(strTitle));
    EXPECT_STREQ(strTitle.GetBuffer(), "Effect");
    // strTitle is reused, so "fire" has to replace "Effect". The file ends its lines with CR LF,
    // so this comparison also shows that no CR stays on the value.
    EXPECT_TRUE(ini.GetString(CVelString("Title"), &strTitle));
    EXPECT_STREQ(strTitle.GetBuffer(), "fire");
    EXPECT_TRUE(ini.GetInt("X", &nX));
    EXPECT_EQ(nX, 12);
}

TEST(DatTool, ReplacesAnExistingOutputAndWorksInPlace)
{
    std::string strPlain = "[a]\nk=1\n";
    WriteFile("a.ini", strPlain);
    // 47 bytes against the 8 of strPlain: if the new bytes were written over the old ones without
    // cutting the file, the size check below would see the old tail.
    WriteFile("a.dat", "an older and longer file that is to be replaced");
    ASSERT_EQ(RunTool({ "scramble", "a.ini", "a.dat" }).nExit, 0);
    EXPECT_EQ(ReadFile("a.dat").size(), strPlain.size());

    // With one path as input and output, the whole input has to be read before the target is
    // replaced. a.dat goes from scrambled to plain and back to scrambled before b.ini is made from
    // it.
    ASSERT_EQ(RunTool({ "unscramble", "a.dat", "a.dat" }).nExit, 0);
    EXPECT_EQ(ReadFile("a.dat"), strPlain);
    ASSERT_EQ(RunTool({ "scramble", "a.dat", "a.dat" }).nExit, 0);
    ASSERT_EQ(RunTool({ "unscramble", "a.dat", "b.ini" }).nExit, 0);
    EXPECT_EQ(ReadFile("b.ini"), strPlain);
    EXPECT_EQ(Names(), (std::set<std::string>{ "a.ini", "a.dat", "b.ini" }));
}

TEST(DatTool, FailuresLeaveTheOutputAndTheFolderAsTheyWere)
{
    WriteFile("out.dat", "keep me");
    WriteFile("empty.ini", "");
    WriteFile("good.ini", "[a]\n");
    fs::create_directory("folder");
    // Taken after all the setup, so every later difference comes from a run of the tool.
    const std::set<std::string> before = Names();

    // strReason is only the start of the message; where it ends in a colon and a space, the rest
    // is left open.
    struct Case { std::vector<std::string> args; std::string strReason; };
    const Case cases[] = {
        { { "scramble", "missing.ini", "out.dat" }, "missing.ini: does not exist" },
        { { "scramble", "folder", "out.dat" }, "folder: is a folder, not a file" },
        { { "scramble", "empty.ini", "out.dat" }, "empty.ini: is empty" },
        { { "unscramble", "empty.ini", "out.dat" }, "empty.ini: is empty" },
        { { "scramble", "good.ini", "nowhere/out.dat" },
          "nowhere/out.dat: cannot be written: cannot create a temporary file in 'nowhere': " },
        { { "scramble", "good.ini", "folder" }, "folder: cannot be written: " },
    };
    for (const Case& c : cases) {
        ToolRun run = RunTool(c.args);
        EXPECT_EQ(run.nExit, 2) << c.strReason;
        // rfind with position 0 can match only at the start, so this is a prefix test and does not
        // search the whole message.
        EXPECT_EQ(run.strErr.rfind("veldat: " + c.strReason, 0), 0u) << run.strErr;
        EXPECT_EQ(Names(), before) << c.strReason;
    }
    // All cases share this file, so one check after the loop covers every failure.
    EXPECT_EQ(ReadFile("out.dat"), "keep me");
    // Names() compares names alone and would not notice a file put in the folder's place; this
    // does.
    EXPECT_TRUE(fs::is_directory("folder"));
}

TEST(DatTool, RefusesAnInputOverTheSizeLimitFromItsSize)
{
    {
        // The stream only creates an empty file and closes it at the end of the block, because
        // resize_file needs a file that exists.
        std::ofstream sparse("huge.ini", std::ios::binary);
    }
    // Sparse: no data blocks, so reading it would cost time, not disk.
    fs::resize_file("huge.ini", toolsupport::kMaxInputBytes + 1);
    const auto start = std::chrono::steady_clock::now();
    ToolRun run = RunTool({ "scramble", "huge.ini", "out.dat" });
    EXPECT_EQ(run.nExit, 2);
    // The limit is 256 * 1024 * 1024 = 268435456 bytes and the file is one byte longer, so this
    // pins both the exact boundary and the value of the constant.
    EXPECT_NE(run.strErr.find("huge.ini: is 268435457 bytes, over the limit of 268435456 bytes"),
              std::string::npos) << run.strErr;
    EXPECT_FALSE(FileExists("out.dat"));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(DatTool, RecodesUtf8ToGbkAndRefusesWhatGbkLacks)
{
    // "火球" in UTF-8 with a byte-order mark; GBK BB F0 C7 F2.
    WriteFile("in.txt", "\xEF\xBB\xBF[\xE7\x81\xAB\xE7\x90\x83]\r\nTitle=Fire\r\n");
    ToolRun run = RunTool({ "recode", "in.txt", "out.ini" });
    EXPECT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(ReadFile("out.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=Fire\r\n");

    // Characters GBK lacks (an emoji, a C1 control), each at its PATH:LINE:COL;
    // nothing written.
    WriteFile("bad.txt", "[A]\nTitle=ok\nTitle=x\xF0\x9F\x98\x80 \xF0\x9F\x98\x80\nOld=\xC2\x9B\n");
    run = RunTool({ "recode", "bad.txt", "out.ini" });
    EXPECT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strOut,
              "bad.txt:3:8: error: \"\xF0\x9F\x98\x80\" has no GBK form\n"
              "bad.txt:3:13: error: \"\xF0\x9F\x98\x80\" has no GBK form\n"
              "bad.txt:4:5: error: U+009B has no GBK form\n");
    EXPECT_EQ(ReadFile("out.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=Fire\r\n");

    // A file that is GBK already is said once, at its first byte that is no
    // UTF-8, however many lines hold such bytes; after a byte-order mark the
    // columns are still the file's.
    WriteFile("gbk.txt", "[\xBB\xF0]\nTitle=\xC7\xF2\nOld=\xBB\xF0\n");
    run = RunTool({ "recode", "gbk.txt", "out.ini" });
    EXPECT_EQ(run.nExit, 1);
    EXPECT_EQ(run.strOut, "gbk.txt:1:2: error: byte 0xBB is not UTF-8, so the file is no UTF-8 text; it "
                          "reads as GBK already, and nothing is recoded\n");
    WriteFile("neither.txt", "\xEF\xBB\xBFok\n\xFF\n");
    run = RunTool({ "recode", "neither.txt", "out.ini" });
    EXPECT_EQ(run.strOut, "neither.txt:2:1: error: byte 0xFF is not UTF-8, so the file is no UTF-8 text; "
                          "it is not GBK either\n");
    WriteFile("bom.txt", "\xEF\xBB\xBF\xBB\xF0\n");
    run = RunTool({ "recode", "bom.txt", "out.ini" });
    EXPECT_EQ(run.strOut.substr(0, 22), "bom.txt:1:4: error: by");
    EXPECT_EQ(ReadFile("out.ini"), "[\xBB\xF0\xC7\xF2]\r\nTitle=Fire\r\n");
    EXPECT_EQ(Names(), (std::set<std::string>{ "in.txt", "bad.txt", "gbk.txt", "neither.txt", "bom.txt",
                                               "out.ini" }));
}

namespace {

// The line number of a message "PATH:LINE: error: ..." or "PATH:LINE:COL:
// error: ..." about strPath; 0 when the message has no such place.
int ErrorLineOf(const std::string& strMessage, const std::string& strPath)
{
    if (strMessage.compare(0, strPath.size() + 1, strPath + ":") != 0)
        return 0;
    size_t nAt = strPath.size() + 1;
    int anPlace[2] = { 0, 0 };   // the line, then the column if there is one
    for (int& nNumber : anPlace) {
        const size_t nDigits = strMessage.find_first_not_of("0123456789", nAt);
        if (nDigits == nAt || nDigits == std::string::npos || strMessage[nDigits] != ':')
            break;
        nNumber = std::stoi(strMessage.substr(nAt, nDigits - nAt));
        nAt = nDigits + 1;
    }
    return anPlace[0] > 0 && strMessage.compare(nAt, 8, " error: ") == 0 ? anPlace[0] : 0;
}

} // namespace

TEST(DatTool, RecodeListsTwentyBadLinesThenCountsTheRest)
{
    // 22 lines GBK has no form for (an emoji), each after a good one.
    std::string strText = "[A]\n";
    std::vector<int> vecBadLines;
    for (int i = 0; i < 22; ++i) {
        strText += "Title=ok\nTitle=x\xF0\x9F\x98\x80\n";
        vecBadLines.push_back(3 + 2 * i);
    }
    WriteFile("bad.txt", strText);
    const ToolRun run = RunTool({ "recode", "bad.txt", "out.ini" });
    EXPECT_EQ(run.nExit, 1) << run.strErr;
    std::vector<std::string> vecMessages;
    std::istringstream lines(run.strOut);
    for (std::string strLine; std::getline(lines, strLine);)
        vecMessages.push_back(strLine);
    ASSERT_EQ(vecMessages.size(), 21u) << run.strOut;
    std::vector<int> vecListed;
    for (size_t i = 0; i < 20; ++i)
        vecListed.push_back(ErrorLineOf(vecMessages[i], "bad.txt"));
    EXPECT_EQ(vecListed, std::vector<int>(vecBadLines.begin(), vecBadLines.begin() + 20))
        << run.strOut;
    // The last says how many more there are (one character a line), at no line of its own.
    EXPECT_EQ(vecMessages[20].rfind("bad.txt: error: ", 0), 0u) << vecMessages[20];
    EXPECT_NE(vecMessages[20].find(" 2 more characters"), std::string::npos) << vecMessages[20];
    EXPECT_FALSE(FileExists("out.ini"));
}

TEST(DatTool, TemporaryNamesThatAreTakenAreNeverWrittenThrough)
{
    // The first candidates are taken by planted names (links to a victim
    // where the system has them); the write must skip them, not open them.
    WriteFile("victim.txt", "victim");
    const std::vector<std::string> vecPlanted = { "t0", "t1", "t2" };
    for (const std::string& strName : vecPlanted) {
#ifdef _WIN32
        WriteFile(strName, "planted");
#else
        fs::create_symlink("victim.txt", strName);
#endif
    }
    std::vector<std::string> vecTried;
    // The namer records each request and is asked again, with the next number, while names are
    // taken. It holds vecTried by reference, so that vector has to outlive it.
    const toolsupport::TempNamer namer = [&vecTried](int nTry) {
        vecTried.push_back("t" + std::to_string(nTry));
        return vecTried.back();
    };
    std::string strWhy;
    ASSERT_TRUE(toolsupport::WriteOutputFile("target.ini", "new text", strWhy, namer)) << strWhy;
    // Counting starts at 0 and stops at the first free name, with none skipped or tried twice.
    EXPECT_EQ(vecTried, (std::vector<std::string>{ "t0", "t1", "t2", "t3" }));
    EXPECT_EQ(ReadFile("victim.txt"), "victim");
    EXPECT_EQ(ReadFile("target.ini"), "new text");
    // The planted names are left in place, and t3 no longer exists under its own name.
    EXPECT_EQ(Names(), (std::set<std::string>{ "victim.txt", "t0", "t1", "t2", "target.ini" }));
}

#ifndef _WIN32
TEST(DatTool, ALinkAtTheOldFixedTemporaryNameIsNotFollowed)
{
    WriteFile("victim.txt", "victim");
    WriteFile("a.ini", "[a]\n");
    // Writing through this name would change victim.txt, and clearing it away would remove it from
    // Names(); the checks below exclude both.
    fs::create_symlink("victim.txt", "a.dat.veldat-tmp");
    ASSERT_EQ(RunTool({ "scramble", "a.ini", "a.dat" }).nExit, 0);
    EXPECT_EQ(ReadFile("victim.txt"), "victim");
    EXPECT_EQ(Names(), (std::set<std::string>{ "victim.txt", "a.ini", "a.dat", "a.dat.veldat-tmp" }));
}

TEST(DatTool, AFifoOrADeviceAsInputIsRefusedAtOnce)
{
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends. The second
    // is reached through a link, so the type that counts is that of the link's target.
    ASSERT_EQ(mkfifo("pipe.ini", 0600), 0);
    fs::create_symlink("/dev/zero", "zero.ini");
    for (const char* pszInput : { "pipe.ini", "zero.ini" }) {
        // A separate thread lets the wait below time out and report a tool that hangs on its
        // input.
        auto run = std::async(std::launch::async, [pszInput] {
            return RunTool({ "scramble", pszInput, "out.dat" });
        });
        const bool bAnswered = run.wait_for(std::chrono::seconds(1)) == std::future_status::ready;
        if (!bAnswered) {
            // Unblock a reader stuck on the FIFO, so that the test ends.
            const int fd = open("pipe.ini", O_WRONLY | O_NONBLOCK);
            // The non-blocking open succeeds only while a reader has the FIFO open, otherwise fd
            // is -1. Closing the write end gives that reader an end of file.
            if (fd >= 0)
                close(fd);
        }
        EXPECT_TRUE(bAnswered) << pszInput;
        const ToolRun result = run.get();
        EXPECT_EQ(result.nExit, 2) << pszInput;
        EXPECT_EQ(result.strErr, "veldat: " + std::string(pszInput) +
                                     ": is not a regular file (a FIFO, device or socket)\n");
        EXPECT_FALSE(FileExists("out.dat"));
    }
}

TEST(DatTool, AFullDiskLeavesTheOutputAsItWasAndNoTemporary)
{
    WriteFile("out.dat", "keep me");
    WriteFile("big.ini", Pattern(64 * 1024));
    // Plain ASCII for recode: the bytes of Pattern are not valid UTF-8 and would end in findings
    // before anything is written.
    WriteFile("big.txt", std::string(64 * 1024, 'x'));
    const std::set<std::string> before = Names();
    for (const char* pszCommand : { "scramble", "unscramble", "recode" }) {
        // Declared outside the block so that the result outlives the limit, and the checks and
        // file reads run after the block ends.
        ToolRun run;
        {
            // Room for 4 KB: the write of the temporary fails part of the way.
            testsupport::FileSizeLimit limit(4096);
            run = RunTool({ pszCommand, std::string(pszCommand) == "recode" ? "big.txt" : "big.ini",
                            "out.dat" });
        }
        EXPECT_EQ(run.nExit, 2) << pszCommand;
        EXPECT_EQ(run.strErr.rfind("veldat: out.dat: cannot be written: ", 0), 0u) << run.strErr;
        EXPECT_EQ(Names(), before) << pszCommand;
        EXPECT_EQ(ReadFile("out.dat"), "keep me") << pszCommand;
    }
}
#endif

TEST(DatTool, EveryOutputNameTheSystemTakesWorks)
{
    // The longest name a file may have: its temporary must not be longer.
    WriteFile("a.ini", "[a]\n");
    // 255 is the usual limit for one name, so a temporary named after the output would not fit:
    // adding ".veldat-tmp" would make it 266.
    const std::string strLongest(255, 'n');
    ToolRun run = RunTool({ "scramble", "a.ini", strLongest });
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    run = RunTool({ "unscramble", strLongest, "back.ini" });
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(ReadFile("back.ini"), "[a]\n");
    EXPECT_EQ(Names(), (std::set<std::string>{ "a.ini", strLongest, "back.ini" }));
}

#ifndef _WIN32
TEST(DatTool, AnExistingOutputKeepsItsModeAndANewOneTakesTheUmask)
{
    WriteFile("a.ini", "[a]\n");
    WriteFile("private.dat", "old");
    // chmod sets the exact mode whatever the umask is, unlike the creation of the file.
    ASSERT_EQ(chmod("private.dat", 0600), 0);
    WriteFile("shared.dat", "old");
    ASSERT_EQ(chmod("shared.dat", 0664), 0);
    // A new file gets 0666 without the umask's bits: 022 gives 0644 and 077 gives 0600. By that
    // rule the two existing files would come out as 0644 and 0600, so their expected modes tell
    // keeping from recreating.
    struct Case { const char* pszOutput; mode_t umask; mode_t expected; };
    const Case cases[] = {
        { "private.dat", 022, 0600 },   // not made world-readable
        { "shared.dat", 077, 0664 },    // the umask is for new files only
        { "new-077.dat", 077, 0600 },
        { "new-022.dat", 022, 0644 },
        { "new-000.dat", 0, 0666 },
    };
    for (const Case& c : cases) {
        const mode_t oldMask = umask(c.umask);
        const ToolRun run = RunTool({ "scramble", "a.ini", c.pszOutput });
        // The umask belongs to the whole process, so it is put back before an ASSERT can leave the
        // test.
        umask(oldMask);
        ASSERT_EQ(run.nExit, 0) << run.strErr;
        struct stat st;
        ASSERT_EQ(lstat(c.pszOutput, &st), 0);
        // The mask drops the file type bits and keeps the permissions with setuid, setgid and
        // sticky.
        EXPECT_EQ(st.st_mode & 07777, c.expected) << c.pszOutput;
    }
}
#endif

TEST(DatTool, TemporariesOfAWriterThatIsGoneAreRemovedByTheNextRun)
{
    // A writer killed with kill -9 leaves its temporary unlocked; a live
    // writer holds the lock of its own (Windows: keeps it open without
    // sharing). Other names stay whatever they are, and so do a user's own
    // files of a temporary's form: one without the name's check digits, and
    // (POSIX) one with them but without the mark a writer gives its own.
    const std::string strGone = toolsupport::RandomTempName(0);
    const std::string strLive = toolsupport::RandomTempName(0);
    const std::string strUnmarked = toolsupport::RandomTempName(0);
    ASSERT_TRUE(toolsupport::IsTempName(strGone));
    ASSERT_FALSE(toolsupport::IsTempName(".veltmp-0123456789abcdef"));
    WriteFile("a.ini", "[a]\n");
    WriteFile(strGone, std::string(4096, 'x'));
    WriteFile(strLive, "being written");
    WriteFile(".veltmp-0123456789abcdef", "the user's own");
    WriteFile(".veltmp-not-ours", "x");
    std::set<std::string> expected = { "a.ini", "a.dat", strLive, ".veltmp-0123456789abcdef",
                                       ".veltmp-not-ours" };
#ifdef _WIN32
    HANDLE hLive = CreateFileA(strLive.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(hLive, INVALID_HANDLE_VALUE);
#else
    for (const std::string& strMarked : {strGone, strLive})
        ASSERT_EQ(setxattr(strMarked.c_str(), toolsupport::kTempMarkName, toolsupport::kTempMarkValue,
                           sizeof(toolsupport::kTempMarkValue) - 1, 0), 0) << strerror(errno);
    WriteFile(strUnmarked, "the user's own too");
    expected.insert(strUnmarked);
    const std::string strLink = toolsupport::RandomTempName(0);
    fs::create_symlink("a.ini", strLink);
    expected.insert(strLink);
    const int fdLive = open(strLive.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fdLive, 0);
    ASSERT_EQ(flock(fdLive, LOCK_EX | LOCK_NB), 0);
#endif
    const ToolRun run = RunTool({ "scramble", "a.ini", "a.dat" });
#ifdef _WIN32
    CloseHandle(hLive);
#else
    close(fdLive);
#endif
    ASSERT_EQ(run.nExit, 0) << run.strErr;
    EXPECT_EQ(Names(), expected);
    EXPECT_EQ(ReadFile(strLive), "being written");
    EXPECT_EQ(ReadFile(".veltmp-0123456789abcdef"), "the user's own");
#ifndef _WIN32
    EXPECT_EQ(ReadFile(strUnmarked), "the user's own too");
    // The output carries no mark of the temporary it was.
    char szValue[64];
    EXPECT_LT(getxattr("a.dat", toolsupport::kTempMarkName, szValue, sizeof(szValue)), 0);
#endif
}
