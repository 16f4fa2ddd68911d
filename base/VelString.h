// CVelString: a reference-counted, copy-on-write byte string in the process's
// multibyte code page, with one shared empty representation.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/PlatformAtomic.h"

// Lies in front of the characters, in the same heap block.
struct CVelStringHeader {
    int nRefs;          // strings sharing the block; -1: shared empty header; negative: never shared
    int nLength;        // bytes in use, terminator not counted
    int nAllocLength;   // room for characters, terminator not counted
};

// The shared empty header with the zero byte right behind it.
struct CVelStringEmptyBlock {
    CVelStringHeader header;
    char chNil;
};

class CVelString {
public:
                        CVelString() : m_pchData(&s_emptyBlock.chNil) {}
                        CVelString(const CVelString& stringSrc);
                        CVelString(const char* lpsz);
                        CVelString(const std::string& str);  // up to its first zero byte
                        ~CVelString();

    CVelString&         operator=(const CVelString& stringSrc);
    CVelString&         operator=(const char* lpsz);         // null empties the string
    // operator= for a text known to be readable and measured: nLen bytes
    // without a zero, then the terminator. Neither tested nor measured again;
    // a short text into a block of the string's own is taken inline.
    CVelString&         AssignMeasured(const char* lpsz, int nLen);
    // AssignMeasured of nLen bytes without a zero that need no terminator
    // after them, where it is done inline (a short text, apart from this
    // string, into a block of its own with room, no compare through the code
    // page); false, the string untouched, where AssignMeasured must do it.
    bool                TryAssignMeasured(const char* pText, int nLen);

                        operator const char*() const { return m_pchData; }
    const char*         GetBuffer() const { return m_pchData; } // the text, never null

    int                 GetLength() const { return Header()->nLength; }   // m_pchData is never null
    bool                IsEmpty() const { return Header()->nLength == 0; }
    int                 GetCapacity() const;

    int                 Compare(const char* lpsz) const;     // multibyte order; 1 for null
    bool                operator<(const CVelString& other) const { return Compare(other.m_pchData) < 0; }

    void                Format(const char* lpszFormat, ...);
    void                FormatArgs(const char* lpszFormat, va_list argList);

    char*               GetWriteBuffer(int nMinBufLength);    // unshared, text preserved; null without memory
    void                CommitBuffer(int nNewLength = -1);    // -1: measure to the first zero

    static bool         IsValidString(const char* lpsz, int nLength = -1);
    static int          TextLength(const char* lpsz);         // 0 for null
    static CVelString&  EmptyString();

    // The length Format reserves for a format and its arguments, estimated in
    // one pass without formatting. Exposed for tests and benchmarks.
    static int          EstimateFormatLength(const char* lpszFormat, va_list argList);

    CVelStringHeader*   GetData() const;                      // header of this string

private:
    // The header in front of the characters, unchecked: for the inline paths,
    // where m_pchData is known to be set.
    CVelStringHeader*   Header() const { return reinterpret_cast<CVelStringHeader*>(m_pchData) - 1; }
    // Copy construction from a source whose count is not positive: the
    // assertion on a count of 0, and the copy of a block that is never shared.
    void                CopyUnshareable(const CVelString& stringSrc, int nSrcRefs);
    // AssignMeasured out of line: the compare through the code page, then the copy.
    CVelString&         AssignMeasuredCompared(const char* lpsz, int nLen);

