// The data file reader: loads one text data file whole and walks it by
// section, key, line or typed field. Lines and fields are bytes of the
// multibyte code page; nothing is decoded.
#include "base/VelIni.h"
#include "base/ShortCopy.h"
#include "base/VelIniScan.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/PlatformFile.h"
#include "platform/PlatformMemory.h"
#include "platform/PlatformText.h"

#define VEL_SOURCE_NAME "VelGameBase\\VelIni.cpp"
#include "base/VelConvert.h"
#include "base/VelMemory.h"
#include "base/VelLog.h"

namespace {

const int kLineBufSize  = iniscan::kMaxLineBytes + 1;    // copy of the line last read
const int kValueBufSize = iniscan::kMaxValueBytes + 1;   // GetString / GetInt value
const int kFieldBufSize = iniscan::kMaxFieldBytes + 1;   // one field of ReadFields
const int kTextBufSize  = 1024;   // ParseString's copy of its text, terminator included
const int kMaxFields    = 10;

// One attempt of Open: the extension appended to the name ("" for none) and
// whether the file is scrambled.
struct LoadAttempt {
    const char* pszExt;
    bool        bScrambled;
};

// The attempts of Open for one kind of name, with the alternative forms off and on.
struct LoadPlan {
    const char* pszExt;              // the name's own extension; null for any other
    LoadAttempt aOff[1];
    int         nOff;
    LoadAttempt aOn[3];
    int         nOn;
};

const LoadPlan kPlans[] = {
    { ".ini", { { "", false } }, 1, { { ".ini", false }, { "", false }, { ".dat", true } }, 3 },
    { ".ani", { { "", false } }, 1, { { "", false }, { ".ini", false }, { ".dat", true } }, 3 },
    { ".dat", { { "", true } },  1, { { ".ini", false }, { "", true }, { "", false } }, 2 },
    { nullptr, { { "", false } }, 0, { { ".ini", false }, { ".dat", true }, { "", false } }, 2 },
};

// The plan for a name: by its last four bytes, when it is longer than four.
const LoadPlan& PlanFor(const char* pszFile)
{
    const LoadPlan& other = kPlans[sizeof(kPlans) / sizeof(kPlans[0]) - 1];
    size_t nLen = std::strlen(pszFile);
    if (nLen <= 4)
        return other;
    for (const LoadPlan& plan : kPlans) {
        if (plan.pszExt != nullptr && platform::StrICompare(pszFile + nLen - 4, plan.pszExt) == 0)
            return plan;
    }
    return other;
}

using iniscan::IsBlank;
using iniscan::IsHeader;
using iniscan::IsLineEnd;
using iniscan::IsSpace;
using iniscan::RawLine;

// Whether a data line (not blank, not a comment) follows the cursor: then
// *pLine is that line and pCur stands after it. Every line passed over moves
// the cursor; the final line leaves it at pTextEnd and its start in *ppLastLine.
inline bool NextDataLine(const char*& pCur, const char* pTextEnd, const char** ppLastLine,
                         RawLine* pLine)
{
    while (pCur < pTextEnd) {
        const char* pStart = pCur;
        *pLine = iniscan::ScanLine(pStart, pTextEnd);
        if (pLine->pNext == nullptr) {
            *ppLastLine = pStart;
            pCur = pTextEnd;
        } else {
            pCur = pLine->pNext;
        }
        if (iniscan::IsDataOrHeader(*pLine))
            return true;
    }
    return false;
}

// The double narrowed to a float, out-of-range values going to infinity.
float NarrowToFloat(double d)
{
    if (d > FLT_MAX)
        return HUGE_VALF;
    if (d < -FLT_MAX)
        return -HUGE_VALF;
    return static_cast<float>(d);
}

// Stores one field text into its destination by type code.
void StoreField(const CVelField& field, const char* pszText, size_t nLen)
{
    if (field.pDest == nullptr)
        return;
    switch (field.nType) {
    case 1:
    case 3:
        *static_cast<int*>(field.pDest) = VelAtoi(pszText);
        break;
    case 2:
        *static_cast<std::int64_t*>(field.pDest) = VelAtoi64(pszText);
        break;
    case 4:
    case 5:
        *static_cast<std::int16_t*>(field.pDest) =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(VelAtoi(pszText) & 0xFFFF));
        break;
    case 6:
    case 7:
        *static_cast<std::int32_t*>(field.pDest) = VelAtol(pszText);
        break;
    case 8:
        *static_cast<float*>(field.pDest) = NarrowToFloat(VelAtof(pszText));
        break;
    case 9:
        *static_cast<double*>(field.pDest) = VelAtof(pszText);
        break;
    case 10:
        std::memcpy(field.pDest, pszText, nLen + 1);
        break;
    case 11:
        static_cast<std::string*>(field.pDest)->assign(pszText, nLen);
        break;
    case 12:
        *static_cast<CVelString*>(field.pDest) = pszText;
        break;
    default:
        break;
    }
}


