// CVelString: copy-on-write byte string with reference-counted heap blocks.
#define VEL_SOURCE_NAME "VelGameBase\\VelString.cpp"
#include "base/VelString.h"

#include <climits>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <cwchar>

#include "base/VelLog.h"
#include "base/VelMemory.h"
#include "platform/PlatformAtomic.h"
#include "platform/PlatformFormat.h"
#include "platform/PlatformText.h"

CVelStringEmptyBlock CVelString::s_emptyBlock = { { -1, 0, 0 }, '\0' };

static_assert(offsetof(CVelStringEmptyBlock, chNil) == sizeof(CVelStringHeader),
              "the empty text must lie right behind its header");

namespace {

const int kLoggedLength = 1024;   // results of this length or more are logged
constexpr bool FALSE = false;     // the condition of the assertion on unknown conversions

// ASSERT for a condition computed in another way than its text reads (a count
// read atomically, a test done once for two uses): the line shows pszText.
#define ASSERT_TEXT(cond, pszText) \
    do { if (!(cond)) LogAssertion(pszText, __LINE__, VEL_SOURCE_NAME); } while (0)

// The reference count of a header, read atomically.
int RefsOf(const CVelStringHeader* pData)
{
    return platform::AtomicLoad(&pData->nRefs);
}

// The characters of a heap block (they follow its header).
char* CharsOf(CVelStringHeader* pData)
{
    return reinterpret_cast<char*>(pData + 1);
}

// The length of a format and its arguments as the formatter writes them; 0
// when it cannot be measured.
int MeasureFormatted(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    int nLen = platform::FormatLength(pszFormat, args);
    va_end(args);
    return nLen > 0 ? nLen : 0;
}

// Reads a decimal number at p (advancing p past its digits), saturated at
// INT_MAX; 0 when there is none.
int ReadDecimal(const char*& p)
{
    long long n = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (n < INT_MAX)
            n = n * 10 + (*p - '0');
    }
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Item length of a character or text conversion: cut to a non-zero precision,
// raised to the width.
long long CutAndWiden(long long nItemLen, int nWidth, int nPrecision)
{
    if (nPrecision != 0 && nItemLen > nPrecision)
        nItemLen = nPrecision;
    if (nItemLen < nWidth)
        nItemLen = nWidth;
    return nItemLen;
}

// The larger of width + precision and a floor, without overflow.
long long AtLeast(int nWidth, int nPrecision, long long nFloor)
{
    long long n = static_cast<long long>(nWidth) + nPrecision;
    return n > nFloor ? n : nFloor;
}

} // namespace

// ---- construction and destruction ------------------------------------------

void CVelString::CopyUnshareable(const CVelString& stringSrc, int nSrcRefs)
{
    // m_pchData holds the source's characters here, as the inline part left it.
    ASSERT_TEXT(nSrcRefs != 0, "stringSrc.GetData()->nRefs != 0");
    if (nSrcRefs >= 0) {
        // A count of 0 is shared like any other (the assertion above told);
        // a header with a count of 0 is never the shared empty one.
        platform::AtomicIncrement(&GetData()->nRefs);
    } else {
        InitEmpty();
        *this = stringSrc.m_pchData;
    }
}

CVelString::CVelString(const char* lpsz)
{
    InitEmpty();
    int nLen = TextLength(lpsz);
    if (nLen != 0) {
        AllocData(nLen);
        if (GetData()->nAllocLength >= nLen)   // stays empty when memory ran out
            std::memcpy(m_pchData, lpsz, static_cast<size_t>(nLen));
    }
}

CVelString::CVelString(const std::string& str)
    : CVelString(str.c_str())
{
}

// ---- assignment -------------------------------------------------------------

CVelString& CVelString::operator=(const CVelString& stringSrc)
{
    if (m_pchData == stringSrc.m_pchData)
        return *this;
    CVelStringHeader* pData = GetData();
    CVelStringHeader* pSrc = stringSrc.GetData();
    if ((RefsOf(pData) < 0 && NoninitData(pData)) || RefsOf(pSrc) < 0) {
        AssignText(pSrc->nLength, stringSrc.m_pchData);
    } else {
        ReleaseData();
        ASSERT(NoninitData( stringSrc.GetData() ));
        m_pchData = stringSrc.m_pchData;
        platform::AtomicIncrement(&pSrc->nRefs);
    }
    return *this;
}

CVelString& CVelString::operator=(const char* lpsz)
{
    ASSERT(lpsz == NULL || CVelString::IsValidString(lpsz));
    if (Compare(lpsz) == 0)
        return *this;
    AssignText(TextLength(lpsz), lpsz);   // an unreadable text measures 0 on Windows
    return *this;
}

