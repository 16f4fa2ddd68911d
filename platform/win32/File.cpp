// Files and directories on Windows: the C runtime and Win32, passed through.
#include "platform/PlatformFile.h"

#include <direct.h>
#include <io.h>
#include <windows.h>

namespace platform {

FILE* OpenFile(const char* pszName, const char* pszMode)
{
    if (pszName == nullptr || pszMode == nullptr)
        return nullptr;
    return std::fopen(pszName, pszMode);
}

long FileLength(FILE* fp)
{
    if (fp == nullptr)
        return -1;
    return _filelength(_fileno(fp));
}

int MakeDir(const char* pszPath)
{
    if (pszPath == nullptr)
        return -1;
    return _mkdir(pszPath);
}

unsigned long LastError()
{
    return GetLastError();
}

} // namespace platform
