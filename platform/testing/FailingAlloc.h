// Test-only allocator hook: the program that links platform/testing/posix/
// FailingAlloc.cpp replaces malloc, calloc, realloc, the aligned forms, free
// and every operator new and delete with counting forms that can fail one
// chosen allocation. Off Windows the replacement is seen by the shared
// library too (the program's symbols come first); under AddressSanitizer or
// ThreadSanitizer it forwards to the sanitizer's allocator, so leak and race
// reports stay intact. The library never includes this header.
#pragma once

namespace testalloc {

// The nNth allocation from now fails (1: the next one); 0 cancels. Only one
// allocation fails; the ones after it succeed again.
void  FailAllocation(long nNth);
// Whether the allocation chosen by FailAllocation has failed since.
bool  AllocationFailed();
// Allocations counted since the last FailAllocation call.
long  AllocationsSince();
// Allocations asked for by code of a loaded module whose file name holds the
// text (e.g. "standin") never fail: when the chosen one is such, the next one
// fails instead. The asker is the innermost caller in a shared library other
// than the C++ runtime (the standard library's template code a library calls
// may be the program's copy). Null: every module may fail.
void  SpareModule(const char* pszNamePart);
// Blocks allocated and not yet freed, process-wide.
long  LiveBlocks();
// Counts the frees of the block at p from now on (null stops counting).
void  WatchBlock(const void* p);
// Frees of the watched block since WatchBlock.
long  WatchedFrees();

} // namespace testalloc
