// Files and directories on POSIX systems.
#include "platform/PlatformFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {
thread_local unsigned long t_lastError = 0;   // errno of the last failed call here
}

FILE* OpenFile(const char* pszName, const char* pszMode)
{
    if (pszName == nullptr || pszMode == nullptr)
        return nullptr;
    FILE* fp = std::fopen(pszName, pszMode);
    if (fp == nullptr)
        t_lastError = static_cast<unsigned long>(errno);
    return fp;
}

FILE* OpenDataFile(const char* pszName, long* pnSize)
{
    if (pszName == nullptr || pnSize == nullptr)
        return nullptr;
    // O_NONBLOCK: opening a FIFO without a writer must not wait for one.
    int fd = open(pszName, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        t_lastError = static_cast<unsigned long>(errno);
        return nullptr;
    }
    struct stat st;
    int nError = 0;
    if (fstat(fd, &st) != 0)
        nError = errno;
    else if (!S_ISREG(st.st_mode))
        nError = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    else if (st.st_size > kMaxDataFileBytes)
        nError = EFBIG;
    // Reads of the regular file go on as usual.
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        nError = errno;
    FILE* fp = nError == 0 ? fdopen(fd, "rb") : nullptr;
    if (fp == nullptr) {
        t_lastError = static_cast<unsigned long>(nError != 0 ? nError : errno);
        close(fd);
        return nullptr;
    }
    *pnSize = static_cast<long>(st.st_size);
    return fp;
}

long FileLength(FILE* fp)
{
    if (fp == nullptr)
        return -1;
    struct stat st;
    if (fstat(fileno(fp), &st) != 0)
        return -1;
    return static_cast<long>(st.st_size);
}

int MakeDir(const char* pszPath)
{
    if (pszPath == nullptr) {
        t_lastError = EINVAL;
        return -1;
    }
    if (mkdir(pszPath, 0777) == 0)
        return 0;
    t_lastError = static_cast<unsigned long>(errno);
    return -1;
}

bool RenameReplacing(const char* pszFrom, const char* pszTo)
{
    if (pszFrom == nullptr || pszTo == nullptr)
        return false;
    if (std::rename(pszFrom, pszTo) == 0)
        return true;
    t_lastError = static_cast<unsigned long>(errno);
    return false;
}

unsigned long LastError()
{
    return t_lastError;
}

// Whether an open log file, read and written through fd, ends without a line
// end: the last line was cut.
static bool EndsInsideALine(int fd)
{
    struct stat st;
    char chLast = '\n';
    if (fstat(fd, &st) != 0 || st.st_size <= 0)
        return false;
    return pread(fd, &chLast, 1, st.st_size - 1) == 1 && chLast != '\n';
}

int AppendLogLine(const char* pszFolder, const char* pszFile, const char* pLine, size_t nLen,
                  bool bMendEnd)
{
    if (pszFile == nullptr || pLine == nullptr)
        return -1;
    // Reading is needed only to look at the last byte after a cut line.
    const int nFlags = (bMendEnd ? O_RDWR : O_WRONLY) | O_APPEND | O_CREAT | O_NOFOLLOW |
                       O_NONBLOCK | O_CLOEXEC;
    int fd = open(pszFile, nFlags, 0644);
    if (fd < 0 && errno == ENOENT && pszFolder != nullptr) {
        if (mkdir(pszFolder, 0755) == 0)
            chmod(pszFolder, 0755);   // the mode as given, whatever the umask
        fd = open(pszFile, nFlags, 0644);
    }
    if (fd < 0) {
        t_lastError = static_cast<unsigned long>(errno);
        return -1;
    }
    char chLineEnd = '\n';
    struct iovec aParts[2] = { { &chLineEnd, 1 }, { const_cast<char*>(pLine), nLen } };
    const bool bMend = bMendEnd && EndsInsideALine(fd);
    ssize_t nWanted = static_cast<ssize_t>(nLen) + (bMend ? 1 : 0);
    // One call either way: with O_APPEND the line lands whole at the end.
    ssize_t nWritten = bMend ? writev(fd, aParts, 2) : write(fd, pLine, nLen);
    close(fd);
    return nWritten == nWanted ? 1 : 0;
}

} // namespace platform