    // Whether the text at p ends here or after one byte above 0x7F (which a
    // double-byte code page would take for a lead byte and drop).
    static bool         EndsWithinLeadByte(const char* p)
    {
        return p[0] == '\0' || ((static_cast<unsigned char>(p[0]) & 0x80) != 0 && p[1] == '\0');
    }
    // The index of the first of nBytes bytes where a and b differ, nBytes when
    // none does; compared a machine word at a time (little-endian).
    static int          FirstDifference(const char* a, const char* b, int nBytes)
    {
        int i = 0;
        for (; i + 8 <= nBytes; i += 8) {
            unsigned long long wa, wb;
            std::memcpy(&wa, a + i, sizeof(wa));
            std::memcpy(&wb, b + i, sizeof(wb));
            if (wa != wb)
                return i + __builtin_ctzll(wa ^ wb) / 8;
        }
        while (i < nBytes && a[i] == b[i])
            ++i;
        return i;
    }
    // Copies nBytes bytes from pSrc to pDest a word at a time, front to back,
    // each word read before it is written: pSrc may lie further on in the same
    // block as pDest.
    static void         CopyForward(char* pDest, const char* pSrc, int nBytes)
    {
        int i = 0;
        for (; i + 8 <= nBytes; i += 8) {
            unsigned long long w;
            std::memcpy(&w, pSrc + i, sizeof(w));
            std::memcpy(pDest + i, &w, sizeof(w));
        }
        for (; i < nBytes; ++i)
            pDest[i] = pSrc[i];
    }
    // Whether the nBytes bytes at a and b are the same; words that may
    // overlap at the end, so there is no loop over a tail of bytes.
    static bool         SameBytes(const char* a, const char* b, int nBytes)
    {
        if (nBytes >= 8) {
            unsigned long long wa, wb;
            for (int i = 0; i + 8 < nBytes; i += 8) {
                std::memcpy(&wa, a + i, sizeof(wa));
                std::memcpy(&wb, b + i, sizeof(wb));
                if (wa != wb)
                    return false;
            }
            std::memcpy(&wa, a + nBytes - 8, sizeof(wa));
            std::memcpy(&wb, b + nBytes - 8, sizeof(wb));
            return wa == wb;
        }
        if (nBytes >= 4) {
            unsigned int na, nb, ma, mb;
            std::memcpy(&na, a, sizeof(na));
            std::memcpy(&nb, b, sizeof(nb));
            std::memcpy(&ma, a + nBytes - 4, sizeof(ma));
            std::memcpy(&mb, b + nBytes - 4, sizeof(mb));
            return na == nb && ma == mb;
        }
        for (int i = 0; i < nBytes; ++i) {
            if (a[i] != b[i])
                return false;
        }
        return true;
    }
    // Copies nBytes bytes between two ranges that do not overlap; words that
    // may overlap at the end, so there is no loop over a tail of bytes.
    static void         CopyApart(char* pDest, const char* pSrc, int nBytes)
    {
        if (nBytes >= 8) {
            unsigned long long w;
            for (int i = 0; i + 8 < nBytes; i += 8) {
                std::memcpy(&w, pSrc + i, sizeof(w));
                std::memcpy(pDest + i, &w, sizeof(w));
            }
            std::memcpy(&w, pSrc + nBytes - 8, sizeof(w));
            std::memcpy(pDest + nBytes - 8, &w, sizeof(w));
            return;
        }
        if (nBytes >= 4) {
            unsigned int nFirst, nLast;
            std::memcpy(&nFirst, pSrc, sizeof(nFirst));
            std::memcpy(&nLast, pSrc + nBytes - 4, sizeof(nLast));
            std::memcpy(pDest, &nFirst, sizeof(nFirst));
            std::memcpy(pDest + nBytes - 4, &nLast, sizeof(nLast));
            return;
        }
        for (int i = 0; i < nBytes; ++i)
            pDest[i] = pSrc[i];
    }
    // Whether a first difference of this string's text and the nLen bytes of
    // lpsz could end both within a lead byte: only where the new text's last
    // byte, or this text's byte at nLen (in the block: nLen is within room),
    // is above 0x7F.
    bool                MayEndWithinLeadByte(const char* lpsz, int nLen) const
    {
        const unsigned char chLast = nLen > 0 ? static_cast<unsigned char>(lpsz[nLen - 1]) : 0;
        return ((chLast | static_cast<unsigned char>(m_pchData[nLen])) & 0x80) != 0;
    }
    // The longest text AssignMeasured compares and copies inline.
    static constexpr int kInlineAssignLength = 64;

    static bool         NoninitData(const CVelStringHeader* pData);
    void                InitEmpty();
    void                AllocData(int nLen);
    void                ReleaseData();
    static void         ReleaseData(CVelStringHeader* pData);
    static void         DeleteData(CVelStringHeader* pData);
    void                MakeUnique();
    void                PrepareWrite(int nLen);
    void                AssignText(int nLen, const char* lpszSrcData);
    // Formats into the room this string has; the result's length, or -1 when
    // it does not fit.
    int                 FormatIntoRoom(const char* lpszFormat, va_list argList);
    // Format through GetWriteBuffer with room for nMaxLen, growing when that
    // falls short; false when no buffer could be had (the string unchanged).
    bool                FormatIntoBuffer(const char* lpszFormat, va_list argList, int nMaxLen);
    // Ends a Format whose nLen bytes lie in this string's own block; bMeasure:
    // the result may hold a zero byte, which ends the text.
    void                CommitFormatted(int nLen, bool bMeasure);
    // What the estimate learns about the arguments on its way.
    struct FormatFacts {
        bool bArgInBlock = false;   // a text or count argument points into the given block
        bool bCharacter = false;    // a character or unknown conversion: the result may hold a zero byte
    };
    // The estimate, with what it learnt (pBlock may be null).
    static int          EstimateFormat(const char* lpszFormat, va_list argList,
                                       const CVelStringHeader* pBlock, FormatFacts* pFacts);