// The end of the text of nLen bytes at p: its first zero byte, or p + nLen.
const char* CutAtZero(const char* p, size_t nLen)
{
    const void* pZero = std::memchr(p, '\0', nLen);
    return pZero != nullptr ? static_cast<const char*>(pZero) : p + nLen;
}

// Whether one of the destinations (up to the end marker) is the string.
bool WritesTo(const CVelField* aFields, const CVelString* pString)
{
    for (int i = 0; i < kMaxFields && aFields[i].nType != 0; ++i) {
        if (aFields[i].nType == 12 && aFields[i].pDest == pString)
            return true;
    }
    return false;
}

// Whether the byte ends a field: white space or zero (one test of a bit
// of the bytes 0, 9 to 13 and 32, in place of three compares).
inline bool EndsField(char ch)
{
    const unsigned int n = static_cast<unsigned char>(ch);
    return n <= ' ' && ((std::uint64_t(0x100003E01) >> n) & 1) != 0;
}

// Stores a field of nLen bytes at pField, which the next byte ends (white
// space or zero), without copying it first where the conversion stops at
// that byte by itself. Converts exactly what StoreField converts from the
// field's copy: an empty field, a field longer than the copy's room and a
// CVelString destination (which needs the terminator) go through the copy.
void StoreFieldInPlace(const CVelField& field, const char* pField, size_t nLen)
{
    if (field.pDest == nullptr)
        return;
    if (nLen == 0 || nLen >= static_cast<size_t>(kFieldBufSize) || field.nType == 12) {
        char   szField[kFieldBufSize];
        size_t nCopy = std::min(nLen, sizeof(szField) - 1);
        std::memcpy(szField, pField, nCopy);
        szField[nCopy] = '\0';
        StoreField(field, szField, nCopy);
        return;
    }
    switch (field.nType) {
    case 1:
    case 3:
        *static_cast<int*>(field.pDest) = VelAtoi(pField);
        break;
    case 10:
        VelCopyShort(static_cast<char*>(field.pDest), pField, nLen);
        static_cast<char*>(field.pDest)[nLen] = '\0';
        break;
    case 11:
        static_cast<std::string*>(field.pDest)->assign(pField, nLen);
        break;
    default:
        // The numeric conversions stop at the white-space or zero byte.
        StoreField(field, pField, nLen);
        break;
    }
}

// Whether the field at p is an optional sign and one to nine digits that a
// white-space or zero byte ends: what VelAtoi reads from it then, exactly and
// without overflow, goes to *pn, and *ppEnd to that byte. Read while the
// field's end is found, so the field is scanned once.
inline bool ReadShortInt(const char* p, const char** ppEnd, int* pn)
{
    const bool bNeg = *p == '-';
    const char* q = p + (*p == '-' || *p == '+');
    unsigned int n = static_cast<unsigned char>(*q) - '0';
    if (n > 9)
        return false;
    // The digits after the first, up to nine in all; a tenth leaves q on
    // it, which does not end the field.
    unsigned int d;
    for (int nDigits = 1; (d = static_cast<unsigned char>(*++q) - '0') <= 9 && nDigits < 9; ++nDigits)
        n = n * 10 + d;
    if (!EndsField(*q))
        return false;
    *pn = bNeg ? -static_cast<int>(n) : static_cast<int>(n);
    *ppEnd = q;
    return true;
}

