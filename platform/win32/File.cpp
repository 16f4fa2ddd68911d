// Files and directories on Windows: the C runtime and Win32, passed through.
#include "platform/PlatformFile.h"

#include <direct.h>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

namespace platform {

FILE* OpenFile(const char* pszName, const char* pszMode)
{
    if (pszName == nullptr || pszMode == nullptr)
        return nullptr;
    return std::fopen(pszName, pszMode);
}

FILE* OpenDataFile(const char* pszName, long* pnSize)
{
    if (pszName == nullptr || pnSize == nullptr)
        return nullptr;
    // Shared as the C runtime's fopen shares; a folder cannot be opened this
    // way, a device or a pipe can and is told apart by its type.
    HANDLE hFile = CreateFileA(pszName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return nullptr;
    LARGE_INTEGER size;
    if (GetFileType(hFile) != FILE_TYPE_DISK || GetFileSizeEx(hFile, &size) == 0 ||
        size.QuadPart > kMaxDataFileBytes) {
        CloseHandle(hFile);
        return nullptr;
    }
    int fd = _open_osfhandle(reinterpret_cast<intptr_t>(hFile), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(hFile);
        return nullptr;
    }
    // From here the descriptor owns the handle, and the stream the descriptor.
    FILE* fp = _fdopen(fd, "rb");
    if (fp == nullptr) {
        _close(fd);
        return nullptr;
    }
    *pnSize = static_cast<long>(size.QuadPart);
    return fp;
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
