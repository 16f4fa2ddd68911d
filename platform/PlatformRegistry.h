// Keys and values below the machine-wide registry hive (HKEY_LOCAL_MACHINE).
// On Windows this is the registry itself; elsewhere keys are folders and
// values files below one root folder (see posix/Registry.cpp).
#pragma once

namespace platform {

// A key opened by CreateRegKey or OpenRegKey; closed by CloseRegKey.
typedef void* RegKey;

// Win32 status codes that SetRegValue and QueryRegValue give on both systems.
const long kRegSuccess      = 0;     // ERROR_SUCCESS
const long kRegNotFound     = 2;     // ERROR_FILE_NOT_FOUND: no such value
const long kRegAccessDenied = 5;     // ERROR_ACCESS_DENIED
const long kRegInvalid      = 87;    // ERROR_INVALID_PARAMETER
const long kRegDiskFull     = 112;   // ERROR_DISK_FULL: no room for the value
const long kRegMoreData     = 234;   // ERROR_MORE_DATA: the buffer is too small
const long kRegKeyDeleted   = 1018;  // ERROR_KEY_DELETED: the open key was removed

enum class RegAccess { Read, Write };

// Creates the key below the hive, or opens it when it exists (RegCreateKeyA);
// true with *phKey set on success.
bool        CreateRegKey(const char* pszSubKey, RegKey* phKey);
// Opens an existing key for reading (KEY_READ) or writing (KEY_WRITE)
// (RegOpenKeyExA); true with *phKey set on success.
bool        OpenRegKey(const char* pszSubKey, RegAccess access, RegKey* phKey);
// Stores dwSize bytes as the value's data with its type (RegSetValueExA); a
// null or empty name is the key's default value; a name of over 16,383
// characters (a double-byte character counts once) is refused with
// kRegInvalid, as Windows refuses it. A status code above (kRegDiskFull when
// the disk has no room, kRegKeyDeleted when the key was removed while open).
long        SetRegValue(RegKey hKey, const char* pszValueName, unsigned long dwType,
                        const unsigned char* pData, unsigned long dwSize);
// Reads a value (RegQueryValueExA): its type to *pdwType when not null; its
// data to pData when it fits in *pdwSize bytes; its size to *pdwSize. Never
// writes more than *pdwSize bytes. A status code above.
long        QueryRegValue(RegKey hKey, const char* pszValueName, unsigned long* pdwType,
                          unsigned char* pData, unsigned long* pdwSize);
// Closes a key (RegCloseKey); a null key is ignored.
void        CloseRegKey(RegKey hKey);

} // namespace platform
