// Formatted output off Windows: the Windows C runtime's format language read
// here conversion by conversion, each conversion's argument taken with the
// type that runtime takes it with, and the pieces formatted by snprintf, so
// that integer, character, text and pointer conversions give the text that
// Windows gives.
#include "platform/PlatformFormat.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cwchar>

namespace platform {

namespace {

// Collects the result: bytes go into the buffer while there is room (one byte
// is always kept for the terminator); the full length is counted on.
class Output {
public:
    Output(char* pBuf, size_t nSize) : m_pBuf(pBuf), m_nSize(nSize) {}

    // Appends nLen bytes.
    void Append(const char* p, size_t nLen)
    {
        for (size_t i = 0; i < nLen; ++i)
            Put(p[i]);
    }
    // Appends nCount copies of one byte.
    void Repeat(char ch, size_t nCount)
    {
        size_t nRoom = Room();
        for (size_t i = 0; i < nCount && i < nRoom; ++i)
            m_pBuf[m_nLen + i] = ch;
        m_nLen += nCount;
    }
    // Appends one byte.
    void Put(char ch)
    {
        if (Room() > 0)
            m_pBuf[m_nLen] = ch;
        ++m_nLen;
    }
    // Where snprintf may write a piece, and how many bytes it may use there
    // (its terminator included).
    char*  Tail() { return Room() > 0 ? m_pBuf + m_nLen : nullptr; }
    size_t TailSize() { return Room() > 0 ? m_nSize - m_nLen : 0; }
    // Counts a piece that snprintf wrote (or measured) at the tail.
    void   Advance(size_t nLen) { m_nLen += nLen; }
    // The length so far; the result's length at the end.
    size_t Length() const { return m_nLen; }
    // Terminates what fits.
    void   Finish()
    {
        if (m_pBuf != nullptr && m_nSize > 0)
            m_pBuf[m_nLen < m_nSize ? m_nLen : m_nSize - 1] = '\0';
    }

private:
    // Bytes that can still be written before the terminator's byte.
    size_t Room() const
    {
        if (m_pBuf == nullptr || m_nSize == 0 || m_nLen >= m_nSize - 1)
            return 0;
        return m_nSize - 1 - m_nLen;
    }

    char*  m_pBuf;
    size_t m_nSize;
    size_t m_nLen = 0;
};

enum class Size { None, Short, Long, Int32, Int64, Pointer };

// One conversion as read from the format.
struct Spec {
    bool bLeft = false, bPlus = false, bSpace = false, bAlt = false, bZero = false;
    long long nWidth = 0;       // 0: none
    long long nPrecision = -1;  // -1: none
    Size size = Size::None;
    char chConv = '\0';
};

// Whether the byte is a flag of the language.
bool IsFlag(char ch)
{
    return ch == '-' || ch == '+' || ch == ' ' || ch == '#' || ch == '0';
}

// Reads a decimal number at p (advancing p), saturated far above any result.
long long ReadNumber(const char*& p)
{
    long long n = 0;
    while (*p >= '0' && *p <= '9') {
        if (n < INT_MAX)
            n = n * 10 + (*p - '0');
        ++p;
    }
    return n;
}

// Reads flags, width, precision, size prefix and conversion character after
// a '%' (advancing p, never past the terminator), taking "*" arguments.
Spec ReadSpec(const char*& p, va_list& args)
{
    Spec spec;
    for (; IsFlag(*p); ++p) {
        switch (*p) {
        case '-': spec.bLeft = true; break;
        case '+': spec.bPlus = true; break;
        case ' ': spec.bSpace = true; break;
        case '#': spec.bAlt = true; break;
        default:  spec.bZero = true; break;
        }
    }
    if (*p == '*') {
        ++p;
        spec.nWidth = va_arg(args, int);
        if (spec.nWidth < 0) {   // a negative width from "*" means: left-justified
            spec.bLeft = true;
            spec.nWidth = -spec.nWidth;
        }
    } else {
        spec.nWidth = ReadNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            int n = va_arg(args, int);
            spec.nPrecision = n < 0 ? -1 : n;   // negative: as if none was given
        } else {
            spec.nPrecision = ReadNumber(p);
        }
    }
    for (bool bMore = true; bMore;) {
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            spec.size = Size::Int64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            spec.size = Size::Int32;
            p += 3;
        } else if (p[0] == 'I') {
            spec.size = Size::Pointer;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            spec.size = Size::Int64;
            p += 2;
        } else if (p[0] == 'l' || p[0] == 'w') {
            spec.size = Size::Long;
            ++p;
        } else if (p[0] == 'h') {
            spec.size = Size::Short;
            ++p;
        } else if (p[0] == 'F' || p[0] == 'N' || p[0] == 'L') {
            ++p;
        } else {
            bMore = false;
        }
    }
    spec.chConv = *p;
    if (*p != '\0')
        ++p;
    return spec;
}