CVelString& CVelString::AssignMeasuredCompared(const char* lpsz, int nLen)
{
    // What operator= does once the text has passed its test and been measured.
    if (platform::MbsCompare(m_pchData, lpsz) == 0)
        return *this;
    CVelStringHeader* pData = GetData();
    if (RefsOf(pData) == 1 && nLen <= pData->nAllocLength) {
        // AssignText on a block of its own with room: no block to prepare.
        std::memmove(m_pchData, lpsz, static_cast<size_t>(nLen));
        pData->nLength = nLen;
        m_pchData[nLen] = '\0';
        return *this;
    }
    AssignText(nLen, lpsz);
    return *this;
}

// ---- queries ------------------------------------------------------------------

int CVelString::GetCapacity() const
{
    return GetData()->nAllocLength;
}

int CVelString::Compare(const char* lpsz) const
{
    if (lpsz == nullptr)
        return 1;
    bool bValid = IsValidString(lpsz);
    ASSERT_TEXT(bValid, "IsValidString(lpsz)");
    if (!bValid)   // not read: it orders after every text
        return 1;
    return platform::MbsCompare(m_pchData, lpsz);
}

bool CVelString::IsValidString(const char* lpsz, int nLength)
{
    return lpsz != nullptr && platform::IsReadableString(lpsz, nLength);
}

int CVelString::TextLength(const char* lpsz)
{
    return platform::TextLength(lpsz);
}

CVelString& CVelString::EmptyString()
{
    static CVelString s_empty;
    return s_empty;
}

CVelStringHeader* CVelString::GetData() const
{
    ASSERT(m_pchData != NULL);
    return reinterpret_cast<CVelStringHeader*>(m_pchData) - 1;
}

// ---- formatting ---------------------------------------------------------------

void CVelString::Format(const char* lpszFormat, ...)
{
    ASSERT(CVelString::IsValidString(lpszFormat));
    va_list argList;
    va_start(argList, lpszFormat);
    FormatArgs(lpszFormat, argList);
    va_end(argList);
}

void CVelString::FormatArgs(const char* lpszFormat, va_list argList)
{
    bool bValid = CVelString::IsValidString(lpszFormat);
    ASSERT_TEXT(bValid, "CVelString::IsValidString(lpszFormat)");
    if (!bValid)   // nothing to format: the string is left as it is
        return;

    CVelStringHeader* pData = Header();
    int nRefs = platform::AtomicPeek(&pData->nRefs);
    bool bOwnBlock = nRefs <= 1 && NoninitData(pData);
    // The estimate also tells whether a text argument lies in this string's
    // own block: formatting there would overwrite it while it is read.
    FormatFacts facts;
    va_list argCopy;
    va_copy(argCopy, argList);
    int nMaxLen = EstimateFormat(lpszFormat, argCopy, bOwnBlock ? pData : nullptr, &facts);
    va_end(argCopy);

    if (bOwnBlock && !facts.bArgInBlock && nMaxLen <= pData->nAllocLength) {
        // The block is this string's alone and has room: what GetWriteBuffer
        // would hand out, without asking again.
        va_copy(argCopy, argList);
        int nLen = platform::FormatV(m_pchData, static_cast<size_t>(pData->nAllocLength) + 1,
                                     lpszFormat, argCopy);
        va_end(argCopy);
        if (nLen >= 0) {
            CommitFormatted(nLen, facts.bCharacter);
            return;
        }
        FormatIntoBuffer(lpszFormat, argList, nMaxLen);
        return;
    }

    // Into a new block, while the old one, which the arguments may point
    // into, stays alive until the result is made. Its room is the one
    // GetWriteBuffer would give for the estimate.
    int nRoom = nMaxLen;
    if (bOwnBlock && nMaxLen <= pData->nAllocLength)
        nRoom = pData->nAllocLength;
    else if (pData->nLength > nRoom)
        nRoom = pData->nLength;
    CVelString strOld;
    strOld.m_pchData = m_pchData;   // takes over this string's share of the old block
    InitEmpty();
    if (!FormatIntoBuffer(lpszFormat, argList, nRoom)) {
        // No memory: the string is left as it is.
        m_pchData = strOld.m_pchData;
        strOld.InitEmpty();
    }
}

