// Multibyte text off Windows: the GBK code page, compared byte by byte, and
// readability tests that ask the kernel instead of touching the memory.
#include "platform/PlatformText.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace platform {

namespace {

const size_t kProbeChunk = 4096;   // bytes asked of the kernel at a time

// Whether the kernel can copy nBytes at p into our own scratch memory: 1 yes,
// 0 no, -1 when the call is not available (an older kernel, a sandbox).
int ReadableByProcessRead(const void* p, size_t nBytes)
{
    char scratch[kProbeChunk];
    const char* pch = static_cast<const char*>(p);
    pid_t pid = getpid();
    for (size_t nDone = 0; nDone < nBytes;) {
        size_t nChunk = nBytes - nDone < kProbeChunk ? nBytes - nDone : kProbeChunk;
        struct iovec local = { scratch, nChunk };
        struct iovec remote = { const_cast<char*>(pch + nDone), nChunk };
        long n = syscall(SYS_process_vm_readv, pid, &local, 1UL, &remote, 1UL, 0UL);
        if (n < 0)
            return errno == ENOSYS || errno == EPERM ? -1 : 0;
        if (n == 0)
            return 0;
        nDone += static_cast<size_t>(n);
    }
    return 1;
}

// Whether the kernel can write nBytes at p into a pipe (it fails with EFAULT
// where the memory cannot be read); the pipe is drained after each chunk.
bool ReadableByPipeWrite(const void* p, size_t nBytes)
{
    int fds[2];
    if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    char scratch[kProbeChunk];
    const char* pch = static_cast<const char*>(p);
    bool bReadable = true;
    for (size_t nDone = 0; bReadable && nDone < nBytes;) {
        size_t nChunk = nBytes - nDone < kProbeChunk ? nBytes - nDone : kProbeChunk;
        long n = syscall(SYS_write, fds[1], pch + nDone, nChunk);
        if (n <= 0) {
            bReadable = false;
            break;
        }
        nDone += static_cast<size_t>(n);
        while (read(fds[0], scratch, sizeof(scratch)) > 0) {
        }
    }
    close(fds[0]);
    close(fds[1]);
    return bReadable;
}

} // namespace

int MbsCompare(const char* a, const char* b)
{
    // strcmp compares as unsigned char: the byte order of GBK text.
    int n = std::strcmp(a, b);
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

bool IsLeadByte(unsigned char ch)
{
    return ch >= 0x81 && ch <= 0xFE;
}

int TextLength(const char* psz)
{
    return psz == nullptr ? 0 : static_cast<int>(std::strlen(psz));
}

// Returns the length of the zero-terminated run of T at p, testing each page
// for readability before scanning it; 0 when any page before the end is unreadable.
// The text may be a misread pointer into some other object, so the scan is
// deliberately not checked by AddressSanitizer: it stays within readable pages.
template <typename T>
__attribute__((no_sanitize_address)) int GuardedLength(const T* p)
{
    if (p == nullptr)
        return 0;
    const uintptr_t kPage = 4096;
    // Bytes, not elements: a misread pointer need not be aligned for T.
    const unsigned char* q = reinterpret_cast<const unsigned char*>(p);
    long long nLen = 0;
    for (;;) {
        if (!IsReadableMemory(q, sizeof(T)))
            return 0;
        // The element just tested may straddle two pages: scan up to the end
        // of the page its last byte lies in, so every pass makes progress.
        uintptr_t nLast = reinterpret_cast<uintptr_t>(q) + sizeof(T) - 1;
        uintptr_t nPageEnd = (nLast / kPage + 1) * kPage;
        while (reinterpret_cast<uintptr_t>(q) + sizeof(T) <= nPageEnd) {
            bool bZero = true;
            for (size_t i = 0; i < sizeof(T); ++i)
                bZero = bZero && q[i] == 0;
            if (bZero)
                return nLen > INT_MAX ? INT_MAX : static_cast<int>(nLen);
            q += sizeof(T);
            ++nLen;
        }
    }
}

int GuardedTextLength(const char* psz)
{
    return GuardedLength(psz);
}

int GuardedWideLength(const wchar_t* pwsz)
{
    return GuardedLength(pwsz);
}

bool IsReadableString(const char* psz, int /*nLength*/)
{
    // Without a fault-catching probe, every non-null text counts as readable.
    return psz != nullptr;
}

bool IsReadableMemory(const void* p, size_t nBytes)
{
    if (p == nullptr)
        return false;
    if (nBytes == 0)
        return true;
    int nResult = ReadableByProcessRead(p, nBytes);
    if (nResult >= 0)
        return nResult == 1;
    return ReadableByPipeWrite(p, nBytes);
}

int StrICompare(const char* a, const char* b)
{
    const unsigned char* pa = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* pb = reinterpret_cast<const unsigned char*>(b);
    for (;; ++pa, ++pb) {
        int ca = (*pa >= 'A' && *pa <= 'Z') ? *pa + ('a' - 'A') : *pa;
        int cb = (*pb >= 'A' && *pb <= 'Z') ? *pb + ('a' - 'A') : *pb;
        if (ca != cb || ca == 0)
            return ca - cb;
    }
}

} // namespace platform
