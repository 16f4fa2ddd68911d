// Formatted output in the Windows C runtime's format language, on every build.
//
// The language: flags "-+ #0", a width and a precision (digits or "*"), the
// size prefixes "I64", "ll" and "j" (64-bit), "I32", "I" (before an integer
// type), "z" and "t" (pointer-sized), "h" (short integer; narrow text or
// character with s, S, c, C), "l" and "w" (32-bit integer; wide text or
// character), "F", "N" and "L" (skipped), and the conversions d i u o x X c C
// s S p n e E f g G a A and %%. %S and %C take wide text (wchar_t) as %ls and
// %lc do; a wide character without a byte in the C locale (code 256 and up)
// fails a text and is left out as a character. A pointer prints as upper-case
// hexadecimal digits of the pointer's width with no prefix. A null text
// prints "(null)". Other characters after a '%' stand for themselves.
// Windows uses the C runtime itself (msvcrt's _vsnprintf); elsewhere the
// language is mapped onto the platform's formatting, giving the same text for
// the integer, character, text and pointer conversions (floating-point ones
// may differ, e.g. in the number of exponent digits).
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace platform {

// The C runtime's _vsnprintf, except that the buffer always ends with a
// terminator: returns the result's length when the result and its terminator
// fit into nSize bytes; otherwise -1, with the first nSize - 1 bytes of the
// result and a terminator in pBuf (when nSize > 0). Never writes beyond
// nSize bytes. args is consumed: va_copy it to format again.
int         FormatV(char* pBuf, size_t nSize, const char* pszFormat, va_list args);
// The length of the result (_vscprintf), terminator not counted; -1 when the
// format cannot be formatted. args is consumed.
int         FormatLength(const char* pszFormat, va_list args);

// Where the text of a format at p ends: its first '%' or its terminator.
// Reads a machine word at a time once aligned. An aligned word never crosses
// a page, so the bytes read behind the terminator are readable, though no
// object of the program's holds them: hence no AddressSanitizer check here.
__attribute__((no_sanitize_address)) inline const char* FormatRunEnd(const char* p)
{
    typedef uint64_t __attribute__((may_alias)) Word;
    const uint64_t kOnes = 0x0101010101010101ULL;
    const uint64_t kHigh = 0x8080808080808080ULL;
    const uint64_t kPercents = 0x2525252525252525ULL;
    for (; (reinterpret_cast<uintptr_t>(p) & 7) != 0; ++p) {
        if (*p == '%' || *p == '\0')
            return p;
    }
    for (;; p += 8) {
        uint64_t w = *reinterpret_cast<const Word*>(p);
        uint64_t x = w ^ kPercents;
        // A zero byte in w, or in x (a '%' in w).
        if ((((w - kOnes) & ~w) | ((x - kOnes) & ~x)) & kHigh)
            break;
    }
    while (*p != '%' && *p != '\0')
        ++p;
    return p;
}

} // namespace platform
