// The count of allocation failures and the line that reports a cut load.
#include "base/VelMemory.h"

#include "base/VelLog.h"
#include "platform/PlatformAtomic.h"

namespace {

// Changed interlocked: strings allocate on any thread of the host.
volatile int g_nAllocFailures = 0;

} // namespace

void VelNoteAllocFailure()
{
    platform::AtomicIncrement(&g_nAllocFailures);
}

int VelAllocFailureCount()
{
    return platform::AtomicLoad(&g_nAllocFailures);
}

void VelLogIfCutShort(const char* pszFile, int nCountBefore)
{
    if (VelAllocFailureCount() != nCountBefore)
        LogMsg("out of memory: %s read in part", pszFile);
}
