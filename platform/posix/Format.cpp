// Formatted output off Windows: the Windows C runtime's format language read
// here conversion by conversion, each conversion's argument taken with the
// type that runtime takes it with, and the pieces formatted by snprintf, so
// that integer, character, text and pointer conversions give the text that
// Windows gives.
#include "platform/PlatformFormat.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
        size_t nRoom = Room();
        size_t nCopy = nLen < nRoom ? nLen : nRoom;
        if (nCopy > 8) {
            std::memcpy(m_pBuf + m_nLen, p, nCopy);
        } else {
            // Short pieces (numbers, separators) cost less than a call.
            for (size_t i = 0; i < nCopy; ++i)
                m_pBuf[m_nLen + i] = p[i];
        }
        m_nLen += nLen;
    }
    // Appends nCount copies of one byte.
    void Repeat(char ch, size_t nCount)
    {
        size_t nRoom = Room();
        size_t nFill = nCount < nRoom ? nCount : nRoom;
        if (nFill > 0)
            std::memset(m_pBuf + m_nLen, ch, nFill);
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
    // Forgets what was appended: the result starts again.
    void   Reset() { m_nLen = 0; }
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
struct Conversion {
    bool bLeft = false, bPlus = false, bSpace = false, bAlt = false, bZero = false;
    long long nWidth = 0;       // 0: none
    long long nPrecision = -1;  // -1: none
    Size size = Size::None;
    bool bBare = false;         // nothing between the '%' and the type character
    char chType = '\0';
};

// Whether the character is the type of an integer conversion.
bool IsIntegerType(char ch)
{
    return ch == 'd' || ch == 'i' || ch == 'o' || ch == 'u' || ch == 'x' || ch == 'X';
}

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
Conversion ReadConversion(const char*& p, va_list& args)
{
    Conversion conv;
    const char* pStart = p;
    for (; IsFlag(*p); ++p) {
        switch (*p) {
        case '-': conv.bLeft = true; break;
        case '+': conv.bPlus = true; break;
        case ' ': conv.bSpace = true; break;
        case '#': conv.bAlt = true; break;
        default:  conv.bZero = true; break;
        }
    }
    if (*p == '*') {
        ++p;
        conv.nWidth = va_arg(args, int);
        if (conv.nWidth < 0) {   // a negative width from "*" means: left-justified
            conv.bLeft = true;
            conv.nWidth = -conv.nWidth;
        }
    } else {
        conv.nWidth = ReadNumber(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            int n = va_arg(args, int);
            conv.nPrecision = n < 0 ? -1 : n;   // negative: as if none was given
        } else {
            conv.nPrecision = ReadNumber(p);
        }
    }
    for (bool bMore = true; bMore;) {
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            conv.size = Size::Int64;
            p += 3;
        } else if (p[0] == 'I' && p[1] == '3' && p[2] == '2') {
            conv.size = Size::Int32;
            p += 3;
        } else if (p[0] == 'I' && IsIntegerType(p[1])) {
            conv.size = Size::Pointer;   // alone, 'I' is pointer-sized before an integer type only
            ++p;
        } else if (p[0] == 'z' || p[0] == 't') {
            conv.size = Size::Pointer;
            ++p;
        } else if (p[0] == 'j') {
            conv.size = Size::Int64;
            ++p;
        } else if (p[0] == 'l' && p[1] == 'l') {
            conv.size = Size::Int64;
            p += 2;
        } else if (p[0] == 'l' || p[0] == 'w') {
            conv.size = Size::Long;
            ++p;
        } else if (p[0] == 'h') {
            conv.size = Size::Short;
            ++p;
        } else if (p[0] == 'F' || p[0] == 'N' || p[0] == 'L') {
            ++p;
        } else {
            bMore = false;
        }
    }
    conv.bBare = p == pStart;
    conv.chType = *p;
    if (*p != '\0')
        ++p;
    return conv;
}

