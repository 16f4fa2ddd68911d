// Files and directories, as the library needs them.
#pragma once

#include <cstdio>

namespace platform {

// The largest data file read (256 MiB, far above any client file); a larger
// one is refused from its size, before a byte of it is read.
const long  kMaxDataFileBytes = 256L * 1024 * 1024;

// Opens a file in the C runtime's way ("rb", "a+", ...); null on failure.
FILE*       OpenFile(const char* pszName, const char* pszMode);
// Opens an existing data file for reading in binary mode, without blocking:
// null for anything but a regular file (a FIFO, a device, a folder, a pipe)
// and for a file over kMaxDataFileBytes; else its size to *pnSize.
FILE*       OpenDataFile(const char* pszName, long* pnSize);
// Length in bytes of an open file (the C runtime's _filelength); -1 on failure.
long        FileLength(FILE* fp);
// Creates one directory (the C runtime's _mkdir); 0 on success, -1 on failure,
// with the reason left for LastError().
int         MakeDir(const char* pszPath);
// The operating system's last-error code (GetLastError on Windows). After a
// failed MakeDir, 183 (Windows) or 17 (errno EEXIST elsewhere) mean "exists".
unsigned long LastError();
// Renames a file, replacing a file that already has the new name (rename;
// MoveFileEx with MOVEFILE_REPLACE_EXISTING on Windows); false on failure.
bool        RenameReplacing(const char* pszFrom, const char* pszTo);

} // namespace platform
