// The C runtime's own conversions where it is the one the library must match
// (msvcrt.dll on Windows); elsewhere there is none to compare with.
#pragma once

#include <cstdint>

namespace convertruntime {

struct Functions {
    int (*pfnAtoi)(const char*);
    long (*pfnAtol)(const char*);
    std::int64_t (*pfnAtoi64)(const char*);
    double (*pfnAtof)(const char*);
};

// Fills *pFns with the runtime's functions; false when there is no such runtime.
bool Find(Functions* pFns);

} // namespace convertruntime
