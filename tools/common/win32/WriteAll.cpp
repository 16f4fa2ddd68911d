// Writing a whole buffer through a Win32 file handle (see WriteAll.h).
#include "tools/common/win32/WriteAll.h"

namespace toolsupport {

DWORD WriteAll(HANDLE h, const std::string& strBytes)
{
    DWORD dwError = 0;
    size_t nDone = 0;
    while (dwError == 0 && nDone < strBytes.size()) {
        DWORD dwWritten = 0;
        const DWORD dwWant = static_cast<DWORD>(strBytes.size() - nDone);
        if (!WriteFile(h, strBytes.data() + nDone, dwWant, &dwWritten, nullptr) || dwWritten == 0)
            dwError = GetLastError() != 0 ? GetLastError() : ERROR_WRITE_FAULT;
        nDone += dwWritten;
    }
    return dwError;
}

} // namespace toolsupport
