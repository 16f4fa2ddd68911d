// Multibyte text on Windows: the C runtime's multibyte functions of the
// current code page and the kernel's pointer tests, passed through.
#include "platform/PlatformText.h"

#include <cstring>
#include <cwchar>
#include <mbstring.h>
#include <windows.h>

namespace platform {

int MbsCompare(const char* a, const char* b)
{
    return _mbscmp(reinterpret_cast<const unsigned char*>(a),
                   reinterpret_cast<const unsigned char*>(b));
}

bool IsLeadByte(unsigned char ch)
{
    return _ismbblead(ch) != 0;
}

int TextLength(const char* psz)
{
    return psz == nullptr ? 0 : lstrlenA(psz);
}

int GuardedTextLength(const char* psz)
{
    return psz == nullptr ? 0 : lstrlenA(psz);   // 0 when the text cannot be read
}

int GuardedWideLength(const wchar_t* pwsz)
{
    if (pwsz == nullptr || IsBadStringPtrW(pwsz, static_cast<UINT_PTR>(-1)))
        return 0;
    return static_cast<int>(wcslen(pwsz));
}

bool IsReadableString(const char* psz, int nLength)
{
    UINT_PTR nMax = nLength < 0 ? static_cast<UINT_PTR>(-1) : static_cast<UINT_PTR>(nLength);
    return psz != nullptr && !IsBadStringPtrA(psz, nMax);
}

bool IsReadableMemory(const void* p, size_t nBytes)
{
    return p != nullptr && !IsBadReadPtr(p, nBytes);
}

int StrICompare(const char* a, const char* b)
{
    return _stricmp(a, b);
}

} // namespace platform
