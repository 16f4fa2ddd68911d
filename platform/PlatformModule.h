// Loaded modules: lookup by name, exported functions by name, and the module
// that holds an address.
#pragma once

#include <cstddef>
#include <cstdint>

// Marks a definition as seen only inside the module that holds it: what PE
// modules do by default, an ELF visibility attribute elsewhere.
#if defined(_WIN32)
#  define PLATFORM_MODULE_LOCAL
#else
#  define PLATFORM_MODULE_LOCAL __attribute__((visibility("hidden")))
#endif

namespace platform {

using ModuleHandle = void*;
using ProcAddress  = void (*)();   // cast to the function's own type before a call

// An already loaded module (GetModuleHandleA; nothing is loaded); null when
// no module of that name is loaded.
ModuleHandle FindLoadedModule(const char* pszName);
// A function of a module by name (GetProcAddress); null when it is missing.
ProcAddress  FindProcAddress(ModuleHandle hModule, const char* pszName);
// The module whose image holds uAddress: its file name without directory
// (at most nNameSize - 1 bytes and a terminator) and its base address. False,
// with pszName empty, when no module holds it.
bool         ModuleFromAddress(uintptr_t uAddress, char* pszName, size_t nNameSize,
                               uintptr_t* puBase);
// Whether pAddress may be executed from, as far as one can tell without
// executing it (IsBadCodePtr's negation: the byte there can be read).
bool         IsCodeAddress(const void* pAddress);

} // namespace platform
