// Test-only in-memory files (off Windows): the program that links
// platform/testing/posix/MemoryFiles.cpp answers every open for reading of a
// name it holds (open, open64, fopen, fopen64; the name exactly as the caller
// gives it, e.g. "ini/AniSelection.ini") with a file made in memory holding
// the bytes, so a fuzz input costs no file on disk. The shared library sees
// it too (the program's symbols come first). Every other open goes to the
// system unchanged. The library never includes this header.
#pragma once

#include <cstddef>

namespace memfiles {

// Holds the bytes as the file of that name from now on (replacing what the
// name held).
void  SetFile(const char* pszName, const void* pData, std::size_t nSize);
// Forgets one name: its opens go to the system again.
void  RemoveFile(const char* pszName);
// Forgets every name.
void  ClearFiles();
// Sends every open for writing of a name that starts with the prefix (e.g.
// "./debug/", the debug log) to nowhere from now on (fopen: a stream that
// keeps nothing, open: /dev/null), and has mkdir of its folder answer that
// it exists; null: none.
void  DiscardWritesBelow(const char* pszPrefix);
// Makes fsync and fdatasync do nothing (true) or the real call (false): a
// fuzz run needs no durability and a sync costs milliseconds.
void  SkipSync(bool bSkip);

} // namespace memfiles