bool CVelString::FormatIntoBuffer(const char* lpszFormat, va_list argList, int nMaxLen)
{
    if (GetWriteBuffer(nMaxLen) == nullptr)
        return false;
    int nLen = FormatIntoRoom(lpszFormat, argList);
    if (nLen < 0) {
        // The estimate fell short: make room for the measured result and format
        // again; when that fails too, the string ends empty rather than cut.
        va_list argCopy;
        va_copy(argCopy, argList);
        int nNeeded = platform::FormatLength(lpszFormat, argCopy);
        va_end(argCopy);
        if (nNeeded >= 0 && GetWriteBuffer(nNeeded) != nullptr)
            nLen = FormatIntoRoom(lpszFormat, argList);
        if (nLen < 0) {
            CommitBuffer(0);
            return true;
        }
    }
    CommitBuffer(-1);
    if (GetLength() >= kLoggedLength)
        LogMsg("GetLength() >= 1024;%s", m_pchData);
    return true;
}

void CVelString::CommitFormatted(int nLen, bool bMeasure)
{
    // What CommitBuffer(-1) does after a result of nLen bytes in a block of
    // this string's own: the length up to the first zero byte, which only a
    // character conversion can write.
    const void* pZero = bMeasure ? std::memchr(m_pchData, '\0', static_cast<size_t>(nLen)) : nullptr;
    if (pZero != nullptr)
        nLen = static_cast<int>(static_cast<const char*>(pZero) - m_pchData);
    Header()->nLength = nLen;
    m_pchData[nLen] = '\0';
    if (nLen >= kLoggedLength)
        LogMsg("GetLength() >= 1024;%s", m_pchData);
}

int CVelString::FormatIntoRoom(const char* lpszFormat, va_list argList)
{
    va_list args;
    va_copy(args, argList);
    int nLen;
    if (NoninitData(GetData()))
        nLen = platform::FormatV(m_pchData, static_cast<size_t>(GetData()->nAllocLength) + 1,
                                 lpszFormat, args);
    else   // the shared empty byte is never written: only an empty result fits
        nLen = platform::FormatLength(lpszFormat, args) == 0 ? 0 : -1;
    va_end(args);
    return nLen;
}

int CVelString::EstimateFormatLength(const char* lpszFormat, va_list argList)
{
    return EstimateFormat(lpszFormat, argList, nullptr, nullptr);
}

// Whether a text argument starts inside the characters of a block.
static bool PointsInto(const void* p, const CVelStringHeader* pBlock)
{
    if (pBlock == nullptr || p == nullptr)
        return false;
    const char* pch = static_cast<const char*>(p);
    const char* pchStart = reinterpret_cast<const char*>(pBlock + 1);
    return pch >= pchStart && pch <= pchStart + pBlock->nAllocLength;
}

