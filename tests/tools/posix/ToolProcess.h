// Runs a tool's program as a separate process, the way a user starts it: its
// own argv and environment, a working folder (which may be deleted before the
// program starts), optionally as another user, and with a deadline, so that
// a tool that hangs or dies on a signal fails the test instead of stopping it.
#pragma once

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace testsupport {

struct ProcessSetup {
    std::vector<std::string>           args;          // argv, the program's path first
    std::map<std::string, std::string> setEnv;        // set in the program's environment
    std::vector<std::string>           unsetEnv;      // removed from it
    std::string                        strFolder;     // working folder ("" keeps the test's)
    bool                               bDeleteFolder = false;   // removed before the start
    uid_t                              uid = geteuid();   // run as this user when it is not ours
    int                                nSeconds = 60; // deadline
    bool                               bEmptyArgv = false;      // argc 0
};

struct ProcessResult {
    bool        bTimedOut = false;
    int         nSignal = 0;     // the signal that ended it, or 0
    int         nExit = -1;      // its exit status when it exited
    std::string strOut;
    std::string strErr;
};

// Milliseconds since the start, on the monotonic clock.
inline long ElapsedMs(const struct timespec& start)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000L + (now.tv_nsec - start.tv_nsec) / 1000000L;
}

// The environment of the test with the setup's changes.
inline std::vector<std::string> ChildEnvironment(const ProcessSetup& setup)
{
    std::vector<std::string> vecEnv;
    for (char** p = environ; *p != nullptr; ++p) {
        const std::string strEntry = *p;
        const std::string strName = strEntry.substr(0, strEntry.find('='));
        bool bDropped = setup.setEnv.count(strName) > 0;
        for (const std::string& strUnset : setup.unsetEnv)
            bDropped = bDropped || strUnset == strName;
        if (!bDropped)
            vecEnv.push_back(strEntry);
    }
    for (const auto& entry : setup.setEnv)
        vecEnv.push_back(entry.first + "=" + entry.second);
    return vecEnv;
}

// Runs the program to its end or its deadline (then it is killed).
inline ProcessResult RunProcess(const ProcessSetup& setup)
{
    ProcessResult result;
    const std::vector<std::string> vecEnv = ChildEnvironment(setup);
    std::vector<char*> argv;
    for (const std::string& strArg : setup.args)
        argv.push_back(const_cast<char*>(strArg.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& strEntry : vecEnv)
        envp.push_back(const_cast<char*>(strEntry.c_str()));
    envp.push_back(nullptr);
    int fdsOut[2];
    int fdsErr[2];
    if (pipe(fdsOut) != 0 || pipe(fdsErr) != 0) {
        result.strErr = "pipe failed";
        return result;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fdsOut[1], 1);
        dup2(fdsErr[1], 2);
        close(fdsOut[0]);
        close(fdsErr[0]);
        close(fdsOut[1]);
        close(fdsErr[1]);
        const int fdNull = open("/dev/null", O_RDONLY);
        if (fdNull >= 0)
            dup2(fdNull, 0);
        if (!setup.strFolder.empty() && chdir(setup.strFolder.c_str()) != 0)
            _exit(126);
        if (setup.bDeleteFolder && rmdir(setup.strFolder.c_str()) != 0)
            _exit(126);
        if (setup.uid != geteuid() &&
            (setgroups(0, nullptr) != 0 || setgid(setup.uid) != 0 || setuid(setup.uid) != 0))
            _exit(126);
        char* apszNone[] = {nullptr};
        execve(argv[0], setup.bEmptyArgv ? apszNone : argv.data(), envp.data());
        _exit(127);
    }
    close(fdsOut[1]);
    close(fdsErr[1]);
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    struct pollfd pfds[2] = {{fdsOut[0], POLLIN, 0}, {fdsErr[0], POLLIN, 0}};
    int nOpen = 2;
    while (nOpen > 0) {
        const long nLeft = setup.nSeconds * 1000L - ElapsedMs(start);
        if (nLeft <= 0) {
            result.bTimedOut = true;
            break;
        }
        const int nReady = poll(pfds, 2, static_cast<int>(nLeft));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady <= 0)
            continue;
        for (int i = 0; i < 2; ++i) {
            if (pfds[i].fd < 0 || pfds[i].revents == 0)
                continue;
            char buf[4096];
            const ssize_t n = read(pfds[i].fd, buf, sizeof(buf));
            if (n <= 0) {
                close(pfds[i].fd);
                pfds[i].fd = -1;
                --nOpen;
                continue;
            }
            (i == 0 ? result.strOut : result.strErr).append(buf, static_cast<size_t>(n));
        }
    }
    if (result.bTimedOut)
        kill(pid, SIGKILL);
    for (const struct pollfd& pfd : pfds)
        if (pfd.fd >= 0)
            close(pfd.fd);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (WIFSIGNALED(nStatus))
        result.nSignal = WTERMSIG(nStatus);
    else if (WIFEXITED(nStatus))
        result.nExit = WEXITSTATUS(nStatus);
    return result;
}

// What went wrong with a run that should have ended by itself, with a status
// of 0, 1 or 2 and no sanitizer report; "" when nothing did.
inline std::string Misbehaviour(const ProcessResult& result)
{
    if (result.bTimedOut)
        return "no end within the deadline";
    if (result.nSignal != 0)
        return "ended by signal " + std::to_string(result.nSignal) + ": " + result.strErr;
    if (result.nExit < 0 || result.nExit > 2)
        return "exit status " + std::to_string(result.nExit) + ": " + result.strErr;
    for (const char* pszSign : {"terminate called", "AddressSanitizer", "LeakSanitizer",
                                "runtime error:"})
        if (result.strErr.find(pszSign) != std::string::npos)
            return std::string("\"") + pszSign + "\" in: " + result.strErr;
    return "";
}

} // namespace testsupport
