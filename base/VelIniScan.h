// The line model of the data file reader: how a loaded text splits into
// lines, how each line is classified, where a section name and a key's value
// lie. CVelIni reads through these functions, and the tools walk a file with
// iniscan::Scanner, so both see every line the same way.
//
// The text is a buffer of nSize bytes followed by a zero byte (its
// terminator) and kScanPadding more zero bytes: line ends are searched 16
// bytes at a time (SSE2, where the processor has it) or a word at a time.
// CopyForScan lays out such a buffer.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <emmintrin.h>
#define VEL_SCAN_SSE2 1
#endif

namespace iniscan {

// Zero bytes that must follow the terminator of a scanned text: a 16-byte
// read may start at the terminator.
constexpr int kScanPadding = 16;

// Limits of the reader's buffers, terminator not counted.
constexpr int kMaxLineBytes  = 1023;   // the copy of a line
constexpr int kMaxTitleBytes = 63;     // a section name
constexpr int kMaxValueBytes = 1023;   // the value of a key
constexpr int kMaxFieldBytes = 255;    // one field of a text split into fields

// What a line is to the reader.
enum class LineKind {
    Blank,     // nothing but blanks: skipped
    Comment,   // first byte ";" or first two "//": skipped
    Header,    // "[" ... "]" once trailing blanks are dropped: opens a section
    Data       // any other line: a line of its section, maybe "key=value"
};

// How a line ends.
enum class LineEnd {
    Lf,      // an LF
    CrLf,    // a CR and the LF after it
    CrEats,  // a CR and the byte after it, which is not an LF and is lost
    Zero,    // a zero byte inside the text
    Final    // no complete line end: the text ends, or its last byte is a CR
};

// One line as the reader splits it.
struct RawLine {
    const char* pFirst;   // its first byte that is not a blank
    const char* pEnd;     // the byte that ends it: LF, CR, zero or the terminator
    const char* pNext;    // where the next line starts; null for the final line
    int         nLen;     // measured length: pFirst to its last byte that is not a blank
};

// Whether the byte is a blank: space or tab.
inline bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Whether the byte ends a line: LF, CR or a zero byte.
inline bool IsLineEnd(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '\0';
}

// Whether the byte is white space as the C locale's isspace has it.
inline bool IsSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// FindLineEnd a machine word at a time: the scan of processors without SSE2.
inline const char* FindLineEndWords(const char* p)
{
    using Word = std::uintptr_t;
    if constexpr (std::endian::native == std::endian::little) {
        const Word kOnes = ~Word(0) / 0xFF;   // 0x01 in every byte
        const Word kHigh = kOnes * 0x80;
        for (;;) {
            Word w;
            std::memcpy(&w, p, sizeof(w));
            // The high bit of each byte below 14 (LF, CR and zero are); above
            // the first such byte a borrow may mark others, below it none.
            Word nBelow = (w - kOnes * ('\r' + 1)) & ~w & kHigh;
            if (nBelow == 0) {
                p += sizeof(w);
                continue;
            }
            p += std::countr_zero(nBelow) / 8;
            if (IsLineEnd(*p))
                return p;
            ++p;   // a tab or another control byte: go on after it
        }
    }
    while (!IsLineEnd(*p))
        ++p;
    return p;
}

#if VEL_SCAN_SSE2
// FindLineEnd 16 bytes at a time: each block compared with LF, CR and zero at
// once. Compiled for SSE2 also where the build's baseline lacks it (the
// 32-bit build); called only where CpuHasSse2 says the processor has it.
__attribute__((target("sse2"))) inline const char* FindLineEndSse2(const char* p)
{
    const __m128i kLf   = _mm_set1_epi8('\n');
    const __m128i kCr   = _mm_set1_epi8('\r');
    const __m128i kZero = _mm_setzero_si128();
    for (;; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, kLf), _mm_cmpeq_epi8(v, kCr)),
                                       _mm_cmpeq_epi8(v, kZero));
        const unsigned nMask = static_cast<unsigned>(_mm_movemask_epi8(m));
        if (nMask != 0)
            return p + std::countr_zero(nMask);
    }
}