// Gives the caller the bytes a char-array destination took (the first
// field's, so a title need not be measured again).
inline void NoteFirstText(const CVelField& field, size_t nStored, size_t* pnFirstText)
{
    if (pnFirstText != nullptr && field.nType == 10 && field.pDest != nullptr)
        *pnFirstText = nStored;
}

// Splits the text from p to pEnd (which stands for its terminator) into the
// destinations' fields: blanks skipped before each, a field running to the
// next white-space or zero byte, cut to kFieldBufSize - 1 bytes; a line end
// or the text's end stops it. The byte at pEnd must be readable.
void SplitFields(const char* p, const char* pEnd, const CVelField* aFields, size_t* pnFirstText = nullptr)
{
    if (IsLineEnd(*pEnd)) {
        // The text ends where a line end stands anyway: every scan below
        // stops there without a bound.
        for (int i = 0; i < kMaxFields; ++i) {
            const CVelField& field = aFields[i];
            if (field.nType == 0)
                break;
            while (IsBlank(*p))
                ++p;
            if (IsLineEnd(*p))
                break;
            const bool bInt = (field.nType == 1 || field.nType == 3) && field.pDest != nullptr;
            if (!bInt || !ReadShortInt(p, &p, static_cast<int*>(field.pDest))) {
                const char* pField = p;
                while (!EndsField(*p))
                    ++p;
                const size_t nField = static_cast<size_t>(p - pField);
                StoreFieldInPlace(field, pField, nField);
                if (i == 0)
                    NoteFirstText(field, std::min(nField, static_cast<size_t>(kFieldBufSize - 1)), pnFirstText);
            }
            if (IsLineEnd(*p))
                break;
            ++p;   // the white-space byte that ended the field
        }
        return;
    }
    for (int i = 0; i < kMaxFields; ++i) {
        const CVelField& field = aFields[i];
        if (field.nType == 0)
            break;
        while (p < pEnd && IsBlank(*p))
            ++p;
        if (p == pEnd || IsLineEnd(*p))
            break;

        const char* pField = p;
        while (p < pEnd && *p != '\0' && !IsSpace(*p))
            ++p;
        char   szField[kFieldBufSize];
        size_t nField = std::min(static_cast<size_t>(p - pField), sizeof(szField) - 1);
        std::memcpy(szField, pField, nField);
        szField[nField] = '\0';
        StoreField(field, szField, nField);
        if (i == 0)
            NoteFirstText(field, nField, pnFirstText);

        if (p == pEnd || IsLineEnd(*p))
            break;
        ++p;   // the white-space byte that ended the field
    }
}

// The first byte from p on that ends a field (white space or zero). A line
// end stands at or before pLast, the last byte that may be read: words are
// read while they lie within it, the rest byte by byte.
inline const char* FindFieldEnd(const char* p, const char* pLast)
{
    using Word = std::uintptr_t;
    if constexpr (std::endian::native == std::endian::little) {
        const Word kOnes = ~Word(0) / 0xFF;   // 0x01 in every byte
        const Word kHigh = kOnes * 0x80;
        while (pLast - p >= static_cast<std::ptrdiff_t>(sizeof(Word)) - 1) {
            Word w;
            std::memcpy(&w, p, sizeof(w));
            // The high bit of each byte below 0x21 (white space and zero
            // are); above the first such byte a borrow may mark others,
            // below it none.
            const Word nBelow = (w - kOnes * (' ' + 1)) & ~w & kHigh;
            if (nBelow == 0) {
                p += sizeof(w);
                continue;
            }
            p += std::countr_zero(nBelow) / 8;
            if (EndsField(*p))
                return p;
            ++p;   // another control byte: part of the field
        }
    }
    while (!EndsField(*p))
        ++p;
    return p;
}

