// Multibyte text of the process's code page, and readability tests.
#pragma once

#include <cstddef>

namespace platform {

// The multibyte comparison (_mbscmp): negative, 0 or positive. For single-byte
// code pages and for GBK it is the order of the unsigned byte values.
int         MbsCompare(const char* a, const char* b);
// Whether the byte starts a double-byte character (_ismbblead of the current
// code page on Windows; the GBK lead bytes 0x81..0xFE elsewhere).
bool        IsLeadByte(unsigned char ch);
// Length of a zero-terminated text (lstrlenA); 0 for null.
int         TextLength(const char* psz);
// Whether nLength bytes of text (-1: up to the terminator) can be read
// (the negation of IsBadStringPtrA on Windows; elsewhere every non-null text).
bool        IsReadableString(const char* psz, int nLength);
// Whether nBytes at p can be read without a fault (IsBadReadPtr's negation).
bool        IsReadableMemory(const void* p, size_t nBytes);
// Case-insensitive comparison of ASCII letters (_stricmp).
int         StrICompare(const char* a, const char* b);

} // namespace platform