// The flags, width and precision of a conversion as a printf format head
// ("%-08.3"), without size and conversion character.
void FormatHead(const Spec& spec, bool bPrecision, char* pszOut, size_t nSize)
{
    char szFlags[8];
    size_t n = 0;
    szFlags[n++] = '%';
    if (spec.bLeft) szFlags[n++] = '-';
    if (spec.bPlus) szFlags[n++] = '+';
    if (spec.bSpace) szFlags[n++] = ' ';
    if (spec.bAlt) szFlags[n++] = '#';
    if (spec.bZero) szFlags[n++] = '0';
    szFlags[n] = '\0';
    if (bPrecision && spec.nPrecision >= 0)
        std::snprintf(pszOut, nSize, "%s%lld.%lld", szFlags, spec.nWidth, spec.nPrecision);
    else
        std::snprintf(pszOut, nSize, "%s%lld", szFlags, spec.nWidth);
}

// Formats one value with a printf format at the output's tail; false when
// snprintf fails (a width beyond what it can produce).
// The format is built here from a checked conversion and matches T.
template <typename T>
bool FormatPiece(Output& out, const char* pszFormat, T value)
{
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    int n = std::snprintf(out.Tail(), out.TailSize(), pszFormat, value);
#pragma GCC diagnostic pop
    if (n < 0)
        return false;
    out.Advance(static_cast<size_t>(n));
    return true;
}

// Whether the text uses wide characters: S and C alone, s and c after l or w.
bool IsWide(const Spec& spec)
{
    bool bUpper = spec.chConv == 'S' || spec.chConv == 'C';
    if (spec.size == Size::Short)
        return false;
    return bUpper || spec.size == Size::Long;
}

// The byte of a wide character in the C locale (codes below 256), or -1 when
// it has none.
int NarrowChar(wint_t wch)
{
    return wch < 0x100 ? static_cast<int>(wch) : -1;
}

// Writes a text of nLen bytes padded to the width: zeros with the 0 flag,
// blanks otherwise, on the right when left-justified.
void PutPadded(Output& out, const Spec& spec, const char* p, size_t nLen)
{
    size_t nPad = spec.nWidth > 0 && static_cast<size_t>(spec.nWidth) > nLen
                      ? static_cast<size_t>(spec.nWidth) - nLen : 0;
    if (!spec.bLeft)
        out.Repeat(spec.bZero ? '0' : ' ', nPad);
    out.Append(p, nLen);
    if (spec.bLeft)
        out.Repeat(' ', nPad);
}

// %s %S %hs %ls ...: the text cut to the precision, "(null)" for null.
void PutText(Output& out, const Spec& spec, va_list& args)
{
    static const char kNull[] = "(null)";
    size_t nMax = spec.nPrecision >= 0 ? static_cast<size_t>(spec.nPrecision) : SIZE_MAX;
    if (!IsWide(spec)) {
        const char* psz = va_arg(args, const char*);
        if (psz == nullptr)
            psz = kNull;
        size_t nLen = 0;
        while (nLen < nMax && psz[nLen] != '\0')
            ++nLen;
        PutPadded(out, spec, psz, nLen);
        return;
    }
    const wchar_t* pwsz = va_arg(args, const wchar_t*);
    if (pwsz == nullptr)
        pwsz = L"(null)";
    // Characters up to the precision, converted until one has no byte.
    size_t nChars = 0;
    while (nChars < nMax && pwsz[nChars] != L'\0')
        ++nChars;
    size_t nLen = 0;
    while (nLen < nChars && NarrowChar(static_cast<wint_t>(pwsz[nLen])) >= 0)
        ++nLen;
    size_t nPad = spec.nWidth > 0 && static_cast<size_t>(spec.nWidth) > nChars
                      ? static_cast<size_t>(spec.nWidth) - nChars : 0;
    if (!spec.bLeft)
        out.Repeat(spec.bZero ? '0' : ' ', nPad);
    for (size_t i = 0; i < nLen; ++i)
        out.Put(static_cast<char>(NarrowChar(static_cast<wint_t>(pwsz[i]))));
    if (spec.bLeft)
        out.Repeat(' ', nPad);
}

// %c %C %hc %lc: one byte; a wide character without a byte writes nothing.
void PutChar(Output& out, const Spec& spec, va_list& args)
{
    int nValue = va_arg(args, int);
    char ch = static_cast<char>(nValue);
    if (IsWide(spec)) {
        int nByte = NarrowChar(static_cast<wint_t>(static_cast<wchar_t>(nValue)));
        if (nByte < 0)
            return;
        ch = static_cast<char>(nByte);
    }
    PutPadded(out, spec, &ch, 1);
}

// The signed argument of an integer conversion, cut to its size.
long long SignedArg(const Spec& spec, va_list& args)
{
    switch (spec.size) {
    case Size::Int64:   return va_arg(args, long long);
    case Size::Pointer: return static_cast<long long>(va_arg(args, ptrdiff_t));
    case Size::Long:    return static_cast<int32_t>(va_arg(args, long));   // 32-bit on Windows
    case Size::Short:   return static_cast<short>(va_arg(args, int));
    default:            return static_cast<int32_t>(va_arg(args, int));
    }
}

