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

bool RenameReplacing(const char* pszFrom, const char* pszTo)
{
    if (pszFrom == nullptr || pszTo == nullptr)
        return false;
    // rename() of the C runtime refuses an existing target on Windows.
    return MoveFileExA(pszFrom, pszTo, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

unsigned long LastError()
{
    return GetLastError();
}

} // namespace platform
