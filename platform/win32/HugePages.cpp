// Huge pages for large heap blocks: Windows gives large pages only to a
// process that holds the right to lock memory, and never to heap blocks, so
// the hint does nothing here.
#include "platform/PlatformMemory.h"

namespace platform {

void AdviseHugePages(void* p, std::size_t nSize)
{
    (void)p;
    (void)nSize;
}

} // namespace platform
