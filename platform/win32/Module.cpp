// Loaded modules on Windows: GetModuleHandleA, GetProcAddress and the Toolhelp
// module snapshot, whose functions are looked up in KERNEL32 at run time.
#include "platform/PlatformModule.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/common/OwnModules.h"

namespace platform {

namespace {

using PfnCreateSnapshot = HANDLE (WINAPI*)(DWORD dwFlags, DWORD dwProcessId);
using PfnModuleWalk     = BOOL (WINAPI*)(HANDLE hSnapshot, MODULEENTRY32* pEntry);

// The snapshot functions, cached once found; a null result is tried again.
PfnCreateSnapshot g_pfnCreateSnapshot = nullptr;
// Both walk functions have the same signature, so one pointer type serves the first step and the
// following ones.
PfnModuleWalk     g_pfnModule32First  = nullptr;
PfnModuleWalk     g_pfnModule32Next   = nullptr;

// A KERNEL32 function by name, or null.
FARPROC Kernel32Function(const char* pszName)
{
    // GetModuleHandleA adds no reference to the module, so there is nothing to free afterwards.
    HMODULE hKernel = GetModuleHandleA("KERNEL32");
    return hKernel != nullptr ? GetProcAddress(hKernel, pszName) : nullptr;
}

// Fills the cache of the snapshot functions where it is still empty.
void LookUpSnapshotFunctions()
{
    // Each pointer is tested on its own, so a later call looks up only what is still missing.
    if (g_pfnCreateSnapshot == nullptr)
        g_pfnCreateSnapshot = reinterpret_cast<PfnCreateSnapshot>(
            reinterpret_cast<void (*)()>(Kernel32Function("CreateToolhelp32Snapshot")));
    if (g_pfnModule32First == nullptr)
        g_pfnModule32First = reinterpret_cast<PfnModuleWalk>(
            reinterpret_cast<void (*)()>(Kernel32Function("Module32First")));
    if (g_pfnModule32Next == nullptr)
        g_pfnModule32Next = reinterpret_cast<PfnModuleWalk>(
            reinterpret_cast<void (*)()>(Kernel32Function("Module32Next")));
}

} // namespace

ModuleHandle FindLoadedModule(const char* pszName)
{
    if (pszName == nullptr)
        return nullptr;
    ModuleHandle hOwn = nullptr;
    // Own modules are asked first, so one of them hides a Windows module of the same name.
    if (detail::OwnModulesActive() && detail::OwnModuleNamed(pszName, &hOwn))
        return hOwn;
    return reinterpret_cast<ModuleHandle>(GetModuleHandleA(pszName));
}

ProcAddress FindProcAddress(ModuleHandle hModule, const char* pszName)
{
    if (hModule == nullptr || pszName == nullptr)
        return nullptr;
    // An own module's handle never reaches GetProcAddress, and a name its exports lack is not
    // looked for elsewhere.
    if (detail::IsOwnModule(hModule))
        return detail::FindOwnExport(hModule, pszName);
    return reinterpret_cast<ProcAddress>(
        GetProcAddress(reinterpret_cast<HMODULE>(hModule), pszName));
}

// Walks the modules of the current process until one's address range holds uAddress, then gives
// its file name and base. On a failure before a match the name is empty and *puBase keeps its old
// value.
bool ModuleFromAddress(uintptr_t uAddress, char* pszName, size_t nNameSize, uintptr_t* puBase)
{
    if (pszName == nullptr || nNameSize == 0)
        return false;
    pszName[0] = '\0';
    LookUpSnapshotFunctions();
    if (g_pfnCreateSnapshot == nullptr || g_pfnModule32First == nullptr ||
        g_pfnModule32Next == nullptr)
        return false;
    // Process id 0 stands for the calling process.
    HANDLE hSnapshot = g_pfnCreateSnapshot(TH32CS_SNAPMODULE, 0);
    if (hSnapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32 entry;
    // Module32First fails unless dwSize holds the size of the structure beforehand.
    entry.dwSize = sizeof(entry);
    bool bFound = false;
    for (BOOL bMore = g_pfnModule32First(hSnapshot, &entry); bMore;
         bMore = g_pfnModule32Next(hSnapshot, &entry)) {
        uintptr_t uBase = reinterpret_cast<uintptr_t>(entry.modBaseAddr);
        // One unsigned comparison checks both ends of the range. With base 0x10000000 and size
        // 0x5000, address 0x10004FFF gives 0x4FFF and matches, 0x10005000 gives 0x5000 and does
        // not, and 0x0FFFFFFF wraps to a huge value and does not.
        if (uAddress - uBase < entry.modBaseSize) {
            // lstrcpynA counts the terminator in its limit, so a buffer of 8 bytes takes 7
            // characters of the name. The cap at MAX_PATH also keeps a large size_t within int.
            lstrcpynA(pszName, entry.szModule,
                      static_cast<int>(nNameSize < MAX_PATH ? nNameSize : MAX_PATH));
            if (puBase != nullptr)
                *puBase = uBase;
            bFound = true;
            break;
        }
    }
    CloseHandle(hSnapshot);
    // A one-byte buffer holds only the terminator, so the result is false even after a match.
    return bFound && pszName[0] != '\0';
}

bool IsCodeAddress(const void* pAddress)
{
    return IsBadCodePtr(reinterpret_cast<FARPROC>(const_cast<void*>(pAddress))) == 0;
}

} // namespace platform
