// The machine-wide registry hive on Windows: Win32, passed through.
#include "platform/PlatformRegistry.h"

#include <windows.h>

namespace platform {

namespace {

// The Win32 handle behind a key.
HKEY ToHandle(RegKey hKey)
{
    return static_cast<HKEY>(hKey);
}

} // namespace

bool CreateRegKey(const char* pszSubKey, RegKey* phKey)
{
    if (pszSubKey == nullptr || phKey == nullptr)
        return false;
    HKEY hKey = nullptr;
    // RegCreateKeyA opens the key when it already exists, so that counts as success too. *phKey is
    // written only on success, and the caller then closes the key with CloseRegKey.
    if (RegCreateKeyA(HKEY_LOCAL_MACHINE, pszSubKey, &hKey) != ERROR_SUCCESS)
        return false;
    *phKey = hKey;
    return true;
}

bool OpenRegKey(const char* pszSubKey, RegAccess access, RegKey* phKey)
{
    if (pszSubKey == nullptr || phKey == nullptr)
        return false;
    // KEY_WRITE does not include the right to query values, so a key opened for Write does not
    // serve QueryRegValue.
    const REGSAM samDesired = access == RegAccess::Write ? KEY_WRITE : KEY_READ;
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, pszSubKey, 0, samDesired, &hKey) != ERROR_SUCCESS)
        return false;
    *phKey = hKey;
    return true;
}

long SetRegValue(RegKey hKey, const char* pszValueName, unsigned long dwType,
                 const unsigned char* pData, unsigned long dwSize)
{
    // The result is the Win32 error code, 0 for success. For string types dwSize must count the
    // terminator.
    return RegSetValueExA(ToHandle(hKey), pszValueName, 0, dwType, pData, dwSize);
}

long QueryRegValue(RegKey hKey, const char* pszValueName, unsigned long* pdwType,
                   unsigned char* pData, unsigned long* pdwSize)
{
    // *pdwSize goes in as the buffer's size and comes back as the data's size; with a null pData
    // only the size is fetched.
    return RegQueryValueExA(ToHandle(hKey), pszValueName, nullptr, pdwType, pData, pdwSize);
}

void CloseRegKey(RegKey hKey)
{
    if (hKey != nullptr)
        RegCloseKey(ToHandle(hKey));
}

} // namespace platform