// SplitFields of a char-array field (pszTitle, kFieldBufSize bytes; *pnTitle
// the bytes it took) then nInts int fields (apnInt, none null), for a text
// that the line end at pEnd follows: the same stores, without the loop over
// the field types.
void SplitTitleAndInts(const char* p, const char* pEnd, char* pszTitle, size_t* pnTitle,
                       int* const* apnInt, int nInts)
{
    while (IsBlank(*p))
        ++p;
    if (IsLineEnd(*p))
        return;
    const char* pField = p;
    p = FindFieldEnd(p, pEnd);
    const size_t nStored = std::min(static_cast<size_t>(p - pField), static_cast<size_t>(kFieldBufSize - 1));
    if (nStored > 0)
        VelCopyShort(pszTitle, pField, nStored);
    pszTitle[nStored] = '\0';
    *pnTitle = nStored;
    for (int i = 0; i < nInts; ++i) {
        if (IsLineEnd(*p))
            return;
        ++p;   // the white-space byte that ended the field
        while (IsBlank(*p))
            ++p;
        if (IsLineEnd(*p))
            return;
        if (!ReadShortInt(p, &p, apnInt[i])) {
            const char* pInt = p;
            while (!EndsField(*p))
                ++p;
            StoreFieldInPlace(CVelField(apnInt[i]), pInt, static_cast<size_t>(p - pInt));
        }
    }
}

} // namespace

CVelIni::CVelIni()
    : m_fp(nullptr), m_pBuf(nullptr), m_pCur(nullptr), m_pLastLine(nullptr),
      m_pszText(nullptr), m_pLineBuf(nullptr), m_nSize(0), m_nTitle(0), m_nMode(0), m_nLines(0),
      m_pNextHeader(nullptr), m_nextHeaderLine()
{
    m_szFileName[0] = '\0';
    m_szTitle[0]    = '\0';
}

CVelIni::~CVelIni()
{
    FreeText();
    m_szFileName[0] = '\0';
}

bool CVelIni::Open(const char* pszFile, bool bTryAltForms)
{
    if (pszFile == nullptr || pszFile[0] == '\0')
        return false;
    // A second Open drops what the first one loaded.
    FreeText();
    m_szFileName[0] = '\0';

    const LoadPlan& plan = PlanFor(pszFile);
    const LoadAttempt* pAttempts = bTryAltForms ? plan.aOn : plan.aOff;
    int nAttempts = bTryAltForms ? plan.nOn : plan.nOff;
    for (int i = 0; i < nAttempts; ++i) {
        if (TryLoad(pszFile, pAttempts[i].pszExt, pAttempts[i].bScrambled))
            return true;
    }
    return false;
}

bool CVelIni::TryLoad(const char* pszFile, const char* pszExt, bool bScrambled)
{
    size_t nName = std::strlen(pszFile);
    size_t nExt  = std::strlen(pszExt);
    const size_t nRoom = sizeof(m_szFileName) - 1;

    size_t nCopy = std::min(nName, nRoom);
    std::memcpy(m_szFileName, pszFile, nCopy);
    size_t nExtCopy = std::min(nExt, nRoom - nCopy);
    std::memcpy(m_szFileName + nCopy, pszExt, nExtCopy);
    m_szFileName[nCopy + nExtCopy] = '\0';

    // A name cut to the buffer would be another file's name: no attempt.
    if (nName + nExt > nRoom)
        return false;
    return bScrambled ? LoadDat(m_szFileName) : LoadPlain(m_szFileName);
}

bool CVelIni::LoadPlain(const char* pszFile)
{
    // Only a regular file within the size limit opens; its size comes from
    // the file system, before anything is read.
    long nSize = -1;
    m_fp = platform::OpenDataFile(pszFile, &nSize);
    if (m_fp == nullptr)
        return false;

    bool bLoaded = false;
    if (nSize == 0) {
        bLoaded = true;   // an empty file reads as empty
    } else if (nSize > 0 && nSize < INT_MAX && AllocateText(static_cast<int>(nSize))) {
        size_t nRead = std::fread(m_pBuf, 1, static_cast<size_t>(nSize), m_fp);
        if (nRead == static_cast<size_t>(nSize)) {
            AcceptText(static_cast<int>(nSize));
            bLoaded = true;
        }
    }
    std::fclose(m_fp);
    m_fp = nullptr;
    if (!bLoaded)
        FreeText();
    return bLoaded;
}

