// The debug log on a POSIX system: a line costs three system calls once the
// folder exists, a full disk cuts at most the line being written, and a link
// at the day's file is refused while a linked "debug" folder is followed.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "base/VelLog.h"
#include "tests/common/TestSupport.h"
#include "tests/common/posix/FileSizeLimit.h"

using testsupport::LogLines;

namespace {

// The system calls a child makes between two getppid calls, traced with
// ptrace: the child first runs prepare, then the two marks around body.
// Empty when the calls cannot be traced here.
template <typename Prepare, typename Body>
std::vector<long> SystemCallsOf(Prepare prepare, Body body)
{
    std::vector<long> calls;
#if defined(__linux__) && defined(__x86_64__)
    pid_t pid = fork();
    if (pid == 0) {
        prepare();
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(3);
        raise(SIGSTOP);
        syscall(SYS_getppid);
        body();
        syscall(SYS_getppid);
        _exit(0);
    }
    int nStatus = 0;
    if (pid < 0 || waitpid(pid, &nStatus, 0) != pid || !WIFSTOPPED(nStatus))
        return calls;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    bool bEntry = true;    // stops alternate: entry, exit, entry, ...
    int nMarks = 0;
    while (ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr) == 0 && waitpid(pid, &nStatus, 0) == pid &&
           WIFSTOPPED(nStatus)) {
        if (WSTOPSIG(nStatus) != (SIGTRAP | 0x80))
            continue;
        if (bEntry) {
            struct user_regs_struct regs;
            ptrace(PTRACE_GETREGS, pid, nullptr, &regs);
            long nCall = static_cast<long>(regs.orig_rax);
            if (nCall == SYS_getppid)
                ++nMarks;
            else if (nMarks == 1)
                calls.push_back(nCall);
        }
        bEntry = !bEntry;
    }
    waitpid(pid, &nStatus, 0);
#else
    (void)prepare;
    (void)body;
#endif
    return calls;
}

// The size of today's log file.
rlim_t LogSize()
{
    struct stat st;
    return stat(testsupport::TodayLogName().c_str(), &st) == 0 ? static_cast<rlim_t>(st.st_size) : 0;
}

} // namespace

using testsupport::FileSizeLimit;

TEST(LogMsgPosix, ALineIsOneOpenWriteAndCloseOnceTheFolderExists)
{
    // The first line makes the folder; the five that follow pay three calls each.
    std::vector<long> calls = SystemCallsOf([] { LogMsg("first"); }, [] {
        for (int i = 0; i < 5; ++i)
            LogMsg("line %d of five", i);
    });
    if (calls.empty())
        GTEST_SKIP() << "system calls cannot be traced here";
    std::vector<long> expected;
    for (int i = 0; i < 5; ++i)
        expected.insert(expected.end(), {SYS_openat, SYS_write, SYS_close});
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(testsupport::LogMessages(), (std::vector<std::string>{
        "first", "line 0 of five", "line 1 of five", "line 2 of five", "line 3 of five", "line 4 of five"}));
}

TEST(LogMsgPosix, AfterACutLineTheNextLineStartsOnALineOfItsOwn)
{
    LogMsg("first");
    {
        // Room for ten more bytes: the second line is cut there, the third
        // finds no room at all.
        FileSizeLimit limit(LogSize() + 10);
        LogMsg("second line, longer than ten bytes");
        LogMsg("third");
    }
    LogMsg("fourth");
    {
        // No room at a line's end: nothing of the line is written, and the
        // next line needs no line end of its own.
        FileSizeLimit limit(LogSize());
        LogMsg("fifth");
    }
    LogMsg("sixth");
    LogMsg("seventh");
    std::vector<std::string> lines = LogLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], "second lin");
    EXPECT_EQ(testsupport::LogMessages(), (std::vector<std::string>{
        "first", "second lin", "fourth", "sixth", "seventh"}));
    std::string strBytes = testsupport::ReadFile(testsupport::TodayLogName());
    EXPECT_EQ(strBytes.back(), '\n');
    EXPECT_EQ(strBytes.find("\n\n"), std::string::npos);
}

TEST(LogMsgPosix, ALinkAtTheDaysFileIsRefusedAndALinkedFolderIsFollowed)
{
    namespace fs = std::filesystem;
    const fs::path day = testsupport::TodayLogName();
    fs::create_directory("debug");
    testsupport::WriteFile("victim.txt", "kept\n");
    // A link to a file (it would take the line) and a link to nowhere (it
    // would make the file it names): neither is written through.
    for (const char* pszTarget : {"victim.txt", "missing.txt"}) {
        SCOPED_TRACE(pszTarget);
        fs::create_symlink(fs::current_path() / pszTarget, day);
        LogMsg("through the link");
        EXPECT_TRUE(fs::is_symlink(day));
        fs::remove(day);
    }
    EXPECT_EQ(testsupport::ReadFile("victim.txt"), "kept\n");
    EXPECT_FALSE(fs::exists("missing.txt"));
    // The folder "debug" may be a link of the user's choice: it is followed.
    fs::remove("debug");
    fs::create_directory("elsewhere");
    fs::create_directory_symlink("elsewhere", "debug");
    LogMsg("in the linked folder");
    EXPECT_TRUE(fs::is_regular_file(fs::path("elsewhere") / day.filename()));
    EXPECT_EQ(testsupport::LogMessages(), std::vector<std::string>{"in the linked folder"});
}
