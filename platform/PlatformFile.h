// Files and directories, as the library needs them.
#pragma once

#include <cstddef>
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

// Appends one line to a log file in one write of the whole line, never
// blocking and never following a link at the file's name: a link there is
// refused (-1, nothing written), while links among the folders above it are
// followed. The file is made
// when missing (mode 0644), and its folder (0755) only when the open fails
// because the folder is missing. bMendEnd: an earlier write may have cut the
// file's last line; if the file then ends without a line end, one goes first,
// in the same write. Windows writes each "\n" as "\r\n", as the C runtime's
// text mode does. Returns 1 when the whole line was written, 0 when the write
// was short or failed (the file may now end inside a line), -1 when the file
// could not be opened (nothing was written).
int         AppendLogLine(const char* pszFolder, const char* pszFile, const char* pLine, size_t nLen,
                          bool bMendEnd);

} // namespace platform
