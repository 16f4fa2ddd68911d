// Whether the C runtime failed for lack of memory (its errno ENOMEM), for
// failures it reports no other way, such as a file that cannot be opened.
#pragma once

#include <cstddef>

namespace platform {

void        ResetRuntimeError();     // forgets an earlier failure of the runtime
bool        RuntimeOutOfMemory();    // a runtime call since the reset lacked memory

// Asks that the nSize bytes at p, a heap block not yet written, take huge
// pages where the system offers them (the whole 2 MB pages inside it), so
// that its first writes fault once per 2 MB instead of once per 4 KB. Only
// blocks of at least kHugeBlockBytes; a hint: nothing else changes, errno
// included, and where there are no huge pages it does nothing.
const std::size_t kHugeBlockBytes = std::size_t(4) << 20;
void        AdviseHugePages(void* p, std::size_t nSize);

} // namespace platform
