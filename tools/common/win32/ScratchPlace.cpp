// Scratch folders on Windows: CreateDirectory with a protected ACL that
// grants the user alone (inherited by what is made inside), the run's lock
// a file ".owner" inside kept open without sharing (so that no one can
// delete it while the run lives), files made with CREATE_NEW.
#include "tools/common/ScratchPlace.h"

#include <filesystem>
#include <windows.h>

#include "tools/common/SafeFile.h"
#include "tools/common/win32/UserOnlySecurity.h"

namespace toolsupport {
namespace scratchplace {

namespace {

const char kOwnerFile[] = ".owner";

// The path below the folder with Windows separators.
std::string Below(const std::string& strFolder, const std::string& strRelative)
{
    std::string strPath = strFolder + "\\" + strRelative;
    for (char& ch : strPath)
        if (ch == '/')
            ch = '\\';
    return strPath;
}

// Whether a Win32 error means that the name exists already.
bool IsTaken(DWORD dwError)
{
    return dwError == ERROR_ALREADY_EXISTS || dwError == ERROR_FILE_EXISTS;
}

// Writes all the bytes to a file that did not exist; 0 or the error of what
// failed (the file then removed).
DWORD WriteFileAt(const std::string& strPath, const std::string& strBytes)
{
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return GetLastError();
    DWORD dwError = 0;
    size_t nDone = 0;
    while (dwError == 0 && nDone < strBytes.size()) {
        DWORD dwWritten = 0;
        const DWORD dwWant = static_cast<DWORD>(strBytes.size() - nDone);
        if (!WriteFile(h, strBytes.data() + nDone, dwWant, &dwWritten, nullptr) || dwWritten == 0)
            dwError = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
        nDone += dwWritten;
    }
    if (!CloseHandle(h) && dwError == 0)
        dwError = GetLastError();
    if (dwError != 0)
        DeleteFileA(strPath.c_str());
    return dwError;
}

} // namespace

bool IsScratchName(const std::string& strName, const std::string& strPrefix)
{
    if (strName.size() <= strPrefix.size() || strName.compare(0, strPrefix.size(), strPrefix) != 0)
        return false;
    for (size_t i = strPrefix.size(); i < strName.size(); ++i)
        if (strName[i] < '0' || strName[i] > '9')
            return false;
    return true;
}

MakeResult MakeOwnedFolder(const std::string& strPath, OwnerLock& lock, std::string& strReason)
{
    lock = kNoOwnerLock;
    UserOnlySecurity security;
    if (!security.Build()) {
        strReason = SystemReason(GetLastError());
        return MakeResult::Failed;
    }
    if (!CreateDirectoryA(strPath.c_str(), security.Attributes())) {
        const DWORD dwError = GetLastError();
        if (IsTaken(dwError))
            return MakeResult::Taken;
        strReason = SystemReason(dwError);
        return MakeResult::Failed;
    }
    // A sweep that met the folder before the lock existed leaves it alone.
    HANDLE h = CreateFileA(Below(strPath, kOwnerFile).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        strReason = SystemReason(GetLastError());
        RemoveDirectoryA(strPath.c_str());
        return MakeResult::Failed;
    }
    lock = reinterpret_cast<OwnerLock>(h);
    return MakeResult::Made;
}

void RemoveOwnedFolder(const std::string& strPath, OwnerLock lock)
{
    // The lock file cannot go while it is open: the lock goes first.
    if (lock != kNoOwnerLock)
        CloseHandle(reinterpret_cast<HANDLE>(lock));
    std::error_code ec;
    std::filesystem::remove_all(strPath, ec);
}

bool WriteNewFile(const std::string& strFolder, OwnerLock /*lock*/, const std::string& strRelative,
                  const std::string& strBytes, std::string& strReason)
{
    // The folders on the way are made (inheriting the folder's access list)
    // or must be plain folders, not links.
    DWORD dwError = 0;
    for (size_t nSlash = strRelative.find('/'); dwError == 0 && nSlash != std::string::npos;
         nSlash = strRelative.find('/', nSlash + 1)) {
        const std::string strSub = Below(strFolder, strRelative.substr(0, nSlash));
        if (!CreateDirectoryA(strSub.c_str(), nullptr) && !IsTaken(GetLastError()))
            dwError = GetLastError();
        const DWORD dwAttr = GetFileAttributesA(strSub.c_str());
        if (dwError == 0 && (dwAttr == INVALID_FILE_ATTRIBUTES ||
                             (dwAttr & FILE_ATTRIBUTE_DIRECTORY) == 0 ||
                             (dwAttr & FILE_ATTRIBUTE_REPARSE_POINT) != 0))
            dwError = dwAttr == INVALID_FILE_ATTRIBUTES ? GetLastError() : ERROR_DIRECTORY;
    }
    if (dwError == 0)
        dwError = WriteFileAt(Below(strFolder, strRelative), strBytes);
    if (dwError != 0)
        strReason = SystemReason(dwError);
    return dwError == 0;
}

void RemoveAbandonedFolders(const std::string& strTemp, const std::string& strPrefix)
{
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA(Below(strTemp, strPrefix + "*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const bool bFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
        if (!bFolder || !IsScratchName(found.cFileName, strPrefix))
            continue;
        // A live run keeps its lock file open without sharing: deleting it
        // fails, and only the folder of a run that is gone is removed.
        const std::string strFolder = Below(strTemp, found.cFileName);
        if (DeleteFileA(Below(strFolder, kOwnerFile).c_str())) {
            std::error_code ec;
            std::filesystem::remove_all(strFolder, ec);
        }
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

} // namespace scratchplace
} // namespace toolsupport
