// Files and directories on POSIX systems.
#include "platform/PlatformFile.h"

#include <cerrno>
#include <sys/stat.h>
#include <sys/types.h>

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

} // namespace platform
