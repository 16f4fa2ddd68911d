// The machine-wide registry hive, stood in for by files below one root folder
// (the build's VEL_REGISTRY_ROOT):
// - a key is a folder, its subkeys are folders inside it, a value is a file
//   "<name>.value" in the key's folder holding the type (4 bytes, little
//   endian) and then the data; the default value is "(default).value";
// - each name is stored lower-cased (ASCII letters outside double-byte
//   characters), so names compare without regard to case as on Windows, and
//   every byte outside [a-z0-9_-] is written as %XX: no name can be "." or
//   "..", hold a "/" or clash with a value file, so no key leaves the root;
// - a value name too long for a file name goes into "+<hash>-<slot>.value",
//   which holds the type, the stored name's length (4 bytes, little endian),
//   the stored name and then the data; a reader compares the name, and names
//   whose hashes meet take the next slot: a free slot is claimed by linking
//   the written value to it, which fails when another writer claimed it
//   first, so two writers never take one slot;
// - a value is written to a temporary "~<16 hex digits>.tmp" (made new, locked
//   while its writer lives) that is then renamed over the old one and the
//   folder synced, so a reader sees the old value or the new one, never half
//   of one; opening a key removes temporaries whose writer is gone (also the
//   earlier "<name>.value.tmp.<pid>.<n>" ones whose process is gone);
// - folders are 0755 and files 0644 whatever the umask (everyone reads, only
//   the owner writes); a key that is not a folder or a value that is not a
//   regular file (a link, a FIFO, a device) is absent, and no link below the
//   root is followed;
// - opening a key asks the file system for the right to read or write it;
// - a failed write gives the status Windows gives for the like: no right
//   (ERROR_ACCESS_DENIED), no room (ERROR_DISK_FULL: no space, no inodes,
//   over a quota), the key's folder removed while the key was open
//   (ERROR_KEY_DELETED).
#include "platform/PlatformRegistry.h"
#include "platform/common/TestSeams.h"
#include "platform/posix/DescriptorIo.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <new>
#include <signal.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

#if !defined(VEL_REGISTRY_ROOT)
#  define VEL_REGISTRY_ROOT "/var/lib/vellogic/registry"
#endif