    // Never freed and never written: every writer first asks NoninitData.
    static CVelStringEmptyBlock s_emptyBlock;

    char*               m_pchData;
};

// Copying and destroying are one interlocked operation each, inline: the
// source's count is read once, and a string on the shared empty header is
// known by its address (no heap block looks like that header: each has room).

inline CVelString::CVelString(const CVelString& stringSrc)
    : m_pchData(stringSrc.m_pchData)
{
    int nSrcRefs = platform::AtomicPeek(&Header()->nRefs);
    if (nSrcRefs > 0)
        platform::AtomicIncrement(&Header()->nRefs);
    else
        CopyUnshareable(stringSrc, nSrcRefs);
}

inline CVelString::~CVelString()
{
    if (m_pchData != &s_emptyBlock.chNil && platform::AtomicDecrement(&Header()->nRefs) <= 0)
        DeleteData(Header());
}

inline bool CVelString::TryAssignMeasured(const char* pText, int nLen)
{
    CVelStringHeader* pData = Header();
    if (nLen > kInlineAssignLength || platform::AtomicPeek(&pData->nRefs) != 1 || nLen > pData->nAllocLength)
        return false;
    char* pchDest = m_pchData;
    const std::uintptr_t nSrc = reinterpret_cast<std::uintptr_t>(pText);
    const std::uintptr_t nDest = reinterpret_cast<std::uintptr_t>(pchDest);
    const std::uintptr_t nBytes = static_cast<std::uintptr_t>(nLen) + 1;   // with this string's terminator
    if (!(nSrc + nBytes <= nDest || nDest + nBytes <= nSrc) || MayEndWithinLeadByte(pText, nLen))
        return false;
    // What AssignMeasured does on this path, the new text's terminator taken
    // as read: a text no longer than the new one is copied over (equal text
    // leaves the same bytes); a longer one is equal text, left as it is,
    // only with a zero byte at the new length and the same bytes before.
    if (pData->nLength > nLen && pchDest[nLen] == '\0' && SameBytes(pchDest, pText, nLen))
        return true;
    CopyApart(pchDest, pText, nLen);
    pchDest[nLen] = '\0';
    pData->nLength = nLen;
    return true;
}

// A short text into a block of this string's own with room: compared and
// copied inline. Equal text (the same bytes through the terminator) leaves
// the string as it is, as the compare does. Two texts that differ can compare
// equal only in a double-byte code page, where a lead byte right before the
// terminator ends a text: where both texts end at their first difference or
// one byte above 0x7F after it, the compare through the code page decides.
// When neither the new text's last byte nor this text's byte at the new
// length is above 0x7F, no difference can end so: the new text is copied
// whole unless it equals this text.
inline CVelString& CVelString::AssignMeasured(const char* lpsz, int nLen)
{
    CVelStringHeader* pData = Header();
    if (nLen > kInlineAssignLength || platform::AtomicPeek(&pData->nRefs) != 1 || nLen > pData->nAllocLength)
        return AssignMeasuredCompared(lpsz, nLen);
    char* pchDest = m_pchData;
    const int nBytes = nLen + 1;   // with the terminator
    const std::uintptr_t nSrc = reinterpret_cast<std::uintptr_t>(lpsz);
    const std::uintptr_t nDest = reinterpret_cast<std::uintptr_t>(pchDest);
    const bool bApart = nSrc + static_cast<std::uintptr_t>(nBytes) <= nDest ||
                        nDest + static_cast<std::uintptr_t>(nBytes) <= nSrc;
    if (bApart && !MayEndWithinLeadByte(lpsz, nLen) &&
        (pData->nLength <= nLen || pchDest[nLen] != '\0' || !SameBytes(pchDest, lpsz, nBytes))) {
        // Equal text leaves the string as it is; where this text is no longer
        // than the new one, equal text is the same length, and copying it
        // leaves the same bytes: no compare first. A longer text can equal
        // the new one only where it holds a zero byte at the new length.
        CopyApart(pchDest, lpsz, nLen);
        pchDest[nLen] = '\0';
        pData->nLength = nLen;
        return *this;
    }
    const int i = FirstDifference(pchDest, lpsz, nBytes);
    if (i == nBytes)
        return *this;
    if (EndsWithinLeadByte(pchDest + i) && EndsWithinLeadByte(lpsz + i))
        return AssignMeasuredCompared(lpsz, nLen);
    CopyForward(pchDest + i, lpsz + i, nBytes - i);
    pData->nLength = nLen;
    return *this;
}
