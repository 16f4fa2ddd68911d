// The data file reader: loads one text data file whole and walks it by
// section, key, line or typed field. Lines and fields are bytes of the
// multibyte code page; nothing is decoded.
#include "base/VelIni.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

#include "platform/PlatformFile.h"
#include "platform/PlatformText.h"

#define VEL_SOURCE_NAME "VelGameBase\\VelIni.cpp"
#include "base/VelLog.h"

namespace {

const int kLineBufSize  = 1024;   // copy of the line last read, terminator included
const int kScanPadding  = static_cast<int>(sizeof(std::uintptr_t));   // zero bytes after the terminator
const int kValueBufSize = 1024;   // GetString / GetInt value, terminator included
const int kFieldBufSize = 256;    // one field of ReadFields, terminator included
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

// Whether the byte is a blank: space or tab.
bool IsBlank(char ch)
{
    return ch == ' ' || ch == '\t';
}

// Whether the byte ends a line: LF, CR or a zero byte.
bool IsLineEnd(char ch)
{
    return ch == '\n' || ch == '\r' || ch == '\0';
}

// The first byte at or after p that is not a blank; a zero byte stops it.
char* SkipBlanks(char* p)
{
    while (IsBlank(*p))
        ++p;
    return p;
}

// The first byte at or after p that ends a line: LF, CR or a zero byte; the
// text's terminator stops the scan at the latest. Reads the text a word at a
// time, so kScanPadding readable bytes must follow the terminator.
template <typename Char>
Char* FindLineEnd(Char* p)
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

// Whether the byte is white space as the C locale's isspace has it.
bool IsSpace(char ch)
{
    return ch == ' ' || (ch >= '\t' && ch <= '\r');
}

// Whether a data line of measured length nLen opens a section: "[" ... "]".
bool IsHeader(const char* pLine, int nLen)
{
    return nLen >= 2 && pLine[0] == '[' && pLine[nLen - 1] == ']';
}

// Whether a line starting at pLine is a comment: ";" or "//".
bool IsComment(const char* pLine)
{
    return pLine[0] == ';' || (pLine[0] == '/' && pLine[1] == '/');
}

// One line of the text as the reader splits it.
struct RawLine {
    char* pFirst;   // its first byte that is not a blank
    char* pEnd;     // the byte that ends it: LF, CR, zero or the text's terminator
    char* pNext;    // where the next line starts; null for the final line
    int   nLen;     // measured length: from pFirst to its last byte that is not a blank
};

// The line that starts at pLine, in a text that ends (with its terminator) at
// pTextEnd.
inline RawLine ScanLine(char* pLine, char* pTextEnd)
{
    RawLine line;
    line.pFirst = SkipBlanks(pLine);
    // The text's terminator at pTextEnd stops both scans.
    char* p = FindLineEnd(line.pFirst);
    char* pCounted = p;   // one past the last byte that is not a blank
    while (pCounted > line.pFirst && IsBlank(pCounted[-1]))
        --pCounted;
    line.nLen = static_cast<int>(pCounted - line.pFirst);
    line.pEnd = p;
    // A CR takes the byte after it as well, whatever it is (the LF of CR LF);
    // a line without a complete line end is the final one.
    ptrdiff_t nEndBytes = (p < pTextEnd && *p == '\r') ? 2 : 1;
    line.pNext = pTextEnd - p < nEndBytes ? nullptr : p + nEndBytes;
    return line;
}

// Whether a data line (not blank, not a comment) follows the cursor: then
// *pLine is that line and pCur stands after it. Every line passed over moves
// the cursor; the final line leaves it at pTextEnd and its start in *ppLastLine.
inline bool NextDataLine(char*& pCur, char* pTextEnd, char** ppLastLine, RawLine* pLine)
{
    while (pCur < pTextEnd) {
        char* pStart = pCur;
        *pLine = ScanLine(pStart, pTextEnd);
        if (pLine->pNext == nullptr) {
            *ppLastLine = pStart;
            pCur = pTextEnd;
        } else {
            pCur = pLine->pNext;
        }
        if (pLine->nLen > 0 && !IsComment(pLine->pFirst))
            return true;
    }
    return false;
}

// The value part of a line, just after "key=", or null when the line does not
// start with the key's bytes followed by "=". Stops at any zero byte, so it
// never reads past the text's terminator.
const char* MatchKey(const char* pLine, const char* pKey, size_t nKey)
{
    for (size_t i = 0; i < nKey; ++i) {
        if (pLine[i] == '\0' || pLine[i] != pKey[i])
            return nullptr;
    }
    return pLine[nKey] == '=' ? pLine + nKey + 1 : nullptr;
}

// The value part of a data line of nLine bytes (its line end not counted)
// that starts with the key's bytes followed by "=", or null. A key shorter
// than the line cannot meet a zero byte or a line end on the way, so its last
// byte and the "=" are tested first; a longer one may match across lines.
inline const char* MatchKeyInLine(const char* pLine, size_t nLine, const char* pKey, size_t nKey)
{
    if (nKey == 0 || nKey >= nLine)
        return MatchKey(pLine, pKey, nKey);
    if (pLine[nKey] != '=' || pLine[nKey - 1] != pKey[nKey - 1])
        return nullptr;
    for (size_t i = 0; i + 1 < nKey; ++i) {
        if (pLine[i] != pKey[i])
            return nullptr;
    }
    return pLine + nKey + 1;
}

// The length of a string's text up to its first zero byte (keys are short:
// counted here rather than by a call).
size_t TextBytes(const CVelString& str)
{
    const char* p = str.GetBuffer();
    size_t nLen = static_cast<size_t>(str.GetLength());
    for (size_t i = 0; i < nLen; ++i) {
        if (p[i] == '\0')
            return i;
    }
    return nLen;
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
        *static_cast<int*>(field.pDest) = std::atoi(pszText);
        break;
    case 2:
        *static_cast<std::int64_t*>(field.pDest) = std::strtoll(pszText, nullptr, 10);
        break;
    case 4:
    case 5:
        *static_cast<std::int16_t*>(field.pDest) =
            static_cast<std::int16_t>(static_cast<std::uint16_t>(std::atoi(pszText) & 0xFFFF));
        break;
    case 6:
    case 7:
        *static_cast<std::int32_t*>(field.pDest) = static_cast<std::int32_t>(std::atol(pszText));
        break;
    case 8:
        *static_cast<float*>(field.pDest) = NarrowToFloat(std::atof(pszText));
        break;
    case 9:
        *static_cast<double*>(field.pDest) = std::atof(pszText);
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

} // namespace

CVelIni::CVelIni()
    : m_fp(nullptr), m_pBuf(nullptr), m_pCur(nullptr), m_pLastLine(nullptr),
      m_pszText(nullptr), m_pLineBuf(nullptr), m_nSize(0), m_nTitle(0), m_nMode(0)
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
    m_pBuf     = static_cast<char*>(std::malloc(static_cast<size_t>(nSize) + 1 + kScanPadding));
    m_pLineBuf = static_cast<char*>(std::malloc(kLineBufSize));
    if (m_pBuf == nullptr || m_pLineBuf == nullptr) {
        // Only the two buffers: the caller still holds the open file and
        // closes it itself.
        std::free(m_pBuf);
        std::free(m_pLineBuf);
        m_pBuf     = nullptr;
        m_pLineBuf = nullptr;
        return false;
    }
    m_pLineBuf[0] = '\0';
    std::memset(m_pBuf + nSize + 1, 0, kScanPadding);
    return true;
}

