// The call trace written when a pure virtual operation of one of the
// library's interface classes is called, and its helpers.
#pragma once

#include <cstdint>

// Bytes of the buffer that GetCallStack fills; its only caller gives this many.
constexpr int kCallStackBufferSize = 1024;

// Formats printf-style into pszBuf with a bound of nBufSize bytes; the text is
// always terminated (at most nBufSize - 1 bytes). False, with the buffer
// untouched, for a null buffer or format or a size below 1.
bool        FormatToBuffer(char* pszBuf, int nBufSize, const char* pszFormat, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 3, 4)))
#endif
    ;

// The loaded module that holds dwAddress: its file name (pszModule, room for
// 260 bytes) and base. False, pszModule empty, when none holds it.
bool        FindModuleByAddress(uintptr_t dwAddress, char* pszModule, uintptr_t* pdwBase);

// Writes up to nDepth + 1 entries "(<module> <offset>:<index>) " into pszOut
// (kCallStackBufferSize bytes), index 0 being the return address into the
// caller of GetCallStack. pszOut when an entry was written, else null.
char*       GetCallStack(int nDepth, char* pszOut);

// GetCallStack's walk from the frame record pFrame (its first word the
// caller's record, its second the return address) into nOutSize bytes.
char*       WalkCallStack(const void* pFrame, int nDepth, char* pszOut, int nOutSize);

// The handler of every pure slot of the library's interface classes: logs
// "Error:_purecall [<trace>]" and returns 0 so that the caller goes on.
extern "C" int _purecall();
