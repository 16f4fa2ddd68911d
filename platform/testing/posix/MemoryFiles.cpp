// In-memory files for test and fuzz programs (see MemoryFiles.h). An open of
// a held name gets a new memfd holding a copy of the bytes: a regular file
// for fstat, with a descriptor of its own for read, lseek and fdopen, freed
// at its last close. Everything else goes to the system through the raw
// system calls (open) or the next definition (fopen), so nothing recurses.
#include "platform/testing/MemoryFiles.h"

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <unordered_map>

#include "platform/posix/DescriptorIo.h"

namespace {

// Hashes std::string and std::string_view alike, so that a lookup by a
// C string needs no std::string (and no allocation) of its own.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

struct Store {
    std::mutex                                                             lock;
    std::unordered_map<std::string, std::string, NameHash, std::equal_to<>> files;
    std::string                                                            strDiscardPrefix;
};

// Checked first, so that opens before any file is held (the program's start)
// touch nothing else; neither is ever reset.
std::atomic<bool> g_bFilesHeld(false);
std::atomic<bool> g_bDiscarding(false);
std::atomic<bool> g_bSkipSync(false);

// The process's store, made at first use (opens run before main too).
Store& TheStore()
{
    static Store* s_pStore = new Store;   // never destroyed: opens may come after exit starts
    return *s_pStore;
}

// A descriptor of a new in-memory file with the held bytes of the name, -1
// when the name is not held (errno untouched) or the file cannot be made.
int OpenHeld(const char* pszName, int nFlags)
{
    // Checked first, so that opens before any file is held touch nothing else.
    if (!g_bFilesHeld.load(std::memory_order_acquire) || pszName == nullptr ||
        (nFlags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0)
        return -1;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    auto it = store.files.find(std::string_view(pszName));
    if (it == store.files.end())
        return -1;
    int fd = memfd_create("memfile", (nFlags & O_CLOEXEC) != 0 ? MFD_CLOEXEC : 0);
    if (fd < 0)
        return -1;
    if (!platform::posixio::WriteAll(fd, it->second.data(), it->second.size()) ||
        lseek(fd, 0, SEEK_SET) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether writes to the name go to /dev/null.
bool IsDiscarded(const char* pszName)
{
    if (!g_bDiscarding.load(std::memory_order_acquire) || pszName == nullptr)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    return !store.strDiscardPrefix.empty() &&
           std::strncmp(pszName, store.strDiscardPrefix.c_str(), store.strDiscardPrefix.size()) == 0;
}

// Whether the name is the folder that the discarded prefix names ("debug"
// or "./debug" for "./debug/").
bool IsDiscardedFolder(const char* pszName)
{
    if (!g_bDiscarding.load(std::memory_order_acquire) || pszName == nullptr)
        return false;
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    const std::string strFolder = std::string(pszName) + "/";
    return strFolder == store.strDiscardPrefix || "./" + strFolder == store.strDiscardPrefix;
}

// A write function of fopencookie that takes every byte and keeps none.
ssize_t DiscardBytes(void*, const char*, size_t nSize)
{
    return static_cast<ssize_t>(nSize);
}

// A stream that takes every byte written and keeps none, without a system call.
FILE* DiscardingStream(const char* pszMode)
{
    cookie_io_functions_t functions = {nullptr, DiscardBytes, nullptr, nullptr};
    return fopencookie(nullptr, pszMode, functions);
}

// A new descriptor of /dev/null: a copy of one opened once, since a path
// lookup for every log line costs more than the rest of the line; -1 with
// errno on failure.
int OpenDiscarding(int nFlags)
{
    static const int s_fdNull = static_cast<int>(
        syscall(SYS_openat, AT_FDCWD, "/dev/null", O_RDWR | O_CLOEXEC, 0));
    if (s_fdNull < 0)
        return -1;
    return static_cast<int>(syscall(SYS_fcntl, s_fdNull,
                                    (nFlags & O_CLOEXEC) != 0 ? F_DUPFD_CLOEXEC : F_DUPFD, 0));
}

// open's mode argument, present only with O_CREAT or O_TMPFILE.
mode_t ModeArgument(int nFlags, va_list args)
{
    return (nFlags & (O_CREAT | O_TMPFILE)) != 0 ? static_cast<mode_t>(va_arg(args, unsigned)) : 0;
}

// open through the held names, else the system call.
int OpenThrough(const char* pszName, int nFlags, mode_t mode)
{
    // A discarded name is never held (it is written), and the log opens one
    // for every line: it is looked at first.
    if ((nFlags & (O_WRONLY | O_RDWR)) != 0 && IsDiscarded(pszName))
        return OpenDiscarding(nFlags);
    const int fd = OpenHeld(pszName, nFlags);
    if (fd >= 0)
        return fd;
    return static_cast<int>(syscall(SYS_openat, AT_FDCWD, pszName, nFlags, mode));
}

typedef FILE* (*FopenFunction)(const char*, const char*);

// The next definition of fopen after this program's (the C library's).
FopenFunction NextFopen(const char* pszSymbol)
{
    return reinterpret_cast<FopenFunction>(dlsym(RTLD_NEXT, pszSymbol));
}

// fopen through the held names (read-only modes), else the next definition.
FILE* FopenThrough(const char* pszName, const char* pszMode, const char* pszSymbol)
{
    if (pszMode != nullptr && pszMode[0] == 'r' && std::strchr(pszMode, '+') == nullptr) {
        int fd = OpenHeld(pszName, O_RDONLY);
        if (fd >= 0) {
            FILE* fp = fdopen(fd, pszMode);
            if (fp != nullptr)
                return fp;
            close(fd);
        }
    }
    FopenFunction next = NextFopen(pszSymbol);
    if (next == nullptr) {
        errno = ENOSYS;
        return nullptr;
    }
    const bool bWrites = pszMode != nullptr && (pszMode[0] != 'r' || std::strchr(pszMode, '+') != nullptr);
    if (bWrites && IsDiscarded(pszName))
        return DiscardingStream(pszMode);
    return next(pszName, pszMode);
}

// Whether syncs are skipped.
bool SyncSkipped()
{
    return g_bSkipSync.load(std::memory_order_relaxed);
}

} // namespace

namespace memfiles {

void SetFile(const char* pszName, const void* pData, std::size_t nSize)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    store.files[pszName].assign(static_cast<const char*>(pData), nSize);
    g_bFilesHeld.store(true, std::memory_order_release);
}

void RemoveFile(const char* pszName)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    store.files.erase(pszName);
}

void ClearFiles()
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    store.files.clear();
}

void DiscardWritesBelow(const char* pszPrefix)
{
    Store& store = TheStore();
    std::lock_guard<std::mutex> guard(store.lock);
    store.strDiscardPrefix = pszPrefix != nullptr ? pszPrefix : "";
    g_bDiscarding.store(!store.strDiscardPrefix.empty(), std::memory_order_release);
}

void SkipSync(bool bSkip)
{
    g_bSkipSync.store(bSkip, std::memory_order_relaxed);
}

} // namespace memfiles