void CVelIni::AcceptText(int nSize)
{
    m_pBuf[nSize] = '\0';
    m_nSize       = nSize;
    m_pCur        = m_pBuf;
    m_pLastLine   = m_pBuf + nSize;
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
    m_datFile.Close();
}

bool CVelIni::IsNoData() const
{
    return m_pCur == nullptr || m_pBuf == nullptr || m_nSize == 0;
}

bool CVelIni::IsEnd() const
{
    return (m_pCur - m_pBuf) >= m_nSize;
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
    m_vecLine.clear();

    char* const pTextEnd = m_pBuf + m_nSize;
    RawLine line;
    do {
        if (!NextDataLine(m_pCur, pTextEnd, &m_pLastLine, &line))
            return false;
    } while (!IsHeader(line.pFirst, line.nLen));

    size_t nSize = static_cast<size_t>(line.nLen);
    ASSERT(sizeof(m_szTitle) > nSize - 2);
    size_t nName = std::min(nSize - 2, sizeof(m_szTitle) - 1);
    std::memcpy(m_szTitle, line.pFirst + 1, nName);
    m_szTitle[nName] = '\0';
    m_nTitle = nName;   // a line holds no zero byte: the name has none either

    // The cursor stays in a local while the section's lines are collected.
    char* pCur = m_pCur;
    while (NextDataLine(pCur, pTextEnd, &m_pLastLine, &line)) {
        if (IsHeader(line.pFirst, line.nLen)) {
            // The next NextSection starts with this header.
            pCur = line.pFirst;
            break;
        }
        try {
            m_vecLine.push_back(SectionLine{ line.pFirst, line.pEnd });
        } catch (const std::bad_alloc&) {
            m_vecLine.clear();   // out of memory: the section cannot be collected
            m_pCur = pCur;
            return false;
        }
    }
    m_pCur = pCur;
    return true;
}

