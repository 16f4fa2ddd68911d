// Input and output files on Windows: attributes and the file type decide
// before anything is read; temporaries are created with CREATE_NEW (which
// fails on any existing name, a link included), flushed and moved over the
// target with MoveFileEx.
#include "tools/common/SafeFile.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <windows.h>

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

// The file name part of a path.
std::string NameOf(const std::string& strPath)
{
    const size_t nSlash = strPath.find_last_of("/\\");
    return nSlash == std::string::npos ? strPath : strPath.substr(nSlash + 1);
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

InputFile ReadInputFile(const std::string& strPath, std::uint64_t nMaxBytes)
{
    InputFile input;
    const DWORD dwAttr = GetFileAttributesA(strPath.c_str());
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
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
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

bool WriteOutputFile(const std::string& strPath, const std::string& strBytes,
                     std::string& strReason, const TempNamer& namer)
{
    const std::string strFolder = FolderOf(strPath);
    const std::string strBase = NameOf(strPath);
    const TempNamer& pick = namer ? namer : TempNamer(RandomTempName);
    std::string strTemp;
    HANDLE h = INVALID_HANDLE_VALUE;
    for (int nTry = 0; nTry < 100 && h == INVALID_HANDLE_VALUE; ++nTry) {
        strTemp = strFolder + "\\" + pick(strBase, nTry);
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
    DWORD dwError = 0;
    size_t nDone = 0;
    while (dwError == 0 && nDone < strBytes.size()) {
        DWORD dwWritten = 0;
        const DWORD dwWant = static_cast<DWORD>(strBytes.size() - nDone);
        if (!WriteFile(h, strBytes.data() + nDone, dwWant, &dwWritten, nullptr) || dwWritten == 0)
            dwError = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
        nDone += dwWritten;
    }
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