extern "C" {

__attribute__((visibility("default"))) int open(const char* pszName, int nFlags, ...)
{
    va_list args;
    va_start(args, nFlags);
    mode_t mode = ModeArgument(nFlags, args);
    va_end(args);
    return OpenThrough(pszName, nFlags, mode);
}

__attribute__((visibility("default"))) int open64(const char* pszName, int nFlags, ...)
{
    va_list args;
    va_start(args, nFlags);
    mode_t mode = ModeArgument(nFlags, args);
    va_end(args);
    return OpenThrough(pszName, nFlags, mode);
}

__attribute__((visibility("default"))) FILE* fopen(const char* pszName, const char* pszMode)
{
    return FopenThrough(pszName, pszMode, "fopen");
}

__attribute__((visibility("default"))) FILE* fopen64(const char* pszName, const char* pszMode)
{
    return FopenThrough(pszName, pszMode, "fopen64");
}

__attribute__((visibility("default"))) int mkdir(const char* pszName, mode_t mode)
{
    if (IsDiscardedFolder(pszName)) {
        errno = EEXIST;
        return -1;
    }
    return static_cast<int>(syscall(SYS_mkdirat, AT_FDCWD, pszName, mode));
}

__attribute__((visibility("default"))) int fsync(int fd)
{
    return SyncSkipped() ? 0 : static_cast<int>(syscall(SYS_fsync, fd));
}

__attribute__((visibility("default"))) int fdatasync(int fd)
{
    return SyncSkipped() ? 0 : static_cast<int>(syscall(SYS_fdatasync, fd));
}

} // extern "C"