int CVelIni::GetLineCount() const
{
    return static_cast<int>(m_vecLine.size());
}

bool CVelIni::GetTitle(std::string& str) const
{
    if (m_szTitle[0] == '\0')
        return false;
    str.assign(m_szTitle, m_nTitle);
    return true;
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

const char* CVelIni::FindValue(const char* pKey, size_t nKey, size_t* pnLen, bool* pbFinal) const
{
    for (const SectionLine& line : m_vecLine) {
        const char* p = MatchKeyInLine(line.pFirst, static_cast<size_t>(line.pEnd - line.pFirst),
                                       pKey, nKey);
        if (p == nullptr)
            continue;
        if (p >= m_pLastLine) {
            *pbFinal = true;
            *pnLen   = static_cast<size_t>(m_pBuf + m_nSize - p);
            return p;
        }
        *pbFinal = false;
        while (*p == ' ')
            ++p;
        // A key that holds a line end matches across lines: its value then
        // ends with the line it lies on, not with the line the match began on.
        const char* pEnd = p <= line.pEnd ? line.pEnd : FindLineEnd(p);
        *pnLen = static_cast<size_t>(pEnd - p);
        return p;
    }
    return nullptr;
}

bool CVelIni::GetString(const CVelString& strKey, CVelString* pValue)
{
    if (strKey.IsEmpty()) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }
    if (pValue == nullptr)
        return false;
    if (IsNoData())
        return false;
    size_t nKey = TextBytes(strKey);
    if (nKey == 0) {
        LogMsg("read %s key wrong!", m_szFileName);
        return false;
    }

    size_t nValue = 0;
    bool bFinal = false;
    const char* p = FindValue(strKey.GetBuffer(), nKey, &nValue, &bFinal);
    if (p == nullptr)
        return false;
    nValue = std::min(nValue, static_cast<size_t>(kValueBufSize - 1));
    if (nValue == 0 && !bFinal) {
        LogMsg("%s file format wrong!", m_szFileName);
        return false;
    }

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
    *pValue = std::atoi(szValue);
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
    for (const CVelField& field : aFields) {
        if (field.nType == 0)
            break;
        while (IsBlank(*p))
            ++p;
        if (IsLineEnd(*p))
            break;

        // The field runs to the next white-space or zero byte; its copy is cut.
        char   szField[kFieldBufSize];
        size_t nField = 0;
        while (*p != '\0' && !IsSpace(*p)) {
            if (nField < sizeof(szField) - 1)
                szField[nField++] = *p;
            ++p;
        }
        szField[nField] = '\0';
        StoreField(field, szField, nField);

        if (IsLineEnd(*p))
            break;
        ++p;   // the white-space byte that ended the field
    }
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
    char szText[kTextBufSize];
    size_t nCopy = std::min(std::strlen(strText.GetBuffer()), sizeof(szText) - 1);
    std::memcpy(szText, strText.GetBuffer(), nCopy);
    szText[nCopy] = '\0';
    return ParseText(szText, f0, f1, f2, f3, f4, f5, f6, f7, f8, f9);
}