// The unsigned argument of an integer conversion, cut to its size.
unsigned long long UnsignedArg(const Spec& spec, va_list& args)
{
    switch (spec.size) {
    case Size::Int64:   return va_arg(args, unsigned long long);
    case Size::Pointer: return static_cast<unsigned long long>(va_arg(args, size_t));
    case Size::Long:    return static_cast<uint32_t>(va_arg(args, unsigned long));
    case Size::Short:   return static_cast<unsigned short>(va_arg(args, unsigned int));
    default:            return static_cast<uint32_t>(va_arg(args, unsigned int));
    }
}

// %d %i %u %o %x %X; false when snprintf fails.
bool PutInteger(Output& out, const Spec& spec, va_list& args)
{
    char szFormat[64];
    FormatHead(spec, true, szFormat, sizeof(szFormat) - 4);
    size_t n = 0;
    while (szFormat[n] != '\0')
        ++n;
    szFormat[n++] = 'l';
    szFormat[n++] = 'l';
    szFormat[n++] = spec.chConv;
    szFormat[n] = '\0';
    if (spec.chConv == 'd' || spec.chConv == 'i')
        return FormatPiece(out, szFormat, SignedArg(spec, args));
    return FormatPiece(out, szFormat, UnsignedArg(spec, args));
}

// %p: upper-case hexadecimal of the pointer's width ("0X" first with #).
bool PutPointer(Output& out, Spec spec, va_list& args)
{
    uintptr_t nValue = reinterpret_cast<uintptr_t>(va_arg(args, void*));
    spec.nPrecision = 2 * static_cast<long long>(sizeof(void*));
    spec.bPlus = spec.bSpace = false;
    char szFormat[64];
    FormatHead(spec, true, szFormat, sizeof(szFormat) - 4);
    size_t n = 0;
    while (szFormat[n] != '\0')
        ++n;
    szFormat[n++] = 'l';
    szFormat[n++] = 'l';
    szFormat[n++] = 'X';
    szFormat[n] = '\0';
    return FormatPiece(out, szFormat, static_cast<unsigned long long>(nValue));
}

// %e %E %f %g %G %a %A: a double (the platform's digits and exponent).
bool PutFloat(Output& out, const Spec& spec, va_list& args)
{
    char szFormat[64];
    FormatHead(spec, true, szFormat, sizeof(szFormat) - 2);
    size_t n = 0;
    while (szFormat[n] != '\0')
        ++n;
    szFormat[n++] = spec.chConv;
    szFormat[n] = '\0';
    return FormatPiece(out, szFormat, va_arg(args, double));
}

// %n: stores the length so far.
void StoreCount(const Output& out, const Spec& spec, va_list& args)
{
    void* p = va_arg(args, void*);
    if (p == nullptr)
        return;
    if (spec.size == Size::Short)
        *static_cast<short*>(p) = static_cast<short>(out.Length());
    else
        *static_cast<int*>(p) = static_cast<int>(out.Length());
}

// Formats one conversion; false when it cannot be formatted.
bool PutConversion(Output& out, const Spec& spec, va_list& args)
{
    switch (spec.chConv) {
    case 's': case 'S':
        PutText(out, spec, args);
        return true;
    case 'c': case 'C':
        PutChar(out, spec, args);
        return true;
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        return PutInteger(out, spec, args);
    case 'p':
        return PutPointer(out, spec, args);
    case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A':
        return PutFloat(out, spec, args);
    case 'n':
        StoreCount(out, spec, args);
        return true;
    case '\0':   // a lone '%' at the end writes nothing
        return true;
    default:     // "%%" and characters that are no conversion stand for themselves
        out.Put(spec.chConv);
        return true;
    }
}

// Formats the whole format into out; the result's length, or -1 on failure.
int FormatInto(Output& out, const char* pszFormat, va_list args)
{
    va_list work;
    va_copy(work, args);
    bool bOk = true;
    for (const char* p = pszFormat; bOk && *p != '\0';) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Spec spec = ReadSpec(p, work);
        bOk = PutConversion(out, spec, work);
    }
    va_end(work);
    out.Finish();
    if (!bOk || out.Length() > static_cast<size_t>(INT_MAX))
        return -1;
    return static_cast<int>(out.Length());
}

} // namespace

int FormatV(char* pBuf, size_t nSize, const char* pszFormat, va_list args)
{
    if (pBuf == nullptr || nSize == 0)
        return -1;
    pBuf[0] = '\0';
    if (pszFormat == nullptr)
        return -1;
    Output out(pBuf, nSize);
    int nLen = FormatInto(out, pszFormat, args);
    if (nLen < 0 || static_cast<size_t>(nLen) >= nSize)
        return -1;
    return nLen;
}

int FormatLength(const char* pszFormat, va_list args)
{
    if (pszFormat == nullptr)
        return -1;
    Output out(nullptr, 0);
    return FormatInto(out, pszFormat, args);
}

} // namespace platform
