// The C runtime's lack of memory, as its errno tells it (msvcrt.dll's errno on Windows).
#include "platform/PlatformMemory.h"

#include <cerrno>

namespace platform {

void ResetRuntimeError()
{
    errno = 0;
}

bool RuntimeOutOfMemory()
{
    return errno == ENOMEM;
}

} // namespace platform