// Whether the processor has SSE2: always on x86-64; asked once of the
// processor on the 32-bit build.
inline bool CpuHasSse2()
{
#if defined(__x86_64__)
    return true;
#else
    static const bool s_bSse2 = [] {
        unsigned a = 0, b = 0, c = 0, d = 0;
        return __get_cpuid(1, &a, &b, &c, &d) != 0 && (d & bit_SSE2) != 0;
    }();
    return s_bSse2;
#endif
}
#endif

// The first byte at or after p that ends a line: LF, CR or a zero byte; the
// text's terminator stops the scan at the latest. Reads the text 16 bytes or
// a word at a time, so kScanPadding readable bytes must follow the terminator.
inline const char* FindLineEnd(const char* p)
{
#if VEL_SCAN_SSE2
    if (CpuHasSse2())
        return FindLineEndSse2(p);
#endif
    return FindLineEndWords(p);
}

// The line that starts at pLine, in a text whose terminator is at pTextEnd.
inline RawLine ScanLine(const char* pLine, const char* pTextEnd)
{
    RawLine line;
    const char* p = pLine;
    while (IsBlank(*p))   // the terminator stops it
        ++p;
    line.pFirst = p;
    p = FindLineEnd(p);
    const char* pCounted = p;   // one past the last byte that is not a blank
    while (pCounted > line.pFirst && IsBlank(pCounted[-1]))
        --pCounted;
    line.nLen = static_cast<int>(pCounted - line.pFirst);
    line.pEnd = p;
    // A CR takes the byte after it as well, whatever it is (the LF of CR LF);
    // a line without a complete line end is the final one.
    std::ptrdiff_t nEndBytes = (p < pTextEnd && *p == '\r') ? 2 : 1;
    line.pNext = pTextEnd - p < nEndBytes ? nullptr : p + nEndBytes;
    return line;
}

// Whether a line starting at pFirst is a comment: ";" or "//".
inline bool IsComment(const char* pFirst)
{
    return pFirst[0] == ';' || (pFirst[0] == '/' && pFirst[1] == '/');
}

// Whether a line of measured length nLen opens a section: "[" ... "]".
inline bool IsHeader(const char* pFirst, int nLen)
{
    return nLen >= 2 && pFirst[0] == '[' && pFirst[nLen - 1] == ']';
}

// Whether the line is one the reader reads: neither blank nor a comment.
inline bool IsDataOrHeader(const RawLine& line)
{
    return line.nLen > 0 && !IsComment(line.pFirst);
}

// The kind of a line.
inline LineKind Classify(const RawLine& line)
{
    if (line.nLen == 0)
        return LineKind::Blank;
    if (IsComment(line.pFirst))
        return LineKind::Comment;
    return IsHeader(line.pFirst, line.nLen) ? LineKind::Header : LineKind::Data;
}

// How the line ends.
inline LineEnd EndOf(const RawLine& line)
{
    if (line.pNext == nullptr)
        return LineEnd::Final;
    if (*line.pEnd == '\n')
        return LineEnd::Lf;
    if (*line.pEnd == '\0')
        return LineEnd::Zero;
    return line.pEnd[1] == '\n' ? LineEnd::CrLf : LineEnd::CrEats;
}

// The name of a header line (between its brackets) as the reader keeps it:
// cut to kMaxTitleBytes; *pnFull is its length before the cut.
inline const char* HeaderName(const RawLine& line, std::size_t* pnName, std::size_t* pnFull)
{
    std::size_t nFull = static_cast<std::size_t>(line.nLen) - 2;
    *pnFull = nFull;
    *pnName = nFull < static_cast<std::size_t>(kMaxTitleBytes) ? nFull
                                                                : static_cast<std::size_t>(kMaxTitleBytes);
    return line.pFirst + 1;
}

// The value part of a line, just after "key=", or null when the line does not
// start with the key's bytes followed by "=". Stops at any zero byte, so it
// never reads past the text's terminator.
inline const char* MatchKey(const char* pLine, const char* pKey, std::size_t nKey)
{
    for (std::size_t i = 0; i < nKey; ++i) {
        if (pLine[i] == '\0' || pLine[i] != pKey[i])
            return nullptr;
    }
    return pLine[nKey] == '=' ? pLine + nKey + 1 : nullptr;
}

