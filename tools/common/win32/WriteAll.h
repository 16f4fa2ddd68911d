// Writing a whole buffer through a Win32 file handle, for the scratch folders
// and the output files.
#pragma once

#include <string>
#include <windows.h>

namespace toolsupport {

// Writes all the bytes to the open file, as many calls as it takes; 0, or the
// error of the call that failed (ERROR_WRITE_FAULT for one that wrote nothing
// and set none).
DWORD WriteAll(HANDLE h, const std::string& strBytes);

} // namespace toolsupport
