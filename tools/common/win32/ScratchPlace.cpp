// Scratch folders on Windows: CreateDirectory with a protected ACL that
// grants the user alone (inherited by what is made inside), the run's lock
// a file ".owner" inside kept open without sharing (so that no one can
// delete it while the run lives), files made with CREATE_NEW.
#include "tools/common/ScratchPlace.h"

#include <windows.h>

#include "tools/common/SafeFile.h"
#include "tools/common/win32/UserOnlySecurity.h"
#include "tools/common/win32/WriteAll.h"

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
    DWORD dwError = WriteAll(h, strBytes);
    if (!CloseHandle(h) && dwError == 0)
        dwError = GetLastError();
    if (dwError != 0)
        DeleteFileA(strPath.c_str());
    return dwError;
}

// Removes what is in the folder, each entry tried once (a link to a folder
// removed as the link, never followed), but the entry named pszKeep; errors
// are passed over, so that a tree another process removes at the same time
// ends the walk rather than spinning in it.
void RemoveContents(const std::string& strFolder, const char* pszKeep)
{
    WIN32_FIND_DATAA found;
    HANDLE hFind = FindFirstFileA(Below(strFolder, "*").c_str(), &found);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string strName = found.cFileName;
        if (strName == "." || strName == ".." || (pszKeep != nullptr && strName == pszKeep))
            continue;
        const std::string strPath = Below(strFolder, strName);
        const DWORD dwAttr = found.dwFileAttributes;
        if ((dwAttr & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            if ((dwAttr & FILE_ATTRIBUTE_REPARSE_POINT) == 0)
                RemoveContents(strPath, nullptr);
            RemoveDirectoryA(strPath.c_str());
        } else {
            if ((dwAttr & FILE_ATTRIBUTE_READONLY) != 0)
                SetFileAttributesA(strPath.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(strPath.c_str());
        }
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

} // namespace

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
    // Emptied under the lock; the lock file cannot go while it is open, so
    // it goes last, with the folder (a sweep that takes the folder then finds
    // only that).
    RemoveContents(strPath, kOwnerFile);
    if (lock != kNoOwnerLock)
        CloseHandle(reinterpret_cast<HANDLE>(lock));
    DeleteFileA(Below(strPath, kOwnerFile).c_str());
    RemoveDirectoryA(strPath.c_str());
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
            RemoveContents(strFolder, nullptr);
            RemoveDirectoryA(strFolder.c_str());
        }
    } while (FindNextFileA(hFind, &found));
    FindClose(hFind);
}

} // namespace scratchplace
} // namespace toolsupport