int CVelString::EstimateFormat(const char* lpszFormat, va_list argList,
                               const CVelStringHeader* pBlock, FormatFacts* pFacts)
{
    if (lpszFormat == nullptr)
        return 0;
    FormatFacts facts;
    va_list args;
    va_copy(args, argList);
    long long nMaxLen = 0;
    // A conversion outside the table passes over no argument, so every later
    // argument is read out of step with its type: from then on a text length
    // is only measured where the text can be read (a misread pointer gives 0).
    bool bOutOfStep = false;
    const char* p = lpszFormat;
    while (*p != '\0') {
        if (*p != '%') {
            // Text up to the next conversion, each character of the code page
            // adding its bytes: a lead byte takes its trail byte, and no trail
            // byte is a "%" (the formatter starts a conversion there, so the
            // estimate must too, or it reads the arguments out of step) or the
            // terminator. So every byte up to the next "%" counts once, and
            // pairing the double-byte characters would not change the sum.
            const char* pRun = p;
            p = platform::FormatRunEnd(p);
            nMaxLen += p - pRun;
            continue;
        }
        ++p;
        if (*p == '%') {
            ++nMaxLen;
            ++p;
            continue;
        }

        // Flags; '#' adds its prefix at once, '*' takes the width.
        int nWidth = 0;
        for (; *p != '\0'; ++p) {
            if (*p == '#')
                nMaxLen += 2;
            else if (*p == '*')
                nWidth = va_arg(args, int);
            else if (*p != '-' && *p != '+' && *p != '0' && *p != ' ')
                break;
        }
        // Width.
        if (nWidth == 0)
            nWidth = ReadDecimal(p);
        ASSERT(nWidth >= 0);
        // Precision.
        int nPrecision = 0;
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                nPrecision = va_arg(args, int);
                ++p;
            } else {
                nPrecision = ReadDecimal(p);
            }
            ASSERT(nPrecision >= 0);
        }
        // Size prefix.
        bool bInt64 = false, bNarrow = false, bWide = false;
        if (p[0] == 'I' && p[1] == '6' && p[2] == '4') {
            bInt64 = true;
            p += 3;
        } else if (*p == 'h') {
            bNarrow = true;
            ++p;
        } else if (*p == 'l') {
            bWide = true;
            ++p;
        } else if (*p == 'F' || *p == 'L' || *p == 'N') {
            ++p;
        }

        // Conversion character.
        long long nItemLen = 0;
        char chConv = *p;
        bool bText = chConv == 'c' || chConv == 'C' || chConv == 's' || chConv == 'S';
        if (bText && bInt64)
            chConv = '\0';   // no text conversion takes a 64-bit size
        switch (chConv) {
        case 'c':
        case 'C':
            facts.bCharacter = true;
            nItemLen = 2;
            (void)va_arg(args, int);
            nItemLen = CutAndWiden(nItemLen, nWidth, nPrecision);
            break;
        case 's':
        case 'S':
            if ((chConv == 's' && !bWide) || bNarrow) {
                const char* psz = va_arg(args, const char*);
                facts.bArgInBlock = facts.bArgInBlock || PointsInto(psz, pBlock);
                nItemLen = psz == nullptr ? 6
                           : bOutOfStep ? platform::GuardedTextLength(psz) : TextLength(psz);
            } else {
                const wchar_t* pwsz = va_arg(args, const wchar_t*);
                facts.bArgInBlock = facts.bArgInBlock || PointsInto(pwsz, pBlock);
                nItemLen = pwsz == nullptr ? 6
                           : bOutOfStep ? platform::GuardedWideLength(pwsz)
                                        : static_cast<long long>(std::wcslen(pwsz));
            }
            if (nItemLen < 1)
                nItemLen = 1;
            nItemLen = CutAndWiden(nItemLen, nWidth, nPrecision);
            break;
        case 'd': case 'i': case 'u': case 'o': case 'x': case 'X':
            if (bInt64)
                (void)va_arg(args, long long);
            else if (bWide)
                (void)va_arg(args, long);
            else
                (void)va_arg(args, int);
            nItemLen = AtLeast(nWidth, nPrecision, 32);
            break;
        case 'e': case 'g': case 'G':
            (void)va_arg(args, double);
            nItemLen = AtLeast(nWidth, nPrecision, 128);
            break;
        case 'f': {
            double f = va_arg(args, double);
            int nFloatPrecision = nPrecision < INT_MAX - 6 ? nPrecision + 6 : INT_MAX;
            nItemLen = MeasureFormatted("%*.*f", nWidth, nFloatPrecision, f);
            break;
        }
        case 'p':
            (void)va_arg(args, void*);
            nItemLen = AtLeast(nWidth, nPrecision, 32);
            break;
        case 'n': {
            // The count is stored while formatting: not into the block written.
            void* pCount = va_arg(args, void*);
            facts.bArgInBlock = facts.bArgInBlock || PointsInto(pCount, pBlock);
            break;
        }
        default:
            ASSERT(FALSE);
            bOutOfStep = true;
            // The formatter may read a character conversion where this walk
            // lost its step ("%llc").
            facts.bCharacter = true;
            break;
        }
        if (*p != '\0')   // the walk never passes the format's terminator
            ++p;
        nMaxLen += nItemLen;
    }
    va_end(args);
    if (pFacts != nullptr)
        *pFacts = facts;
    if (nMaxLen < 0)
        return 0;
    return nMaxLen > INT_MAX - 1 ? INT_MAX - 1 : static_cast<int>(nMaxLen);
}

// ---- writing through a buffer ---------------------------------------------------

char* CVelString::GetWriteBuffer(int nMinBufLength)
{
    ASSERT(nMinBufLength >= 0);
    CVelStringHeader* pData = GetData();
    if (RefsOf(pData) > 1 || nMinBufLength > pData->nAllocLength) {
        int nOldLen = pData->nLength;
        char* pchOld = m_pchData;
        int nWanted = nMinBufLength > nOldLen ? nMinBufLength : nOldLen;
        AllocData(nWanted);
        if (GetData()->nAllocLength < nWanted) {
            m_pchData = pchOld;   // no memory: the string keeps its old block
            return nullptr;
        }
        if (NoninitData(GetData())) {
            std::memcpy(m_pchData, pchOld, static_cast<size_t>(nOldLen) + 1);
            GetData()->nLength = nOldLen;
        }
        ReleaseData(pData);
    }
    ASSERT_TEXT(RefsOf(GetData()) <= 1, "GetData()->nRefs <= 1");
    ASSERT(m_pchData != NULL);
    return m_pchData;
}

