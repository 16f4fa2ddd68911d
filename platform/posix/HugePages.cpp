// Huge pages for large heap blocks: transparent huge pages asked for with
// madvise on the block's whole 2 MB pages.
#include "platform/PlatformMemory.h"

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

const std::uintptr_t kHugePage = std::uintptr_t(2) << 20;

} // namespace

void AdviseHugePages(void* p, std::size_t nSize)
{
#ifdef MADV_HUGEPAGE
    if (p == nullptr || nSize < kHugeBlockBytes)
        return;
    const std::uintptr_t nStart = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t nFirst = (nStart + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t nLast = (nStart + nSize) & ~(kHugePage - 1);
    if (nLast <= nFirst)
        return;
    // A hint whose failure changes nothing: the caller's errno stays.
    const int nErrno = errno;
    madvise(reinterpret_cast<void*>(nFirst), nLast - nFirst, MADV_HUGEPAGE);
    errno = nErrno;
#else
    (void)p;
    (void)nSize;
#endif
}

} // namespace platform
