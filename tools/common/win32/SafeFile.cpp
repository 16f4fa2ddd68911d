// Input and output files on Windows: attributes and the file type decide
// before anything is read; temporaries are created with CREATE_NEW (which
// fails on any existing name, a link included) and no sharing, flushed and
// moved over the target with MoveFileEx.
#include "tools/common/SafeFile.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "tools/common/win32/WriteAll.h"

namespace toolsupport {

namespace {

// The folder part of a path ("." when there is none); "/" and "\" separate.
std::string FolderOf(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    if (nSlash == std::string::npos)
        return ".";
    return nSlash == 0 ? strPath.substr(0, 1) : strPath.substr(0, nSlash);
}

// Whether a Win32 error means that nothing is at the path.
bool IsMissing(DWORD dwError)
{
    return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ||
           dwError == ERROR_INVALID_NAME;
}

} // namespace

void UseLfLineEnds()
{
    std::fflush(stdout);
    std::fflush(stderr);
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::string SystemReason(unsigned long nCode)
{
    char szText[512] = {};
    const DWORD dwLen = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                       nullptr, static_cast<DWORD>(nCode), 0, szText,
                                       sizeof(szText), nullptr);
    std::string str(szText, dwLen);
    while (!str.empty() && (str.back() == '\n' || str.back() == '\r' || str.back() == ' ' ||
                            str.back() == '.'))
        str.pop_back();
    if (str.empty())
        str = "system error " + std::to_string(nCode);
    return str;
}

namespace {

// The text in UTF-16, read in the ANSI code page as the "A" functions read it.
std::wstring Wide(const std::string& str)
{
    if (str.empty())
        return std::wstring();
    const int nIn = static_cast<int>(str.size());
    const int nWide = MultiByteToWideChar(CP_ACP, 0, str.data(), nIn, nullptr, 0);
    if (nWide <= 0)
        return std::wstring();
    std::wstring wstr(static_cast<size_t>(nWide), L'\0');
    MultiByteToWideChar(CP_ACP, 0, str.data(), nIn, wstr.data(), nWide);
    return wstr;
}

// The long-path form ("\\?\C:\..." or "\\?\UNC\server\...") of the file
// strRelative below strFolder, which no MAX_PATH limit applies to; empty when
// the folder's full path cannot be formed.
std::wstring LongPath(const std::string& strFolder, const std::string& strRelative)
{
    const std::wstring wstrFolder = Wide(strFolder.empty() ? std::string(".") : strFolder);
    const DWORD dwNeed = GetFullPathNameW(wstrFolder.c_str(), 0, nullptr, nullptr);
    if (dwNeed == 0)
        return std::wstring();
    std::wstring wstrFull(dwNeed, L'\0');
    const DWORD dwLen = GetFullPathNameW(wstrFolder.c_str(), dwNeed, wstrFull.data(), nullptr);
    if (dwLen == 0 || dwLen >= dwNeed)
        return std::wstring();
    wstrFull.resize(dwLen);
    std::wstring wstrPath;
    if (wstrFull.compare(0, 4, L"\\\\?\\") == 0)
        wstrPath = wstrFull;
    else if (wstrFull.compare(0, 2, L"\\\\") == 0)
        wstrPath = L"\\\\?\\UNC\\" + wstrFull.substr(2);
    else
        wstrPath = L"\\\\?\\" + wstrFull;
    if (wstrPath.back() != L'\\')
        wstrPath += L'\\';
    // The long-path form takes no "/" and no "." or ".." part: the relative
    // name is one of the tools' own ("ini/AniSelection.ini").
    for (wchar_t ch : Wide(strRelative))
        wstrPath += ch == L'/' ? L'\\' : ch;
    return wstrPath;
}

// Reads the file at the UTF-16 path whole, within nMaxBytes.
InputFile ReadWide(const std::wstring& wstrPath, std::uint64_t nMaxBytes)
{
    InputFile input;
    const DWORD dwAttr = GetFileAttributesW(wstrPath.c_str());
    if (dwAttr == INVALID_FILE_ATTRIBUTES) {
        const DWORD dwError = GetLastError();
        input.state = IsMissing(dwError) ? InputState::Missing : InputState::Unreadable;
        input.strReason = SystemReason(dwError);
        return input;
    }
    if ((dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        input.state = InputState::Folder;
        return input;
    }
    HANDLE h = CreateFileW(wstrPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        input.state = InputState::Unreadable;
        input.strReason = SystemReason(GetLastError());
        return input;
    }
    if (GetFileType(h) != FILE_TYPE_DISK) {
        input.state = InputState::Special;
        CloseHandle(h);
        return input;
    }
    LARGE_INTEGER size;
    if (!GetFileSizeEx(h, &size)) {
        input.state = InputState::Unreadable;
        input.strReason = SystemReason(GetLastError());
        CloseHandle(h);
        return input;
    }
    input.nSize = static_cast<std::uint64_t>(size.QuadPart);
    if (input.nSize > nMaxBytes) {
        input.state = InputState::TooLarge;
        CloseHandle(h);
        return input;
    }
    input.strBytes.resize(static_cast<size_t>(input.nSize));
    size_t nHave = 0;
    while (nHave < input.strBytes.size()) {
        DWORD dwRead = 0;
        const DWORD dwWant = static_cast<DWORD>(input.strBytes.size() - nHave);
        if (!ReadFile(h, input.strBytes.data() + nHave, dwWant, &dwRead, nullptr)) {
            input.state = InputState::Unreadable;
            input.strReason = SystemReason(GetLastError());
            input.strBytes.clear();
            CloseHandle(h);
            return input;
        }
        if (dwRead == 0)
            break;   // the file shrank while it was read: what is there
        nHave += dwRead;
    }
    input.strBytes.resize(nHave);
    CloseHandle(h);
    input.state = InputState::Read;
    return input;
}

// Removes the temporaries in the folder whose writer is gone: a writer keeps
// its temporary open without sharing until the rename, so deleting a live
// writer's temporary fails, and only a dead writer's goes.
void RemoveAbandonedTemporaries(const std::string& strFolder)
{
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA((strFolder + "\\.veltmp-*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const bool bPlain = (found.dwFileAttributes &
                             (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0;
        if (bPlain && IsTempName(found.cFileName))
            DeleteFileA((strFolder + "\\" + found.cFileName).c_str());
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

} // namespace

InputFile ReadInputFile(const std::string& strPath, std::uint64_t nMaxBytes)
{
    return ReadWide(Wide(strPath), nMaxBytes);
}

InputFile ReadInputFileAt(const std::string& strFolder, const std::string& strRelative,
                          std::uint64_t nMaxBytes)
{
    const std::wstring wstrPath = LongPath(strFolder, strRelative);
    if (wstrPath.empty()) {
        InputFile input;
        input.state = InputState::Unreadable;
        input.strReason = SystemReason(GetLastError());
        return input;
    }
    return ReadWide(wstrPath, nMaxBytes);
}

InputState FolderStateAt(const std::string& strFolder, std::string& strReason)
{
    std::wstring wstrPath = LongPath(strFolder, "");
    // A file's name takes no separator after it; a drive's root keeps its own.
    if (wstrPath.size() > 7 && wstrPath.back() == L'\\')
        wstrPath.pop_back();
    const DWORD dwAttr =
        wstrPath.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(wstrPath.c_str());
    if (dwAttr != INVALID_FILE_ATTRIBUTES)
        return (dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0 ? InputState::Folder : InputState::Special;
    const DWORD dwError = GetLastError();
    if (IsMissing(dwError))
        return InputState::Missing;
    strReason = SystemReason(dwError);
    return InputState::Unreadable;
}

bool WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                     std::string& strReason, const TempNamer& namer)
{
    const std::string strFolder = FolderOf(strPath);
    const TempNamer& pick = namer ? namer : TempNamer(RandomTempName);
    RemoveAbandonedTemporaries(strFolder);
    std::string strTemp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int nTry = 0; nTry < 100 && h == INVALID_HANDLE_VALUE; ++nTry) {
        strTemp = strFolder + "\\" + pick(nTry);
        h = CreateFileA(strTemp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_NORMAL, nullptr);
        const DWORD dwError = GetLastError();
        if (h == INVALID_HANDLE_VALUE && dwError != ERROR_FILE_EXISTS &&
            dwError != ERROR_ALREADY_EXISTS) {
            strReason = "cannot create a temporary file in '" + strFolder +
                        "': " + SystemReason(dwError);
            return false;
        }
    }
    if (h == INVALID_HANDLE_VALUE) {
        strReason = "cannot create a temporary file in '" + strFolder + "': every name was taken";
        return false;
    }
    DWORD dwError = WriteAll(h, strBytes);
    if (dwError == 0 && !FlushFileBuffers(h))
        dwError = GetLastError();
    if (!CloseHandle(h) && dwError == 0)
        dwError = GetLastError();
    if (dwError == 0 && !MoveFileExA(strTemp.c_str(), strPath.c_str(),
                                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        dwError = GetLastError();
    if (dwError != 0) {
        DeleteFileA(strTemp.c_str());
        strReason = SystemReason(dwError);
        return false;
    }
    return true;
}

} // namespace toolsupport