// The value part of a data line of nLine bytes (its line end not counted)
// that starts with the key's bytes followed by "=", or null. A key shorter
// than the line cannot meet a zero byte or a line end on the way, so its last
// byte and the "=" are tested first; a longer one may match across lines.
inline const char* MatchKeyInLine(const char* pLine, std::size_t nLine, const char* pKey,
                                  std::size_t nKey)
{
    if (nKey == 0 || nKey >= nLine)
        return MatchKey(pLine, pKey, nKey);
    if (pLine[nKey] != '=' || pLine[nKey - 1] != pKey[nKey - 1])
        return nullptr;
    if (nKey >= 4) {
        // Four bytes at a time, the last four overlapping: all lie within
        // both the key and the line.
        std::uint32_t wLine, wKey;
        for (std::size_t i = 0; i + 4 < nKey; i += 4) {
            std::memcpy(&wLine, pLine + i, sizeof(wLine));
            std::memcpy(&wKey, pKey + i, sizeof(wKey));
            if (wLine != wKey)
                return nullptr;
        }
        std::memcpy(&wLine, pLine + nKey - 4, sizeof(wLine));
        std::memcpy(&wKey, pKey + nKey - 4, sizeof(wKey));
        return wLine == wKey ? pLine + nKey + 1 : nullptr;
    }
    for (std::size_t i = 0; i + 1 < nKey; ++i) {
        if (pLine[i] != pKey[i])
            return nullptr;
    }
    return pLine + nKey + 1;
}

// The value of a key matched on a line ending at pLineEnd, pAfter just after
// its "=": on the final line (bFinal) every byte up to the text's end at
// pTextEnd, as it is; otherwise the spaces skipped, up to the line end (a key
// that held a line end matched across lines: then up to the line pAfter lies
// on). Gives the value's start and its length in *pnLen, not cut.
inline const char* ValueSpan(const char* pAfter, const char* pLineEnd, bool bFinal,
                             const char* pTextEnd, std::size_t* pnLen)
{
    if (bFinal) {
        *pnLen = static_cast<std::size_t>(pTextEnd - pAfter);
        return pAfter;
    }
    const char* p = pAfter;
    while (*p == ' ')
        ++p;
    const char* pEnd = p <= pLineEnd ? pLineEnd : FindLineEnd(p);
    *pnLen = static_cast<std::size_t>(pEnd - p);
    return p;
}

// One line of a text with everything the reader makes of it.
struct ScannedLine {
    int         nLine;      // 1-based, as an editor counts (LF, CR LF and a lone CR break lines)
    int         nIndex;     // 1-based place among the lines the reader splits
    const char* pStart;     // where the line starts, blanks included
    RawLine     raw;        // its bytes and line end as the reader splits it
    LineEnd     end;
    LineKind    kind;
    // A header: the name as the reader keeps it, and its length before the cut.
    const char* pName;
    std::size_t nName;
    std::size_t nNameFull;
    // A data line holding "=": the key up to its first "=" (the shortest key
    // that matches the line; empty when the line starts with "=") and the value
    // GetValue gives for that key, not cut; pKey is null on other lines.
    const char* pKey;
    std::size_t nKey;
    const char* pValue;
    std::size_t nValue;
};

// Walks a text line by line, blank lines and comments included.
class Scanner {
public:
                Scanner(const char* pText, std::size_t nSize);   // pText[nSize] and the padding are zero
    bool        Next(ScannedLine* pLine);    // the next line; false at the text's end
    const char* GetCursor() const { return m_pCur; }   // start of the next line

private:
    const char* m_pTextEnd;
    const char* m_pCur;
    int         m_nIndex;
    int         m_nLine;      // as an editor counts, at m_pCur
};

// A copy of nSize bytes laid out for scanning: the terminator and the padding after them.
std::vector<char> CopyForScan(const char* pBytes, std::size_t nSize);

} // namespace iniscan
