// Whether the C runtime failed for lack of memory (its errno ENOMEM), for
// failures it reports no other way, such as a file that cannot be opened.
#pragma once

namespace platform {

void        ResetRuntimeError();     // forgets an earlier failure of the runtime
bool        RuntimeOutOfMemory();    // a runtime call since the reset lacked memory

} // namespace platform