bool CVelIni::LoadDat(const char* pszFile)
{
    bool bLoaded = false;
    if (m_datFile.Open(pszFile)) {
        int nSize = m_datFile.GetSize();
        if (nSize == 0) {
            bLoaded = true;
        } else if (nSize > 0 && nSize < INT_MAX && AllocateText(nSize)) {
            if (m_datFile.Read(m_pBuf, nSize) == nSize) {
                AcceptText(nSize);
                bLoaded = true;
            }
        }
    }
    // Closed on every path: its copy of the content is not needed any more.
    m_datFile.Close();
    if (!bLoaded)
        FreeText();
    return bLoaded;
}

bool CVelIni::AllocateText(int nSize)
{
    // The line scan reads whole words: zero bytes after the terminator keep
    // its reads inside the block.
    m_pBuf     = static_cast<char*>(std::malloc(static_cast<size_t>(nSize) + 1 + iniscan::kScanPadding));
    m_pLineBuf = static_cast<char*>(std::malloc(kLineBufSize));
    if (m_pBuf == nullptr || m_pLineBuf == nullptr) {
        VelNoteAllocFailure();
        // Only the two buffers: the caller still holds the open file and
        // closes it itself.
        std::free(m_pBuf);
        std::free(m_pLineBuf);
        m_pBuf     = nullptr;
        m_pLineBuf = nullptr;
        return false;
    }
    m_pLineBuf[0] = '\0';
    // A large text's buffer is written once by the read: huge pages save a
    // page fault per 4 KB where the block is fresh from the system.
    platform::AdviseHugePages(m_pBuf, static_cast<size_t>(nSize) + 1 + iniscan::kScanPadding);
    std::memset(m_pBuf + nSize + 1, 0, iniscan::kScanPadding);
    return true;
}

void CVelIni::AcceptText(int nSize)
{
    m_pBuf[nSize] = '\0';
    m_nSize       = nSize;
    m_pCur        = m_pBuf;
    m_pLastLine   = m_pBuf + nSize;
    m_pNextHeader = nullptr;
}

void CVelIni::FreeText()
{
    if (m_fp != nullptr) {
        std::fclose(m_fp);
        m_fp = nullptr;
    }
    std::free(m_pBuf);
    std::free(m_pLineBuf);
    m_pBuf      = nullptr;
    m_pLineBuf  = nullptr;
    m_pCur      = nullptr;
    m_pLastLine = nullptr;
    m_nSize     = 0;
    m_szTitle[0] = '\0';
    m_nTitle    = 0;
    m_vecLine.clear();
    m_nLines    = 0;
    m_pNextHeader = nullptr;
    m_datFile.Close();
}

const char* CVelIni::GetLine(int* pnLen, bool bRaw)
{
    if (m_nMode == 2) {
        size_t nLen = m_pszText != nullptr ? std::strlen(m_pszText) : 0;
        *pnLen = static_cast<int>(std::min(nLen, static_cast<size_t>(INT_MAX)));
        return m_pszText;
    }
    if (IsNoData())
        return nullptr;
    RawLine line;
    if (!NextDataLine(m_pCur, m_pBuf + m_nSize, &m_pLastLine, &line))
        return nullptr;
    *pnLen = line.nLen;
    if (bRaw)
        return line.pFirst;
    // The copy is cut to the line buffer; the line is measured whole.
    size_t nCopied = std::min(static_cast<size_t>(line.pEnd - line.pFirst),
                              static_cast<size_t>(kLineBufSize - 1));
    std::memcpy(m_pLineBuf, line.pFirst, nCopied);
    m_pLineBuf[nCopied] = '\0';
    return m_pLineBuf;
}

