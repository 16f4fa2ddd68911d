// Runs a check in a forked child, as another user when the test runs as root,
// with a deadline: a check that hangs or crashes fails instead of stopping
// the suite. Off Windows only.
#pragma once

#include <cerrno>
#include <csignal>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <vector>
#include <unistd.h>

namespace testsupport {

const uid_t kUnprivilegedUid = 65534;   // "nobody"
const uid_t kOtherUid        = 65533;   // a second ordinary user, owner of nothing

// Whether the test may run checks as other users.
inline bool CanSwitchUser()
{
    return geteuid() == 0;
}

// The users a check runs as: the test's own one and, when it runs as root,
// an unprivileged one too.
inline std::vector<uid_t> TestUsers()
{
    std::vector<uid_t> users{geteuid()};
    if (CanSwitchUser())
        users.push_back(kUnprivilegedUid);
    return users;
}

// A user other than the one given, who may not write what that one owns.
inline uid_t AnotherUser(uid_t uid)
{
    return uid == kUnprivilegedUid ? kOtherUid : kUnprivilegedUid;
}

// Runs the check in a child as the user (the test's own when uid is
// geteuid()): "" when it passed, else what it returned, or why it did not
// finish within nSeconds.
inline std::string RunInChild(uid_t uid, const std::function<std::string()>& check, int nSeconds = 30)
{
    int fds[2];
    if (pipe(fds) != 0)
        return "pipe failed";
    pid_t pid = fork();
    if (pid < 0)
        return "fork failed";
    if (pid == 0) {
        close(fds[0]);
        std::string strResult;
        if (uid != geteuid() && (setgid(uid) != 0 || setuid(uid) != 0))
            strResult = "cannot switch to user " + std::to_string(uid);
        else
            strResult = check();
        if (!strResult.empty() && write(fds[1], strResult.data(), strResult.size()) < 0)
            _exit(3);
        _exit(strResult.empty() ? 0 : 1);
    }
    close(fds[1]);
    std::string strMessage;
    struct timespec start;
    clock_gettime(CLOCK_MONOTONIC, &start);
    bool bTimedOut = false;
    for (;;) {
        struct timespec now;
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long nLeftMs = nSeconds * 1000L - ((now.tv_sec - start.tv_sec) * 1000L +
                                                 (now.tv_nsec - start.tv_nsec) / 1000000L);
        if (nLeftMs <= 0) {
            bTimedOut = true;
            break;
        }
        struct pollfd pfd = {fds[0], POLLIN, 0};
        int nReady = poll(&pfd, 1, static_cast<int>(nLeftMs));
        if (nReady < 0 && errno == EINTR)
            continue;
        if (nReady <= 0) {
            bTimedOut = nReady == 0;
            break;
        }
        char buf[512];
        ssize_t n = read(fds[0], buf, sizeof(buf));
        if (n <= 0)
            break;
        strMessage.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (bTimedOut)
        kill(pid, SIGKILL);
    int nStatus = 0;
    waitpid(pid, &nStatus, 0);
    if (bTimedOut)
        return "no answer within " + std::to_string(nSeconds) + " s";
    if (WIFSIGNALED(nStatus))
        return "child killed by signal " + std::to_string(WTERMSIG(nStatus));
    if (!WIFEXITED(nStatus) || WEXITSTATUS(nStatus) != 0)
        return strMessage.empty() ? "child failed" : strMessage;
    return "";
}

} // namespace testsupport