void CVelString::CommitBuffer(int nNewLength)
{
    MakeUnique();
    CVelStringHeader* pData = GetData();
    if (nNewLength == -1) {
        // Up to the first zero byte, which the block's terminator bounds.
        const void* pZero = std::memchr(m_pchData, '\0', static_cast<size_t>(pData->nAllocLength));
        nNewLength = pZero != nullptr ? static_cast<int>(static_cast<const char*>(pZero) - m_pchData)
                                      : pData->nAllocLength;
    }
    ASSERT(nNewLength <= GetData()->nAllocLength);
    // Never beyond the room, never before the characters.
    if (nNewLength > pData->nAllocLength)
        nNewLength = pData->nAllocLength;
    if (nNewLength < 0)
        nNewLength = 0;
    if (!NoninitData(pData))   // the shared empty header is never written
        return;
    pData->nLength = nNewLength;
    m_pchData[nNewLength] = '\0';
}

// ---- blocks ---------------------------------------------------------------------

bool CVelString::NoninitData(const CVelStringHeader* pData)
{
    return RefsOf(pData) != -1 || pData->nLength != 0 || pData->nAllocLength != 0;
}

void CVelString::InitEmpty()
{
    m_pchData = &s_emptyBlock.chNil;
}

void CVelString::AllocData(int nLen)
{
    ASSERT(nLen >= 0);
    ASSERT(nLen <= INT_MAX-1);
    // A length outside these bounds is refused like a failed allocation.
    if (nLen <= 0 || nLen > INT_MAX - 1) {
        InitEmpty();
        return;
    }
    void* pBlock = std::malloc(sizeof(CVelStringHeader) + static_cast<size_t>(nLen) + 1);
    // Out of memory: the string becomes empty (the shared empty header).
    if (pBlock == nullptr) {
        VelNoteAllocFailure();
        InitEmpty();
        return;
    }
    CVelStringHeader* pData = static_cast<CVelStringHeader*>(pBlock);
    pData->nRefs = 1;
    pData->nLength = nLen;
    pData->nAllocLength = nLen;
    m_pchData = CharsOf(pData);
    m_pchData[nLen] = '\0';
}

void CVelString::ReleaseData()
{
    CVelStringHeader* pData = GetData();
    if (!NoninitData(pData))
        return;
    ASSERT_TEXT(RefsOf(pData) != 0, "GetData()->nRefs != 0");
    if (platform::AtomicDecrement(&pData->nRefs) <= 0)
        DeleteData(pData);
    InitEmpty();
}

void CVelString::ReleaseData(CVelStringHeader* pData)
{
    if (!NoninitData(pData))
        return;
    ASSERT_TEXT(RefsOf(pData) != 0, "pData->nRefs != 0");
    if (platform::AtomicDecrement(&pData->nRefs) <= 0)
        DeleteData(pData);
}

void CVelString::DeleteData(CVelStringHeader* pData)
{
    std::free(pData);
}

void CVelString::MakeUnique()
{
    CVelStringHeader* pData = GetData();
    if (RefsOf(pData) > 1) {
        // The copy is taken before the old block is let go: another string's
        // thread may drop the last reference to it at any moment after.
        int nOldLen = pData->nLength;
        char* pchOld = m_pchData;
        AllocData(nOldLen);
        if (NoninitData(GetData()))   // out of memory: empty
            std::memcpy(m_pchData, pchOld, static_cast<size_t>(nOldLen) + 1);
        ReleaseData(pData);
    }
    ASSERT_TEXT(RefsOf(GetData()) <= 1, "GetData()->nRefs <= 1");
}

void CVelString::PrepareWrite(int nLen)
{
    CVelStringHeader* pData = GetData();
    if (RefsOf(pData) > 1 || nLen > pData->nAllocLength) {
        ReleaseData();
        AllocData(nLen);
    }
    ASSERT_TEXT(RefsOf(GetData()) <= 1, "GetData()->nRefs <= 1");
}

void CVelString::AssignText(int nLen, const char* lpszSrcData)
{
    PrepareWrite(nLen);
    CVelStringHeader* pData = GetData();
    if (!NoninitData(pData))   // empty text, or no memory for it: stays empty
        return;
    if (nLen > pData->nAllocLength)
        nLen = 0;
    if (nLen > 0)   // the text may lie inside this very block
        std::memmove(m_pchData, lpszSrcData, static_cast<size_t>(nLen));
    pData->nLength = nLen;
    m_pchData[nLen] = '\0';
}
