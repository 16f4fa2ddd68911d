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

// Whether an open file is a reparse point (a symbolic link or the like)
// rather than a file of its own; true too when that cannot be told.
static bool IsReparsePoint(HANDLE hFile)
{
    BY_HANDLE_FILE_INFORMATION info;
    return !GetFileInformationByHandle(hFile, &info) ||
           (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

int AppendLogLine(const char* pszFolder, const char* pszFile, const char* pLine, size_t nLen,
                  bool bMendEnd)
{
    if (pszFile == nullptr || pLine == nullptr || nLen > 0x10000000)
        return -1;
    // Append-only access: every write lands at the end of the file.
    const DWORD dwAccess = FILE_APPEND_DATA | SYNCHRONIZE | (bMendEnd ? FILE_READ_DATA : 0);
    const DWORD dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    // A link at the file's name is opened as itself, not followed, and then
    // refused; links in the folders above it are followed.
    const DWORD dwFlags = FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT;
    HANDLE hFile = CreateFileA(pszFile, dwAccess, dwShare, nullptr, OPEN_ALWAYS, dwFlags, nullptr);
    if (hFile == INVALID_HANDLE_VALUE && GetLastError() == ERROR_PATH_NOT_FOUND &&
        pszFolder != nullptr) {
        CreateDirectoryA(pszFolder, nullptr);
        hFile = CreateFileA(pszFile, dwAccess, dwShare, nullptr, OPEN_ALWAYS, dwFlags, nullptr);
    }
    if (hFile == INVALID_HANDLE_VALUE)
        return -1;
    if (IsReparsePoint(hFile)) {
        CloseHandle(hFile);
        return -1;
    }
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