bool CVelIni::NextSection()
{
    if (IsNoData())
        return false;
    m_nLines = 0;

    const char* const pTextEnd = m_pBuf + m_nSize;
    RawLine line;
    if (m_pCur == m_pNextHeader) {
        // The header that ended the last section, as its scan then found it;
        // scanned again from here it would move the cursor so.
        line = m_nextHeaderLine;
        if (line.pNext == nullptr) {
            m_pLastLine = m_pCur;
            m_pCur = pTextEnd;
        } else {
            m_pCur = line.pNext;
        }
    } else {
        do {
            if (!NextDataLine(m_pCur, pTextEnd, &m_pLastLine, &line))
                return false;
        } while (!IsHeader(line.pFirst, line.nLen));
    }

    size_t nSize = static_cast<size_t>(line.nLen);
    ASSERT(sizeof(m_szTitle) > nSize - 2);
    static_assert(sizeof(m_szTitle) == iniscan::kMaxTitleBytes + 1, "the name is cut to the title");
    size_t nFull = 0;
    size_t nName = 0;
    const char* pName = iniscan::HeaderName(line, &nName, &nFull);
    std::memcpy(m_szTitle, pName, nName);
    m_szTitle[nName] = '\0';
    m_nTitle = nName;   // a line holds no zero byte: the name has none either

    // The cursor and the lines stay in locals while the section's lines are
    // collected; each line goes into room made ahead.
    const char* pCur = m_pCur;
    size_t nLines = 0;
    SectionLine* pLines = m_vecLine.data();
    size_t nRoom = m_vecLine.size();
    while (NextDataLine(pCur, pTextEnd, &m_pLastLine, &line)) {
        if (IsHeader(line.pFirst, line.nLen)) {
            // The next NextSection starts with this header.
            pCur = line.pFirst;
            m_pNextHeader = pCur;
            m_nextHeaderLine = line;
            break;
        }
        if (nLines == nRoom) {
            if (!GrowLines()) {
                m_pCur = pCur;   // out of memory: the section cannot be collected (m_nLines stays 0)
                return false;
            }
            pLines = m_vecLine.data();
            nRoom = m_vecLine.size();
        }
        pLines[nLines++] = SectionLine{ line.pFirst, line.pEnd };
    }
    m_nLines = nLines;
    m_pCur = pCur;
    return true;
}

bool CVelIni::GrowLines()
{
    try {
        m_vecLine.resize(std::max<size_t>(16, 2 * m_vecLine.size()));
    } catch (const std::bad_alloc&) {
        VelNoteAllocFailure();
        return false;
    }
    return true;
}

int CVelIni::GetLineCount() const
{
    return static_cast<int>(m_nLines);
}

bool CVelIni::GetTitle(CVelString& str) const
{
    if (m_szTitle[0] == '\0')
        return false;
    str = m_szTitle;
    return true;
}

bool CVelIni::GetValue(const std::string& strKey, char* pBuf, int nBufSize)
{
    return GetValue(strKey.data(), strKey.size(), pBuf, nBufSize);
}

