// Where this program lies, on Windows: GetModuleFileNameW.
#include "tools/common/ProgramFolder.h"

#include <system_error>

#include <windows.h>

namespace toolsupport {

std::filesystem::path ProgramFolder(const char* pszArgv0)
{
    wchar_t szPath[MAX_PATH * 4] = {};
    const DWORD nLength = GetModuleFileNameW(nullptr, szPath, MAX_PATH * 4);
    std::error_code ec;
    // A truncated path returns the buffer size, 1040 (260 * 4), so that length counts as failure
    // just like 0, and pszArgv0 is resolved against the working directory instead.
    std::filesystem::path path = nLength > 0 && nLength < MAX_PATH * 4
                                     ? std::filesystem::path(szPath)
                                     : std::filesystem::absolute(pszArgv0, ec);
    return path.parent_path();
}

} // namespace toolsupport