namespace platform {

namespace {

using posixio::ReadExact;
using posixio::WriteAll;

const char     kValueSuffix[]   = ".value";
const char     kDefaultValue[]  = "(default)";
const char     kLongPrefix      = '+';     // outside the encoded alphabet: no clash
const char     kTempPrefix      = '~';     // likewise
const char     kTempSuffix[]    = ".tmp";
const size_t   kTempHexDigits   = 16;
const size_t   kTypeBytes       = 4;
const size_t   kNameLengthBytes = 4;
const size_t   kMaxFileName     = 255;     // NAME_MAX of the usual file systems
const size_t   kMaxNameChars    = 16383;   // Windows' longest value name, in characters
const int      kLongNameSlots   = 16;      // long names with one hash, at most
const int      kTempAttempts    = 16;
const mode_t   kFolderMode      = 0755;
const mode_t   kFileMode        = 0644;
const unsigned long long kMaxDataSize = 0xFFFFFFFFull;   // a DWORD counts the bytes

std::atomic<unsigned long> g_nTempCounter(0);   // varies temporary names within the process

struct PosixRegKey {
    int         fdFolder;   // the key's folder, opened without following links
    RegAccess   access;
};

// What a value file in a key's folder holds for one stored name.
enum class SlotState { Empty, Other, Match };

// A value opened for reading, positioned at its data.
struct StoredValue {
    int                 fd;
    uint32_t            nType;
    unsigned long long  nDataSize;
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

// Writes the byte at p as itself or as %XX; returns the position behind it.
char* PutByte(char* p, unsigned char ch)
{
    static const char kHex[] = "0123456789ABCDEF";
    if (IsPlainByte(ch)) {
        *p = static_cast<char>(ch);
        return p + 1;
    }
    p[0] = '%';
    p[1] = kHex[ch >> 4];
    p[2] = kHex[ch & 0x0F];
    return p + 3;
}

// Appends the stored form of nLen bytes of a name. Names may run to
// thousands of bytes, so the bytes go straight into the string's buffer.
void AppendEncoded(std::string& out, const char* pName, size_t nLen)
{
    const size_t nStart = out.size();
    out.resize(nStart + nLen * 3);   // the most that nLen bytes can take
    char* const pBegin = &out[0] + nStart;
    char* p = pBegin;
    for (size_t i = 0; i < nLen; ++i) {
        unsigned char ch = static_cast<unsigned char>(pName[i]);
        if (IsLeadByte(ch) && i + 1 < nLen) {
            // Both bytes of a double-byte character stay as they are.
            p = PutByte(p, ch);
            p = PutByte(p, static_cast<unsigned char>(pName[++i]));
            continue;
        }
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<unsigned char>(ch - 'A' + 'a');
        p = PutByte(p, ch);
    }
    out.resize(nStart + static_cast<size_t>(p - pBegin));
}

// The stored forms of a key path's components ("a\b\c", a trailing "\"
// allowed); false for an empty component or a leading "\".
bool KeyComponents(const char* pszSubKey, std::vector<std::string>* pComponents)
{
    std::vector<std::string> components;
    const char* p = pszSubKey;
    while (*p != '\0') {
        const char* pEnd = std::strchr(p, '\\');
        size_t nLen = pEnd != nullptr ? static_cast<size_t>(pEnd - p) : std::strlen(p);
        if (nLen == 0)
            return false;
        components.emplace_back();
        AppendEncoded(components.back(), p, nLen);
        if (pEnd == nullptr)
            break;
        p = pEnd + 1;
    }
    *pComponents = components;
    return true;
}

// The stored form of a value's name; the default value's for null or "".
std::string EncodedValueName(const char* pszValueName)
{
    std::string strName;
    if (pszValueName == nullptr || pszValueName[0] == '\0')
        strName = kDefaultValue;
    else
        AppendEncoded(strName, pszValueName, std::strlen(pszValueName));
    return strName;
}

// Whether a value name has more characters than Windows takes (a double-byte
// character of the code page counts once, as Windows counts it).
bool IsOverlongName(const char* pszValueName)
{
    size_t nChars = 0;
    for (const char* p = pszValueName; p != nullptr && *p != '\0'; ++p) {
        if (IsLeadByte(static_cast<unsigned char>(*p)) && p[1] != '\0')
            ++p;
        if (++nChars > kMaxNameChars)
            return true;
    }
    return false;
}

// Whether a stored name is too long to be a file name of its own.
bool IsLongName(const std::string& strName)
{
    return strName.size() + sizeof(kValueSuffix) - 1 > kMaxFileName;
}

// The 64-bit FNV-1a hash of the bytes.
uint64_t HashName(const std::string& strName)
{
    uint64_t h = 14695981039346656037ull;
    for (unsigned char ch : strName) {
        h ^= ch;
        h *= 1099511628211ull;
    }
    return h;
}

// The file of a long name in one of its slots.
std::string LongValueFile(const std::string& strName, int nSlot)
{
    char szFile[64];
    std::snprintf(szFile, sizeof(szFile), "%c%016llx-%d%s", kLongPrefix,
                  static_cast<unsigned long long>(HashName(strName)), nSlot, kValueSuffix);
    return szFile;
}

// Bits that differ from call to call and from process to process.
uint64_t TempBits()
{
    uint64_t x = static_cast<uint64_t>(getpid()) << 32;
    x ^= static_cast<uint64_t>(++g_nTempCounter);
    struct timespec ts;
    if (clock_gettime(CLOCK_REALTIME, &ts) == 0)
        x ^= static_cast<uint64_t>(ts.tv_nsec) * 0x9E3779B97F4A7C15ull +
             static_cast<uint64_t>(ts.tv_sec);
    // splitmix64's finaliser spreads every input bit over the result.
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

// A fresh temporary file name: "~", 16 hex digits, ".tmp".
std::string TempName()
{
    char szName[32];
    std::snprintf(szName, sizeof(szName), "%c%016llx%s", kTempPrefix,
                  static_cast<unsigned long long>(TempBits()), kTempSuffix);
    return szName;
}

// Whether a file name is one that TempName makes.
bool IsTempName(const char* pszName)
{
    const size_t nSuffix = sizeof(kTempSuffix) - 1;
    if (pszName[0] != kTempPrefix || std::strlen(pszName) != 1 + kTempHexDigits + nSuffix)
        return false;
    for (size_t i = 1; i <= kTempHexDigits; ++i) {
        char ch = pszName[i];
        if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f')))
            return false;
    }
    return std::strcmp(pszName + 1 + kTempHexDigits, kTempSuffix) == 0;
}

// Whether a file name is a temporary of the earlier writer
// ("<name>.value.tmp.<pid>.<n>", unlocked), with that writer's process id.
bool IsEarlierTempName(const char* pszName, long* pnPid)
{
    const char kMark[] = ".value.tmp.";
    const char* pMark = std::strstr(pszName, kMark);
    if (pMark == nullptr)
        return false;
    const char* p = pMark + sizeof(kMark) - 1;
    long nPid = 0;
    const char* pDigits = p;
    while (*p >= '0' && *p <= '9' && p - pDigits < 10)
        nPid = nPid * 10 + (*p++ - '0');
    if (p == pDigits || *p != '.' || nPid <= 0)
        return false;
    const char* pCount = ++p;
    while (*p >= '0' && *p <= '9')
        ++p;
    if (p == pCount || *p != '\0')
        return false;
    *pnPid = nPid;
    return true;
}

// Makes a folder and every folder above it, each new one with kFolderMode;
// true when it exists afterwards. Links above the root are the system's own
// and are followed.
bool MakeFolders(const std::string& strFolder)
{
    for (size_t nPos = 1; nPos <= strFolder.size(); ++nPos) {
        if (nPos < strFolder.size() && strFolder[nPos] != '/')
            continue;
        std::string strPrefix = strFolder.substr(0, nPos);
        if (mkdir(strPrefix.c_str(), kFolderMode) == 0) {
            if (chmod(strPrefix.c_str(), kFolderMode) != 0)
                return false;
        } else if (errno != EEXIST) {
            return false;
        }
    }
    return true;
}

// The root folder opened, made first when bCreate; -1 on failure.
int OpenRootFolder(bool bCreate)
{
    const std::string& strRoot = Root();
    if (bCreate && !MakeFolders(strRoot))
        return -1;
    return open(strRoot.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// A folder inside another opened without following a link, made first with
// kFolderMode when missing and bCreate; -1 when it is not a folder.
int OpenChildFolder(int fdParent, const std::string& strName, bool bCreate)
{
    const int nFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    int fd = openat(fdParent, strName.c_str(), nFlags);
    if (fd >= 0 || !bCreate || errno != ENOENT)
        return fd;
    bool bMade = mkdirat(fdParent, strName.c_str(), kFolderMode) == 0;
    if (!bMade && errno != EEXIST)
        return -1;
    fd = openat(fdParent, strName.c_str(), nFlags);
    if (fd >= 0 && bMade && fchmod(fd, kFolderMode) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// The key's folder opened (made on the way when bCreate); -1 when a
// component is malformed or not a folder.
int OpenKeyFolder(const char* pszSubKey, bool bCreate)
{
    std::vector<std::string> components;
    if (!KeyComponents(pszSubKey, &components))
        return -1;
    int fd = OpenRootFolder(bCreate);
    for (size_t i = 0; i < components.size() && fd >= 0; ++i) {
        int fdChild = OpenChildFolder(fd, components[i], bCreate);
        close(fd);
        fd = fdChild;
    }
    return fd;
}

// Whether the caller may read (or write) the key's folder.
bool HasAccess(int fdFolder, RegAccess access)
{
    int nMode = access == RegAccess::Write ? (W_OK | X_OK) : (R_OK | X_OK);
    return faccessat(fdFolder, ".", nMode, 0) == 0;
}

using posixio::LockIfStillNamed;
using posixio::StillNamed;

// Whether the temporary's writer is gone: a locked temporary of ours whose
// lock can be taken, or an earlier writer's whose process no longer exists.
bool IsAbandoned(int fdFolder, const char* pszName, int fd)
{
    long nPid = 0;
    if (IsTempName(pszName))
        return LockIfStillNamed(fdFolder, pszName, fd);
    return IsEarlierTempName(pszName, &nPid) && kill(static_cast<pid_t>(nPid), 0) != 0 &&
           errno == ESRCH && StillNamed(fdFolder, pszName, fd);
}

// Removes the temporaries of writers that are gone: a live writer holds the
// lock of its temporary until it has renamed it (the earlier writer's
// temporaries carry its process id instead). Without the right to write the
// folder nothing is removed.
void RemoveDeadTemporaries(int fdFolder)
{
    int fdList = openat(fdFolder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fdList < 0)
        return;
    DIR* pDir = fdopendir(fdList);
    if (pDir == nullptr) {
        close(fdList);
        return;
    }
    while (const struct dirent* pEntry = readdir(pDir)) {
        long nPid = 0;
        if (!IsTempName(pEntry->d_name) && !IsEarlierTempName(pEntry->d_name, &nPid))
            continue;
        int fd = openat(fdFolder, pEntry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        if (IsAbandoned(fdFolder, pEntry->d_name, fd))
            unlinkat(fdFolder, pEntry->d_name, 0);
        close(fd);
    }
    closedir(pDir);
}

// A new key object for an open folder (which it then owns); null without
// memory, the folder closed.
RegKey NewKey(int fdFolder, RegAccess access)
{
    RegKey hKey = new (std::nothrow) PosixRegKey{fdFolder, access};
    if (hKey == nullptr)
        close(fdFolder);
    return hKey;
}

// The little-endian 32-bit number of four bytes.
uint32_t ReadLittleEndian(const unsigned char* p)
{
    uint32_t n = 0;
    for (size_t i = 0; i < 4; ++i)
        n |= static_cast<uint32_t>(p[i]) << (8 * i);
    return n;
}

// Appends a 32-bit number as four little-endian bytes.
void AppendLittleEndian(std::string& out, uint32_t n)
{
    for (size_t i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xFFu);
}

// Opens a value file and reads its head: Match with *pValue positioned at
// the data when it holds the value (for a long file: the name compared),
// Empty when there is no such file, Other when the file holds another name
// or is no value at all (not a regular file, too short, unreadable). Reads
// no byte of the data.
SlotState OpenValueFile(int fdFolder, const std::string& strFile, const std::string* pstrLongName,
                        StoredValue* pValue)
{
    // Room for a long file's stored name, taken before the file is open so
    // that running out of memory leaves no descriptor behind.
    std::string strStored(pstrLongName != nullptr ? pstrLongName->size() : 0, '\0');
    int fd = openat(fdFolder, strFile.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? SlotState::Empty : SlotState::Other;
    struct stat st;
    unsigned char head[kTypeBytes + kNameLengthBytes];
    const size_t nHead = pstrLongName != nullptr ? sizeof(head) : kTypeBytes;
    bool bMatch = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0 &&
                  static_cast<unsigned long long>(st.st_size) >= nHead && ReadExact(fd, head, nHead);
    unsigned long long nHeadSize = nHead;
    if (bMatch && pstrLongName != nullptr) {
        // Only a name of the same length is read, so the read is bounded by it.
        const std::string& strName = *pstrLongName;
        bMatch = ReadLittleEndian(head + kTypeBytes) == strName.size() &&
                 static_cast<unsigned long long>(st.st_size) >= nHead + strName.size();
        if (bMatch)
            bMatch = ReadExact(fd, &strStored[0], strStored.size()) && strStored == strName;
        nHeadSize += strName.size();
    }
    const unsigned long long nDataSize =
        bMatch ? static_cast<unsigned long long>(st.st_size) - nHeadSize : 0;
    if (!bMatch || nDataSize > kMaxDataSize) {
        close(fd);
        return SlotState::Other;
    }
    pValue->fd        = fd;
    pValue->nType     = ReadLittleEndian(head);
    pValue->nDataSize = nDataSize;
    return SlotState::Match;
}

// Opens a stored value for reading; false when there is none.
bool OpenStoredValue(int fdFolder, const std::string& strName, StoredValue* pValue)
{
    if (!IsLongName(strName))
        return OpenValueFile(fdFolder, strName + kValueSuffix, nullptr, pValue) == SlotState::Match;
    for (int nSlot = 0; nSlot < kLongNameSlots; ++nSlot) {
        SlotState state = OpenValueFile(fdFolder, LongValueFile(strName, nSlot), &strName, pValue);
        if (state == SlotState::Match)
            return true;
        if (state == SlotState::Empty)
            return false;
    }
    return false;
}

// The status of a failed file call, as Windows gives it for the like: no
// right, no room (no space, no inodes, over a quota or a size limit), the
// key's folder gone (removed while the key was open).
long FailureStatus(int nError)
{
    switch (nError) {
    case EACCES:
    case EPERM:
    case EROFS:
        return kRegAccessDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return kRegDiskFull;
    case ENOENT:
        return kRegKeyDeleted;
    default:
        return kRegInvalid;
    }
}

// Makes a new temporary in the folder, kFileMode, locked while it is open;
// its descriptor, or -1 with errno set.
int CreateTemporary(int fdFolder, std::string* pstrName)
{
    for (int nTry = 0; nTry < kTempAttempts; ++nTry) {
        std::string strName = TempName();
        int fd = openat(fdFolder, strName.c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return -1;
        }
        if (fchmod(fd, kFileMode) != 0) {
            int nError = errno;
            unlinkat(fdFolder, strName.c_str(), 0);
            close(fd);
            errno = nError;
            return -1;
        }
        const bool bLocked = flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (!bLocked && errno != EWOULDBLOCK) {
            int nError = errno;
            unlinkat(fdFolder, strName.c_str(), 0);
            close(fd);
            errno = nError;
            return -1;
        }
        // A reader that cleaned up before the lock was taken holds it or has
        // removed the name (and removes it itself): try another one.
        if (!bLocked || !StillNamed(fdFolder, strName.c_str(), fd)) {
            close(fd);
            continue;
        }
        pstrName->swap(strName);   // allocates nothing once the file exists
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Moves a written temporary to a long name's slot: over the slot that holds
// the name, or into the first free one. A free slot is taken with a link,
// which fails when another writer took it first; the slot is then looked at
// again. Names are never removed from slots, so a slot that holds the name
// keeps holding it. A status code; the temporary is gone on success.
long ClaimSlot(int fdFolder, const std::string& strName, const std::string& strTemp)
{
    int nTakenBeforeUs = 0;
    for (int nSlot = 0; nSlot < kLongNameSlots; ++nSlot) {
        const std::string strFile = LongValueFile(strName, nSlot);
        StoredValue value;
        const SlotState state = OpenValueFile(fdFolder, strFile, &strName, &value);
        if (state == SlotState::Other)
            continue;
        if (state == SlotState::Match) {
            close(value.fd);
            if (renameat(fdFolder, strTemp.c_str(), fdFolder, strFile.c_str()) != 0)
                return FailureStatus(errno);
            return kRegSuccess;
        }
        if (linkat(fdFolder, strTemp.c_str(), fdFolder, strFile.c_str(), 0) == 0) {
            unlinkat(fdFolder, strTemp.c_str(), 0);
            return kRegSuccess;
        }
        if (errno != EEXIST || ++nTakenBeforeUs > kLongNameSlots)
            return FailureStatus(errno);
        --nSlot;   // taken by another writer meanwhile: look at it again
    }
    return kRegInvalid;   // every slot holds another name
}

// Writes the head and the data to a temporary and moves it to the value's
// file (for a long name: its slot), then syncs the folder. A status code.
long StoreValue(int fdFolder, const std::string& strName, const std::string& strHead,
                const unsigned char* pData, unsigned long dwSize)
{
    std::string strTemp;
    int fd = CreateTemporary(fdFolder, &strTemp);
    if (fd < 0)
        return FailureStatus(errno);
    long nStatus = kRegSuccess;
    try {
        if (!WriteAll(fd, strHead.data(), strHead.size()) || !WriteAll(fd, pData, dwSize) ||
            fsync(fd) != 0)
            nStatus = FailureStatus(errno);
        else if (IsLongName(strName))
            nStatus = ClaimSlot(fdFolder, strName, strTemp);
        else if (renameat(fdFolder, strTemp.c_str(), fdFolder,
                          (strName + kValueSuffix).c_str()) != 0)
            nStatus = FailureStatus(errno);
    } catch (...) {
        nStatus = kRegInvalid;   // out of memory for a file name: the temporary goes
    }
    if (nStatus != kRegSuccess)
        unlinkat(fdFolder, strTemp.c_str(), 0);
    // Closed only now: the lock shows the temporary's writer alive until it
    // has its final name.
    close(fd);
    if (nStatus != kRegSuccess)
        return nStatus;
    // The new name itself reaches the disk (a file system that cannot sync a
    // folder has made it durable already).
    fsync(fdFolder);
    return kRegSuccess;
}

} // namespace

bool CreateRegKey(const char* pszSubKey, RegKey* phKey)
{
    if (pszSubKey == nullptr || phKey == nullptr)
        return false;
    try {
        int fd = OpenKeyFolder(pszSubKey, true);
        if (fd < 0)
            return false;
        if (!HasAccess(fd, RegAccess::Write)) {
            close(fd);
            return false;
        }
        RemoveDeadTemporaries(fd);
        RegKey hKey = NewKey(fd, RegAccess::Write);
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
        int fd = OpenKeyFolder(pszSubKey, false);
        if (fd < 0)
            return false;
        if (!HasAccess(fd, access)) {
            close(fd);
            return false;
        }
        RemoveDeadTemporaries(fd);
        RegKey hKey = NewKey(fd, access);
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
    if (IsOverlongName(pszValueName))
        return kRegInvalid;
    try {
        const std::string strName = EncodedValueName(pszValueName);
        std::string strHead;
        AppendLittleEndian(strHead, static_cast<uint32_t>(dwType));
        if (IsLongName(strName)) {
            AppendLittleEndian(strHead, static_cast<uint32_t>(strName.size()));
            strHead += strName;
        }
        return StoreValue(pKey->fdFolder, strName, strHead, pData, dwSize);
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
    if (IsOverlongName(pszValueName))
        return kRegNotFound;   // never stored
    try {
        StoredValue value;
        if (!OpenStoredValue(pKey->fdFolder, EncodedValueName(pszValueName), &value))
            return kRegNotFound;
        long nStatus = kRegSuccess;
        const unsigned long nDataSize = static_cast<unsigned long>(value.nDataSize);
        if (pdwType != nullptr)
            *pdwType = value.nType;
        if (pdwSize != nullptr) {
            const unsigned long nRoom = *pdwSize;
            *pdwSize = nDataSize;
            if (pData != nullptr && nDataSize > nRoom)
                nStatus = kRegMoreData;
            else if (pData != nullptr && !ReadExact(value.fd, pData, nDataSize))
                nStatus = kRegNotFound;   // the file shrank under the reader: no whole value
        }
        close(value.fd);
        return nStatus;
    } catch (...) {
        return kRegInvalid;
    }
}

void CloseRegKey(RegKey hKey)
{
    PosixRegKey* pKey = static_cast<PosixRegKey*>(hKey);
    if (pKey == nullptr)
        return;
    close(pKey->fdFolder);
    delete pKey;
}

} // namespace platform
