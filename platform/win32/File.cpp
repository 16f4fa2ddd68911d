// Files and directories on Windows: the C runtime and Win32, passed through.
#include "platform/PlatformFile.h"

#include <cstdlib>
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

// Whether an open log file ends without a line end: its last line was cut.
static bool EndsInsideALine(HANDLE hFile)
{
    LARGE_INTEGER size;
    if (!GetFileSizeEx(hFile, &size) || size.QuadPart <= 0)
        return false;
    LARGE_INTEGER last;
    last.QuadPart = size.QuadPart - 1;
    char chLast = '\n';
    DWORD dwRead = 0;
    return SetFilePointerEx(hFile, last, nullptr, FILE_BEGIN) &&
           ReadFile(hFile, &chLast, 1, &dwRead, nullptr) && dwRead == 1 && chLast != '\n';
}

int AppendLogLine(const char* pszFolder, const char* pszFile, const char* pLine, size_t nLen,
                  bool bMendEnd)
{
    if (pszFile == nullptr || pLine == nullptr || nLen > 0x10000000)
        return -1;
    // Append-only access: every write lands at the end of the file.
    const DWORD dwAccess = FILE_APPEND_DATA | SYNCHRONIZE | (bMendEnd ? FILE_READ_DATA : 0);
    const DWORD dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE hFile = CreateFileA(pszFile, dwAccess, dwShare, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND &&
        pszFolder != nullptr) {
        CreateDirectoryA(pszFolder, nullptr);
        hFile = CreateFileA(pszFile, dwAccess, dwShare, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    if (hFile == INVALID_HANDLE_VALUE)
        return -1;
    // The line as the C runtime's text mode writes it, "\r\n" for each "\n",
    // in a buffer on the stack when it fits (a log line always does).
    char szStack[4096];
    size_t nRoom = 2 * nLen + 2;
    char* pText = nRoom <= sizeof(szStack) ? szStack : static_cast<char*>(std::malloc(nRoom));
    if (pText == nullptr) {
        CloseHandle(hFile);
        return 0;
    }
    size_t nText = 0;
    if (bMendEnd && EndsInsideALine(hFile)) {
        pText[nText++] = '\r';
        pText[nText++] = '\n';
    }
    for (size_t i = 0; i < nLen; ++i) {
        if (pLine[i] == '\n')
            pText[nText++] = '\r';
        pText[nText++] = pLine[i];
    }
    DWORD dwWritten = 0;
    BOOL bOk = WriteFile(hFile, pText, static_cast<DWORD>(nText), &dwWritten, nullptr);
    CloseHandle(hFile);
    if (pText != szStack)
        std::free(pText);
    return bOk && dwWritten == nText ? 1 : 0;
}

} // namespace platform
