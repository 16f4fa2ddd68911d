// Directory and registry helpers of the logic hub.
#include "logic/SystemHelpers.h"

#include <string>

#include "platform/PlatformFile.h"
#include "platform/PlatformRegistry.h"

namespace {

// Last-error codes that mean the directory exists already (EEXIST, ERROR_ALREADY_EXISTS).
const unsigned long kErrorExists        = 17;
const unsigned long kErrorAlreadyExists = 183;

// Whether a text is null or empty.
bool IsEmptyText(const char* psz)
{
    return psz == nullptr || psz[0] == '\0';
}

// The first separator to create a directory at: past a drive prefix ("C:/"),
// whose root is never created. npos when the path has none.
size_t FirstSeparator(const std::string& strPath)
{
    size_t nPos = strPath.find('/');
    if (nPos != std::string::npos && nPos > 0 && strPath[nPos - 1] == ':')
        nPos = strPath.find('/', nPos + 1);
    return nPos;
}

// Creates one directory; true when it was made or exists already.
bool MakeOneDirectory(const std::string& strPrefix)
{
    if (platform::MakeDir(strPrefix.c_str()) == 0)
        return true;
    const unsigned long nError = platform::LastError();
    return nError == kErrorExists || nError == kErrorAlreadyExists;
}

} // namespace

bool MakeDirectory(const char* pszPath)
{
    if (IsEmptyText(pszPath))
        return false;
    try {
        const std::string strPath(pszPath);
        for (size_t nPos = FirstSeparator(strPath); nPos != std::string::npos;
             nPos = strPath.find('/', nPos + 1)) {
            if (!MakeOneDirectory(strPath.substr(0, nPos + 1)))
                return false;
        }
        return true;
    } catch (...) {
        return false;   // out of memory for the copy of the path
    }
}

int WriteRegValue(const char* pszSubKey, const char* pszValueName, const unsigned char* pData,
                  unsigned long dwSize, unsigned long dwType)
{
    if (IsEmptyText(pszSubKey))
        return 0;
    platform::RegKey hKey = nullptr;
    if (platform::CreateRegKey(pszSubKey, &hKey))
        platform::CloseRegKey(hKey);
    hKey = nullptr;
    if (!platform::OpenRegKey(pszSubKey, platform::RegAccess::Write, &hKey))
        return 0;
    platform::SetRegValue(hKey, pszValueName, dwType, pData, dwSize);
    platform::CloseRegKey(hKey);
    return 1;
}

int ReadRegValue(const char* pszSubKey, const char* pszValueName, unsigned char* pData,
                 unsigned long dwSize)
{
    if (IsEmptyText(pszSubKey))
        return 0;
    platform::RegKey hKey = nullptr;
    if (!platform::OpenRegKey(pszSubKey, platform::RegAccess::Read, &hKey))
        return 0;
    unsigned long dwType = 0;
    unsigned long dwRoom = dwSize;   // the caller's size is not written back
    platform::QueryRegValue(hKey, pszValueName, &dwType, pData, &dwRoom);
    platform::CloseRegKey(hKey);
    return 1;
}
