// The machine-wide registry hive, stood in for by files below one root folder
// (the build's VEL_REGISTRY_ROOT):
// - a key is a folder, its subkeys are folders inside it, a value is a file
//   "<name>.value" in the key's folder holding the type (4 bytes, little
//   endian) and then the data; the default value is "(default).value";
// - each name is stored lower-cased (ASCII letters outside double-byte
//   characters), so names compare without regard to case as on Windows, and
//   every byte outside [a-z0-9_-] is written as %XX: no name can be "." or
//   "..", hold a "/" or clash with a value file, so no key leaves the root;
// - a value is written to a temporary file that is then renamed over the old
//   one, so a reader sees the old value or the new one, never half of one;
// - opening a key asks the file system for the right to read or write it.
#include "platform/PlatformRegistry.h"
#include "platform/common/TestSeams.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#if !defined(VEL_REGISTRY_ROOT)
#  define VEL_REGISTRY_ROOT "/var/lib/vellogic/registry"
#endif

namespace platform {

namespace {

const char     kValueSuffix[]   = ".value";
const char     kDefaultValue[]  = "(default)";
const size_t   kTypeBytes       = 4;
unsigned long  g_nTempCounter   = 0;   // makes temporary names unique within the process

struct PosixRegKey {
    std::string strFolder;
    RegAccess   access;
};

// The root folder in use (the build's, unless a test build moved it).
std::string Root()
{
    const char* pszOverride = detail::RegistryRootOverride();
    return pszOverride != nullptr ? pszOverride : VEL_REGISTRY_ROOT;
}

// Whether the byte starts a double-byte character of the code page (GBK).
bool IsLeadByte(unsigned char ch)
{
    return ch >= 0x81 && ch <= 0xFE;
}

// Whether the byte is stored as itself.
bool IsPlainByte(unsigned char ch)
{
    return (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

// Appends the byte as itself or as %XX.
void AppendByte(std::string& out, unsigned char ch)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (IsPlainByte(ch)) {
        out += static_cast<char>(ch);
        return;
    }
    out += '%';
    out += kHex[ch >> 4];
    out += kHex[ch & 0x0F];
}

// Appends the stored form of nLen bytes of a name.
void AppendEncoded(std::string& out, const char* pName, size_t nLen)
{
    for (size_t i = 0; i < nLen; ++i) {
        unsigned char ch = static_cast<unsigned char>(pName[i]);
        if (IsLeadByte(ch) && i + 1 < nLen) {
            // Both bytes of a double-byte character stay as they are.
            AppendByte(out, ch);
            AppendByte(out, static_cast<unsigned char>(pName[++i]));
            continue;
        }
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<unsigned char>(ch - 'A' + 'a');
        AppendByte(out, ch);
    }
}

// The folder of a key path ("a\b\c", a trailing "\" allowed); false for an
// empty component or a leading "\".
bool KeyFolder(const char* pszSubKey, std::string* pstrFolder)
{
    std::string strFolder = Root();
    const char* p = pszSubKey;
    while (*p != '\0') {
        const char* pEnd = std::strchr(p, '\\');
        size_t nLen = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        if (nLen == 0)
            return false;
        strFolder += '/';
        AppendEncoded(strFolder, p, nLen);
        if (pEnd == nullptr)
            break;
        p = pEnd + 1;
    }
    *pstrFolder = strFolder;
    return true;
}

// The file of a value in a key's folder.
std::string ValueFile(const std::string& strFolder, const char* pszValueName)
{
    std::string strFile = strFolder + '/';
    if (pszValueName == nullptr || pszValueName[0] == '\0')
        strFile += kDefaultValue;
    else
        AppendEncoded(strFile, pszValueName, std::strlen(pszValueName));
    strFile += kValueSuffix;
    return strFile;
}

// Whether the path names a folder.
bool IsFolder(const std::string& strPath)
{
    struct stat st;
    return stat(strPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes a folder and every folder above it; true when it exists afterwards.
bool MakeFolders(const std::string& strFolder)
{
    for (size_t nPos = 1; nPos <= strFolder.size(); ++nPos) {
        if (nPos < strFolder.size() && strFolder[nPos] != '/')
            continue;
        std::string strPrefix = strFolder.substr(0, nPos);
        if (mkdir(strPrefix.c_str(), 0777) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(strFolder);
}

// Whether the caller may read (or write) the key's folder.
bool HasAccess(const std::string& strFolder, RegAccess access)
{
    int nMode = access == RegAccess::Write ? (W_OK | X_OK) : (R_OK | X_OK);
    return ::access(strFolder.c_str(), nMode) == 0;
}

// A new key object for a folder; null without memory.
RegKey NewKey(const std::string& strFolder, RegAccess access)
{
    return new (std::nothrow) PosixRegKey{strFolder, access};
}

// Writes all bytes to a descriptor; false on failure.
bool WriteAll(int fd, const unsigned char* p, size_t nBytes)
{
    while (nBytes > 0) {
        ssize_t n = write(fd, p, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        nBytes -= static_cast<size_t>(n);
    }
    return true;
}

// Reads a whole value file; false when it is missing or unreadable.
bool ReadWholeFile(const std::string& strFile, std::string* pstrBytes)
{
    int fd = open(strFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string strBytes;
    char buf[4096];
    for (;;) {
        ssize_t n = read(fd, buf, sizeof(buf));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return false;
        }
        if (n == 0)
            break;
        strBytes.append(buf, static_cast<size_t>(n));
    }
    close(fd);
    *pstrBytes = strBytes;
    return true;
}

// Writes type and data to a temporary file and renames it to the value file.
long StoreValue(const std::string& strFile, unsigned long dwType, const unsigned char* pData,
                unsigned long dwSize)
{
    char szSuffix[64];
    std::snprintf(szSuffix, sizeof(szSuffix), ".tmp.%ld.%lu", static_cast<long>(getpid()),
                  ++g_nTempCounter);
    std::string strTemp = strFile + szSuffix;
    int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return errno == EACCES ? kRegAccessDenied : kRegInvalid;
    const uint32_t nType = static_cast<uint32_t>(dwType);
    unsigned char header[kTypeBytes];
    for (size_t i = 0; i < kTypeBytes; ++i)
        header[i] = static_cast<unsigned char>(nType >> (8 * i));
    bool bOk = WriteAll(fd, header, sizeof(header)) && WriteAll(fd, pData, dwSize) &&
               fsync(fd) == 0;
    bOk = close(fd) == 0 && bOk;
    if (!bOk || rename(strTemp.c_str(), strFile.c_str()) != 0) {
        unlink(strTemp.c_str());
        return kRegAccessDenied;
    }
    return kRegSuccess;
}

} // namespace

bool CreateRegKey(const char* pszSubKey, RegKey* phKey)
{
    if (pszSubKey == nullptr || phKey == nullptr)
        return false;
    try {
        std::string strFolder;
        if (!KeyFolder(pszSubKey, &strFolder) || !MakeFolders(strFolder) ||
            !HasAccess(strFolder, RegAccess::Write))
            return false;
        RegKey hKey = NewKey(strFolder, RegAccess::Write);
        if (hKey == nullptr)
            return false;
        *phKey = hKey;
        return true;
    } catch (...) {
        return false;
    }
}

bool OpenRegKey(const char* pszSubKey, RegAccess access, RegKey* phKey)
{
    if (pszSubKey == nullptr || phKey == nullptr)
        return false;
    try {
        std::string strFolder;
        if (!KeyFolder(pszSubKey, &strFolder) || !IsFolder(strFolder) ||
            !HasAccess(strFolder, access))
            return false;
        RegKey hKey = NewKey(strFolder, access);
        if (hKey == nullptr)
            return false;
        *phKey = hKey;
        return true;
    } catch (...) {
        return false;
    }
}

long SetRegValue(RegKey hKey, const char* pszValueName, unsigned long dwType,
                 const unsigned char* pData, unsigned long dwSize)
{
    const PosixRegKey* pKey = static_cast<const PosixRegKey*>(hKey);
    if (pKey == nullptr || (pData == nullptr && dwSize != 0))
        return kRegInvalid;
    if (pKey->access != RegAccess::Write)
        return kRegAccessDenied;
    try {
        return StoreValue(ValueFile(pKey->strFolder, pszValueName), dwType, pData, dwSize);
    } catch (...) {
        return kRegInvalid;
    }
}

long QueryRegValue(RegKey hKey, const char* pszValueName, unsigned long* pdwType,
                   unsigned char* pData, unsigned long* pdwSize)
{
    const PosixRegKey* pKey = static_cast<const PosixRegKey*>(hKey);
    if (pKey == nullptr || (pData != nullptr && pdwSize == nullptr))
        return kRegInvalid;
    if (pKey->access != RegAccess::Read)
        return kRegAccessDenied;
    try {
        std::string strBytes;
        if (!ReadWholeFile(ValueFile(pKey->strFolder, pszValueName), &strBytes) ||
            strBytes.size() < kTypeBytes)
            return kRegNotFound;
        uint32_t nType = 0;
        for (size_t i = 0; i < kTypeBytes; ++i)
            nType |= static_cast<uint32_t>(static_cast<unsigned char>(strBytes[i])) << (8 * i);
        const unsigned long nDataSize = static_cast<unsigned long>(strBytes.size() - kTypeBytes);
        if (pdwType != nullptr)
            *pdwType = nType;
        if (pdwSize == nullptr)
            return kRegSuccess;
        const unsigned long nRoom = *pdwSize;
        *pdwSize = nDataSize;
        if (pData == nullptr)
            return kRegSuccess;
        if (nDataSize > nRoom)
            return kRegMoreData;
        std::memcpy(pData, strBytes.data() + kTypeBytes, nDataSize);
        return kRegSuccess;
    } catch (...) {
        return kRegInvalid;
    }
}

void CloseRegKey(RegKey hKey)
{
    delete static_cast<PosixRegKey*>(hKey);
}

} // namespace platform
