// Whole reads and writes on a POSIX descriptor, retried after a signal, and
// the lock rule of the files and folders a live process holds.
// Header-only with internal linkage, so each includer compiles its own copy:
// the fuzz programs' in-memory file layer is built without sanitizers and
// must not call into code built with them.
#pragma once

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace posixio {

// Writes all nBytes; false on a failed or stuck write.
static inline bool WriteAll(int fd, const void* pData, size_t nBytes)
{
    const char* p = static_cast<const char*>(pData);
    while (nBytes > 0) {
        const ssize_t n = ::write(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly nBytes; false at an error or a short file.
static inline bool ReadExact(int fd, void* pData, size_t nBytes)
{
    char* p = static_cast<char*>(pData);
    while (nBytes > 0) {
        const ssize_t n = ::read(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

// Whether the name in the folder (AT_FDCWD: the working directory) still is
// the open file: no one removed or replaced it since it was opened.
static inline bool StillNamed(int fdFolder, const char* pszName, int fd)
{
    struct stat stOpen;
    struct stat stNamed;
    return ::fstat(fd, &stOpen) == 0 &&
           ::fstatat(fdFolder, pszName, &stNamed, AT_SYMLINK_NOFOLLOW) == 0 &&
           stOpen.st_dev == stNamed.st_dev && stOpen.st_ino == stNamed.st_ino;
}

// The lock rule: a process holds an exclusive flock on what it made (a
// temporary, a scratch folder) from its creation to its removal or rename,
// so whoever can take the lock of a file still under its name is its maker
// just after creating it, or finds its maker gone. Whether the lock was
// taken (kept until fd is closed) and the name still is the file.
static inline bool LockIfStillNamed(int fdFolder, const char* pszName, int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fdFolder, pszName, fd);
}

} // namespace posixio
} // namespace platform
