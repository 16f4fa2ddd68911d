// A small file system of this process's own: a tmpfs with a size and an
// inode count of the test's choosing, mounted in a mount namespace that no
// other process sees and that goes with the process. Meant for a forked
// child (see ChildCheck.h). Linux only.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <unistd.h>

namespace testsupport {

// What MountPrivateTmpfs's answer starts with when the system lets the
// process mount nothing (a container without the right, user namespaces
// switched off): the test cannot run here.
const char kCannotMount[] = "cannot mount here: ";

// Writes a text to a file of /proc; whether it was taken whole.
inline bool WriteProcFile(const char* pszFile, const std::string& strText)
{
    int fd = open(pszFile, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool bOk = write(fd, strText.data(), strText.size()) ==
                     static_cast<ssize_t>(strText.size());
    close(fd);
    return bOk;
}

// Mounts a new tmpfs with the options ("size=64k,nr_inodes=16") on the
// existing folder, in a mount namespace of the process's own; a process that
// is not root gets a user namespace of its own first, with its own user and
// group mapped to themselves. "" on success, else kCannotMount and the reason.
inline std::string MountPrivateTmpfs(const std::string& strFolder, const std::string& strOptions)
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (uid != 0) {
        // A process that changed its user is not dumpable, and its /proc
        // files then belong to root: make them its own again.
        prctl(PR_SET_DUMPABLE, 1, 0, 0, 0);
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return std::string(kCannotMount) + "unshare: " + std::strerror(errno);
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1"))
            return std::string(kCannotMount) + "the user namespace takes no map";
    } else if (unshare(CLONE_NEWNS) != 0) {
        return std::string(kCannotMount) + "unshare: " + std::strerror(errno);
    }
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string(kCannotMount) + "private mounts: " + std::strerror(errno);
    if (mount("tmpfs", strFolder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, strOptions.c_str()) != 0)
        return std::string(kCannotMount) + "tmpfs: " + std::strerror(errno);
    return "";
}

} // namespace testsupport
