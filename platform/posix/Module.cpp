// Loaded modules on POSIX systems: the dynamic linker's list of loaded objects
// for names and bases; the only module found by name is our own "USER32".
#include "platform/PlatformModule.h"

#include <cstring>
#include <link.h>
#include <unistd.h>

#include "platform/PlatformText.h"
#include "platform/common/OwnModules.h"

namespace platform {

namespace {

struct AddressQuery {
    uintptr_t   uAddress;
    const char* pszPath;   // set when found; "" for the main program
    uintptr_t   uBase;     // lowest loaded address of the object
    bool        bFound;
};

// dl_iterate_phdr callback: 1 (stop) when one of the object's loaded segments
// holds the address.
int FindObjectHolding(struct dl_phdr_info* pInfo, size_t, void* pData)
{
    AddressQuery* pQuery = static_cast<AddressQuery*>(pData);
    bool bHolds = false;
    uintptr_t uLowest = UINTPTR_MAX;
    for (int i = 0; i < pInfo->dlpi_phnum; ++i) {
        const ElfW(Phdr)& phdr = pInfo->dlpi_phdr[i];
        if (phdr.p_type != PT_LOAD)
            continue;
        uintptr_t uStart = pInfo->dlpi_addr + phdr.p_vaddr;
        if (uStart < uLowest)
            uLowest = uStart;
        if (pQuery->uAddress - uStart < phdr.p_memsz)
            bHolds = true;
    }
    if (!bHolds)
        return 0;
    pQuery->pszPath = pInfo->dlpi_name != nullptr ? pInfo->dlpi_name : "";
    pQuery->uBase = uLowest;
    pQuery->bFound = true;
    return 1;
}

// The file name part of a path.
const char* FileNamePart(const char* pszPath)
{
    const char* pszSlash = std::strrchr(pszPath, '/');
    return pszSlash != nullptr ? pszSlash + 1 : pszPath;
}

// Copies at most nSize - 1 bytes of pszText and a terminator.
void CopyBounded(char* pszOut, size_t nSize, const char* pszText)
{
    size_t nLength = std::strlen(pszText);
    if (nLength > nSize - 1)
        nLength = nSize - 1;
    std::memcpy(pszOut, pszText, nLength);
    pszOut[nLength] = '\0';
}

} // namespace

ModuleHandle FindLoadedModule(const char* pszName)
{
    return pszName != nullptr ? detail::FindOwnModule(pszName) : nullptr;
}

ProcAddress FindProcAddress(ModuleHandle hModule, const char* pszName)
{
    if (hModule == nullptr || pszName == nullptr || !detail::IsOwnModule(hModule))
        return nullptr;
    return detail::FindOwnExport(hModule, pszName);
}

bool ModuleFromAddress(uintptr_t uAddress, char* pszName, size_t nNameSize, uintptr_t* puBase)
{
    if (pszName == nullptr || nNameSize == 0)
        return false;
    pszName[0] = '\0';
    AddressQuery query = {uAddress, nullptr, 0, false};
    dl_iterate_phdr(FindObjectHolding, &query);
    if (!query.bFound)
        return false;
    if (query.pszPath[0] != '\0') {
        CopyBounded(pszName, nNameSize, FileNamePart(query.pszPath));
    } else {
        // The main program is listed without a name; its file is /proc/self/exe.
        char szPath[4096];
        ssize_t nRead = readlink("/proc/self/exe", szPath, sizeof(szPath) - 1);
        if (nRead <= 0)
            return false;
        szPath[nRead] = '\0';
        CopyBounded(pszName, nNameSize, FileNamePart(szPath));
    }
    if (puBase != nullptr)
        *puBase = query.uBase;
    return pszName[0] != '\0';
}

bool IsCodeAddress(const void* pAddress)
{
    return IsReadableMemory(pAddress, 1);
}

} // namespace platform