// The flags, width and precision of a conversion as a printf format head
// ("%-08.3"), without size and conversion character.
void FormatHead(const Conversion& conv, bool bPrecision, const char* pszTail, char* pszOut,
                size_t nSize)
{
    char szFlags[8];
    size_t n = 0;
    szFlags[n++] = '%';
    if (conv.bLeft) szFlags[n++] = '-';
    if (conv.bPlus) szFlags[n++] = '+';
    if (conv.bSpace) szFlags[n++] = ' ';
    if (conv.bAlt) szFlags[n++] = '#';
    if (conv.bZero) szFlags[n++] = '0';
    szFlags[n] = '\0';
    if (bPrecision && conv.nPrecision >= 0)
        std::snprintf(pszOut, nSize, "%s%lld.%lld%s", szFlags, conv.nWidth, conv.nPrecision,
                      pszTail);
    else
        std::snprintf(pszOut, nSize, "%s%lld%s", szFlags, conv.nWidth, pszTail);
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
bool IsWide(const Conversion& conv)
{
    bool bUpper = conv.chType == 'S' || conv.chType == 'C';
    if (conv.size == Size::Short)
        return false;
    return bUpper || conv.size == Size::Long;
}

// The byte of a wide character in the C locale (codes below 256), or -1 when
// it has none.
int NarrowChar(wint_t wch)
{
    return wch < 0x100 ? static_cast<int>(wch) : -1;
}

// Writes a text of nLen bytes padded to the width: zeros with the 0 flag,
// blanks otherwise, on the right when left-justified.
void PutPadded(Output& out, const Conversion& conv, const char* p, size_t nLen)
{
    size_t nPad = conv.nWidth > 0 && static_cast<size_t>(conv.nWidth) > nLen
                      ? static_cast<size_t>(conv.nWidth) - nLen : 0;
    if (!conv.bLeft)
        out.Repeat(conv.bZero ? '0' : ' ', nPad);
    out.Append(p, nLen);
    if (conv.bLeft)
        out.Repeat(' ', nPad);
}

// %s %S %hs %ls ...: the text cut to the precision, "(null)" for null. False
// when a wide character has no byte: the runtime then fails the whole call.
bool PutText(Output& out, const Conversion& conv, va_list& args)
{
    static const char kNull[] = "(null)";
    size_t nMax = conv.nPrecision >= 0 ? static_cast<size_t>(conv.nPrecision) : SIZE_MAX;
    if (!IsWide(conv)) {
        const char* psz = va_arg(args, const char*);
        if (psz == nullptr)
            psz = kNull;
        size_t nLen = 0;
        while (nLen < nMax && psz[nLen] != '\0')
            ++nLen;
        PutPadded(out, conv, psz, nLen);
        return true;
    }
    const wchar_t* pwsz = va_arg(args, const wchar_t*);
    if (pwsz == nullptr)
        pwsz = L"(null)";
    // Characters up to the precision, each of which must have a byte.
    size_t nChars = 0;
    for (; nChars < nMax && pwsz[nChars] != L'\0'; ++nChars) {
        if (NarrowChar(static_cast<wint_t>(pwsz[nChars])) < 0)
            return false;
    }
    size_t nPad = conv.nWidth > 0 && static_cast<size_t>(conv.nWidth) > nChars
                      ? static_cast<size_t>(conv.nWidth) - nChars : 0;
    if (!conv.bLeft)
        out.Repeat(conv.bZero ? '0' : ' ', nPad);
    for (size_t i = 0; i < nChars; ++i)
        out.Put(static_cast<char>(NarrowChar(static_cast<wint_t>(pwsz[i]))));
    if (conv.bLeft)
        out.Repeat(' ', nPad);
    return true;
}

// %c %C %hc %lc: one byte; a wide character without a byte writes nothing.
void PutChar(Output& out, const Conversion& conv, va_list& args)
{
    int nValue = va_arg(args, int);
    char ch = static_cast<char>(nValue);
    if (IsWide(conv)) {
        int nByte = NarrowChar(static_cast<wint_t>(static_cast<wchar_t>(nValue)));
        if (nByte < 0)
            return;
        ch = static_cast<char>(nByte);
    }
    PutPadded(out, conv, &ch, 1);
}

// The signed argument of an integer conversion, cut to its size.
long long SignedArg(const Conversion& conv, va_list& args)
{
    switch (conv.size) {
    case Size::Int64:   return va_arg(args, long long);
    case Size::Pointer: return static_cast<long long>(va_arg(args, ptrdiff_t));
    case Size::Long:    return static_cast<int32_t>(va_arg(args, long));   // 32-bit on Windows
    case Size::Short:   return static_cast<short>(va_arg(args, int));
    default:            return static_cast<int32_t>(va_arg(args, int));
    }
}

// The unsigned argument of an integer conversion, cut to its size.
unsigned long long UnsignedArg(const Conversion& conv, va_list& args)
{
    switch (conv.size) {
    case Size::Int64:   return va_arg(args, unsigned long long);
    case Size::Pointer: return static_cast<unsigned long long>(va_arg(args, size_t));
    case Size::Long:    return static_cast<uint32_t>(va_arg(args, unsigned long));
    case Size::Short:   return static_cast<unsigned short>(va_arg(args, unsigned int));
    default:            return static_cast<uint32_t>(va_arg(args, unsigned int));
    }
}

// %d %i %u %o %x %X; false when snprintf fails.
bool PutInteger(Output& out, const Conversion& conv, va_list& args)
{
    char szFormat[64];
    const char szTail[] = {'l', 'l', conv.chType, '\0'};
    FormatHead(conv, true, szTail, szFormat, sizeof(szFormat));
    if (conv.chType == 'd' || conv.chType == 'i')
        return FormatPiece(out, szFormat, SignedArg(conv, args));
    return FormatPiece(out, szFormat, UnsignedArg(conv, args));
}

// %p: upper-case hexadecimal of the pointer's width ("0X" first with #).
bool PutPointer(Output& out, Conversion conv, va_list& args)
{
    uintptr_t nValue = reinterpret_cast<uintptr_t>(va_arg(args, void*));
    conv.nPrecision = 2 * static_cast<long long>(sizeof(void*));
    conv.bPlus = conv.bSpace = false;
    char szFormat[64];
    FormatHead(conv, true, "llX", szFormat, sizeof(szFormat));
    return FormatPiece(out, szFormat, static_cast<unsigned long long>(nValue));
}

// %e %E %f %g %G %a %A: a double (the platform's digits and exponent).
bool PutFloat(Output& out, const Conversion& conv, va_list& args)
{
    char szFormat[64];
    const char szTail[] = {conv.chType, '\0'};
    FormatHead(conv, true, szTail, szFormat, sizeof(szFormat));
    return FormatPiece(out, szFormat, va_arg(args, double));
}

// %n: stores the length so far.
void StoreCount(const Output& out, const Conversion& conv, va_list& args)
{
    void* p = va_arg(args, void*);
    if (p == nullptr)
        return;
    if (conv.size == Size::Short)
        *static_cast<short*>(p) = static_cast<short>(out.Length());
    else
        *static_cast<int*>(p) = static_cast<int>(out.Length());
}

// Formats one conversion; false when it cannot be formatted.
bool PutConversion(Output& out, const Conversion& conv, va_list& args)
{
    switch (conv.chType) {
    case 's': case 'S':
        return PutText(out, conv, args);
    case 'c': case 'C':
        PutChar(out, conv, args);
        return true;
    case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
        return PutInteger(out, conv, args);
    case 'p':
        return PutPointer(out, conv, args);
    case 'e': case 'E': case 'f': case 'g': case 'G': case 'a': case 'A':
        return PutFloat(out, conv, args);
    case 'n':
        StoreCount(out, conv, args);
        return true;
    case '\0':   // a lone '%' at the end writes nothing
        return true;
    case '%':    // "%%" is one '%'; with flags, width or size between, nothing
        if (conv.bBare)
            out.Put('%');
        return true;
    default:     // characters that are no conversion stand for themselves
        out.Put(conv.chType);
        return true;
    }
}

// Skips up to four decimal digits at p; false when a fifth follows.
bool SkipShortNumber(const char*& p)
{
    for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i) {
        if (i == 4)
            return false;
    }
    return true;
}

