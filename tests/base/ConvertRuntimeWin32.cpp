// msvcrt.dll's conversions, looked up by name so that no replacement of the
// compiler's own runtime stands in for them.
#include "tests/base/ConvertRuntime.h"

#include <windows.h>

namespace convertruntime {

namespace {

// The function named pszName of msvcrt.dll, or null.
template <typename Fn>
Fn Lookup(HMODULE hModule, const char* pszName)
{
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(hModule, pszName)));
}

} // namespace

bool Find(Functions* pFns)
{
    HMODULE hModule = LoadLibraryA("msvcrt.dll");
    if (hModule == nullptr)
        return false;
    pFns->pfnAtoi = Lookup<int (*)(const char*)>(hModule, "atoi");
    pFns->pfnAtol = Lookup<long (*)(const char*)>(hModule, "atol");
    pFns->pfnAtoi64 = Lookup<std::int64_t (*)(const char*)>(hModule, "_atoi64");
    pFns->pfnAtof = Lookup<double (*)(const char*)>(hModule, "atof");
    return pFns->pfnAtoi != nullptr && pFns->pfnAtol != nullptr && pFns->pfnAtoi64 != nullptr &&
           pFns->pfnAtof != nullptr;
}

} // namespace convertruntime