bool CVelIni::GetValue(const char* pKey, size_t nKey, char* pBuf, int nBufSize)
{
    if (IsNoData())
        return false;
    if (nKey == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (pBuf == nullptr || nBufSize < 1 || nBufSize > kValueBufSize)
        return false;

    size_t nValue = 0;
    bool bFinal = false;
    const char* p = FindValue(pKey, nKey, &nValue, &bFinal);
    if (p == nullptr)
        return false;

    if (bFinal) {
        // The unterminated final line: the rest of the text as it is.
        int nSize = static_cast<int>(std::min(nValue, static_cast<size_t>(kValueBufSize - 1)));
        ASSERT(nBufSize > nSize);
        nSize = std::min(nSize, nBufSize - 1);
        std::memcpy(pBuf, p, static_cast<size_t>(nSize));
        pBuf[nSize] = '\0';
        return true;
    }

    size_t n = std::min(nValue, static_cast<size_t>(nBufSize - 1));
    std::memcpy(pBuf, p, n);
    pBuf[n] = '\0';
    if (n == 0) {
        LogMsg("%s file format wrong!", m_szFileName);
        return false;
    }
    return true;
}

[[gnu::always_inline]] inline const char* CVelIni::FindString(const CVelString& strKey, int nKeyLength,
                                                              size_t* pnLen)
{
    if (IsNoData())
        return nullptr;
    // Up to the key's first zero byte (a string may hold one).
    const char* pKey = strKey.GetBuffer();
    const size_t nKey = static_cast<size_t>(CutAtZero(pKey, static_cast<size_t>(nKeyLength)) - pKey);
    if (nKey == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return nullptr;
    }

    size_t nValue = 0;
    bool bFinal = false;
    const char* p = FindValue(strKey.GetBuffer(), nKey, &nValue, &bFinal);
    if (p == nullptr)
        return nullptr;
    nValue = std::min(nValue, static_cast<size_t>(kValueBufSize - 1));
    if (nValue == 0 && !bFinal) {
        LogMsg("%s file format wrong!", m_szFileName);
        return nullptr;
    }
    *pnLen = nValue;
    return p;
}

bool CVelIni::GetStringChecked(const CVelString& strKey, CVelString* pValue)
{
    const int nKeyLength = strKey.GetLength();   // IsEmpty: 0
    if (nKeyLength == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (pValue == nullptr)
        return false;
    size_t nValue = 0;
    const char* p = FindString(strKey, nKeyLength, &nValue);
    if (p == nullptr)
        return false;

    // The value is assigned in place: the byte after it stands in for the
    // terminator of a copy while the string takes it, then is put back. The
    // text is the reader's own and holds no zero byte before that one.
    char* pValueText = m_pBuf + (p - m_pBuf);
    char chAfter = pValueText[nValue];
    pValueText[nValue] = '\0';
    pValue->AssignMeasured(pValueText, static_cast<int>(nValue));
    pValueText[nValue] = chAfter;
    return true;
}

bool CVelIni::GetStringViewChecked(const CVelString& strKey, const char** ppValue, int* pnLen)
{
    const int nKeyLength = strKey.GetLength();   // IsEmpty: 0
    if (nKeyLength == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (ppValue == nullptr || pnLen == nullptr)
        return false;
    size_t nValue = 0;
    const char* p = FindString(strKey, nKeyLength, &nValue);
    if (p == nullptr)
        return false;
    *ppValue = p;
    *pnLen   = static_cast<int>(nValue);
    return true;
}

bool CVelIni::GetInt(const std::string& strKey, int* pValue)
{
    if (strKey.empty()) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (pValue == nullptr)
        return false;
    char szValue[kValueBufSize];
    if (!GetValue(strKey, szValue, sizeof(szValue)))
        return false;
    *pValue = VelAtoi(szValue);
    return true;
}

bool CVelIni::GetIntInText(const char* pKey, size_t nKey, int* pValue)
{
    if (nKey == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (pValue == nullptr || IsNoData())
        return false;
    size_t nValue = 0;
    bool bFinal = false;
    const char* p = FindValue(pKey, nKey, &nValue, &bFinal);
    if (p == nullptr)
        return false;
    const size_t nKept = std::min(nValue, static_cast<size_t>(kValueBufSize - 1));
    if (nKept == 0 && !bFinal) {
        LogMsg("%s file format wrong!", m_szFileName);
        return false;
    }
    // In place, the conversion stops where it would on GetInt's copy: the
    // final line is followed by the text's terminator, and any other value
    // by its line end (LF, CR or zero), which a conversion that has passed a
    // byte above the blanks does not read as a digit. A value cut short, or
    // one that may be nothing but blanks, is converted from a bounded copy.
    if (nKept == nValue &&
        (bFinal || static_cast<unsigned char>(p[nKept - 1]) > static_cast<unsigned char>(' '))) {
        *pValue = VelAtoi(p);
        return true;
    }
    char szValue[kValueBufSize];
    std::memcpy(szValue, p, nKept);
    szValue[nKept] = '\0';
    *pValue = VelAtoi(szValue);
    return true;
}

bool CVelIni::ReadLine(std::string& str)
{
    int nLen = 0;
    const char* pszLine = GetLine(&nLen, false);
    if (pszLine == nullptr)
        return false;
    str = pszLine;
    return true;
}

bool CVelIni::ReadFields(CVelField f0, CVelField f1, CVelField f2, CVelField f3, CVelField f4,
                         CVelField f5, CVelField f6, CVelField f7, CVelField f8, CVelField f9)
{
    int nLen = 0;
    const char* p = GetLine(&nLen, false);
    if (p == nullptr)
        return false;
    const CVelField aFields[kMaxFields] = { f0, f1, f2, f3, f4, f5, f6, f7, f8, f9 };
    SplitFields(p, p + std::strlen(p), aFields);
    return true;
}

bool CVelIni::ParseText(const char* pszText, CVelField f0, CVelField f1, CVelField f2,
                        CVelField f3, CVelField f4, CVelField f5, CVelField f6, CVelField f7,
                        CVelField f8, CVelField f9)
{
    if (pszText == nullptr)
        return false;
    m_pszText = pszText;
    m_nMode   = 2;
    bool bRead = ReadFields(f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);
    m_nMode   = 0;
    m_pszText = nullptr;
    return bRead;
}

bool CVelIni::ParseString(const CVelString& strText, CVelField f0, CVelField f1, CVelField f2,
                          CVelField f3, CVelField f4, CVelField f5, CVelField f6, CVelField f7,
                          CVelField f8, CVelField f9)
{
    if (strText.IsEmpty())
        return false;
    const CVelField aFields[kMaxFields] = { f0, f1, f2, f3, f4, f5, f6, f7, f8, f9 };
    // The copy ParseString's text is cut to: up to its first zero byte, at
    // most kTextBufSize - 1 bytes. Split in place unless a destination is
    // the string itself, which a field would overwrite while it is read.
    const char* p = strText.GetBuffer();
    size_t nLen = std::min(static_cast<size_t>(strText.GetLength()), static_cast<size_t>(kTextBufSize - 1));
    const char* pEnd = CutAtZero(p, nLen);
    if (!WritesTo(aFields, &strText)) {
        SplitFields(p, pEnd, aFields);
        return true;
    }
    char szText[kTextBufSize];
    size_t nCopy = static_cast<size_t>(pEnd - p);
    std::memcpy(szText, p, nCopy);
    szText[nCopy] = '\0';
    SplitFields(szText, szText + nCopy, aFields);
    return true;
}

bool CVelIni::ParseMeasured(const char* pText, int nLen, CVelField f0, CVelField f1, CVelField f2,
                            CVelField f3, CVelField f4, CVelField f5, CVelField f6, CVelField f7,
                            CVelField f8, CVelField f9)
{
    const CVelField aFields[kMaxFields] = { f0, f1, f2, f3, f4, f5, f6, f7, f8, f9 };
    return ParseMeasuredFields(pText, nLen, aFields);
}

bool CVelIni::ParseMeasuredFields(const char* pText, int nLen, const CVelField* aFields, size_t* pnFirstText)
{
    if (pText == nullptr || nLen <= 0)
        return false;
    size_t nCut = std::min(static_cast<size_t>(nLen), static_cast<size_t>(kTextBufSize - 1));
    // Where a line end follows the text, the split stops at its first zero
    // byte by itself (a zero ends a field and the line): no search for it.
    const char* pEnd = IsLineEnd(pText[nCut]) ? pText + nCut : CutAtZero(pText, nCut);
    SplitFields(pText, pEnd, aFields, pnFirstText);
    return true;
}

bool CVelIni::ParseTitleAndInts(const char* pText, int nLen, char* pszTitle, size_t* pnTitle,
                                int* const* apnInt, int nInts)
{
    if (pText == nullptr || nLen <= 0)
        return false;
    const size_t nCut = std::min(static_cast<size_t>(nLen), static_cast<size_t>(kTextBufSize - 1));
    if (nInts >= 0 && nInts < kMaxFields && IsLineEnd(pText[nCut])) {
        SplitTitleAndInts(pText, pText + nCut, pszTitle, pnTitle, apnInt, nInts);
        return true;
    }
    // Any other text: the general split, the same fields in an array.
    CVelField aFields[kMaxFields] = {CVelField(10, pszTitle), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < nInts && i + 1 < kMaxFields; ++i)
        aFields[i + 1] = CVelField(apnInt[i]);
    return ParseMeasuredFields(pText, nLen, aFields, pnTitle);
}