// Whether the platform's vsnprintf writes exactly what the language above
// writes for this format: ASCII text, and only bare "%%", integer conversions
// (d i u o x X) with flags, a short width and precision and no size prefix,
// and text conversions (s) with at most the "-" flag and a short width.
bool IsPlainFormat(const char* p)
{
    for (; *p != '\0'; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        bool bOnlyLeft = true;
        for (; IsFlag(*p); ++p)
            bOnlyLeft = bOnlyLeft && *p == '-';
        if (!SkipShortNumber(p))
            return false;
        bool bPrecision = *p == '.';
        if (bPrecision && (++p, !SkipShortNumber(p)))
            return false;
        if (*p == 's') {
            if (!bOnlyLeft || bPrecision)
                return false;
        } else if (!IsIntegerType(*p)) {
            return false;
        }
    }
    return true;
}

// The digits of v in base 10 or 16 (upper or lower case), written backwards
// from pEnd; returns where they start.
char* DigitsBackwards(char* pEnd, unsigned int v, char chType)
{
    static const char kLower[] = "0123456789abcdef";
    static const char kUpper[] = "0123456789ABCDEF";
    static const char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* p = pEnd;
    if (chType == 'x' || chType == 'X') {
        const char* pszDigits = chType == 'x' ? kLower : kUpper;
        do {
            *--p = pszDigits[v & 0xF];
            v >>= 4;
        } while (v != 0);
        return p;
    }
    // Two digits a step.
    while (v >= 100) {
        unsigned int nPair = v % 100;
        v /= 100;
        *--p = kPairs[2 * nPair + 1];
        *--p = kPairs[2 * nPair];
    }
    if (v >= 10) {
        *--p = kPairs[2 * v + 1];
        *--p = kPairs[2 * v];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return p;
}

// Formats the commonest formats here, in one pass and without the platform's
// formatter: text, bare "%%", and d i u x X s with at most the "-" and
// "0" flags ("-" only for s) and a width of up to four digits, no precision,
// no size prefix. On these the language is plain C's. Returns the result's
// length, or -2 at the first thing outside that set: then out holds garbage
// and args has been read in part.
int FormatCommon(Output& out, const char* pszFormat, va_list& args)
{
    static const char kNull[] = "(null)";
    const char* p = pszFormat;
    for (;;) {
        // The literal run up to the next '%' or the end. Bytes of double-byte
        // characters are copied as they stand, as the walk below copies them.
        const char* pRun = p;
        p = FormatRunEnd(p);
        if (p != pRun)
            out.Append(pRun, static_cast<size_t>(p - pRun));
        if (*p == '\0')
            break;
        ++p;
        if (*p == '%') {
            out.Put('%');
            ++p;
            continue;
        }
        bool bLeft = false, bZero = false;
        for (;; ++p) {
            if (*p == '-')
                bLeft = true;
            else if (*p == '0')
                bZero = true;
            else
                break;
        }
        size_t nWidth = 0;
        for (int i = 0; *p >= '0' && *p <= '9'; ++p, ++i) {
            if (i == 4)
                return -2;
            nWidth = nWidth * 10 + static_cast<size_t>(*p - '0');
        }
        char chType = *p++;
        const char* pText;
        size_t nLen;
        char szDigits[12];
        char* pDigitsEnd = szDigits + sizeof(szDigits);
        bool bNegative = false;
        switch (chType) {
        case 's':
            if (bZero)
                return -2;
            pText = va_arg(args, const char*);
            if (pText == nullptr)
                pText = kNull;
            nLen = std::strlen(pText);
            break;
        case 'd': case 'i': {
            int v = va_arg(args, int);
            bNegative = v < 0;
            unsigned int u = bNegative ? 0u - static_cast<unsigned int>(v) : static_cast<unsigned int>(v);
            pText = DigitsBackwards(pDigitsEnd, u, chType);
            nLen = static_cast<size_t>(pDigitsEnd - pText);
            break;
        }
        case 'u': case 'x': case 'X':
            pText = DigitsBackwards(pDigitsEnd, va_arg(args, unsigned int), chType);
            nLen = static_cast<size_t>(pDigitsEnd - pText);
            break;
        default:
            return -2;
        }
        size_t nItem = nLen + (bNegative ? 1 : 0);
        size_t nPad = nWidth > nItem ? nWidth - nItem : 0;
        if (bLeft) {
            if (bNegative)
                out.Put('-');
            out.Append(pText, nLen);
            out.Repeat(' ', nPad);
        } else if (bZero) {
            if (bNegative)
                out.Put('-');
            out.Repeat('0', nPad);
            out.Append(pText, nLen);
        } else {
            out.Repeat(' ', nPad);
            if (bNegative)
                out.Put('-');
            out.Append(pText, nLen);
        }
    }
    out.Finish();
    if (out.Length() > static_cast<size_t>(INT_MAX))
        return -1;
    return static_cast<int>(out.Length());
}

// Formats the whole format into out; the result's length, or -1 on failure.
int FormatInto(Output& out, const char* pszFormat, va_list args)
{
    va_list work;
    va_copy(work, args);
    int nCommon = FormatCommon(out, pszFormat, work);
    va_end(work);
    if (nCommon != -2)
        return nCommon;
    out.Reset();
    va_copy(work, args);
    if (IsPlainFormat(pszFormat)) {
        // One call of the platform's formatter, which also cuts and terminates.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
        int nLen = std::vsnprintf(out.Tail(), out.TailSize(), pszFormat, work);
#pragma GCC diagnostic pop
        va_end(work);
        return nLen;
    }
    bool bOk = true;
    for (const char* p = pszFormat; bOk && *p != '\0';) {
        if (*p != '%') {
            out.Put(*p++);
            continue;
        }
        ++p;
        Conversion conv = ReadConversion(p, work);
        bOk = PutConversion(out, conv, work);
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
