// The logic hub and its exported functions.
#include "logic/VelLogicImpl.h"

#include <climits>
#include <cstring>
#include <new>

#include "logic/SystemHelpers.h"
#include "platform/PlatformGuard.h"

CVelLogic* g_pLogic = nullptr;

namespace {

// Factors between the two screen layouts, as single-precision constants.
const float kShrinkFactor = 0.8f;    // 0x3F4CCCCD
const float kGrowFactor   = 1.25f;   // 0x3FA00000

// The value as a 32-bit integer, held to the integer range.
int ClampToInt(double dValue)
{
    if (dValue >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (dValue <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(dValue);   // truncation toward zero
}

// The coordinate moved to the other layout: multiplied in double precision
// and truncated toward zero.
int ScaleCoordinate(int nValue, bool bShrink)
{
    const double dFactor = bShrink ? kShrinkFactor : kGrowFactor;
    return ClampToInt(static_cast<double>(nValue) * dFactor);
}

// The far edge that keeps the extent from nOldNear when the near edge moves
// to nNewNear.
int MoveEdge(int nFar, int nOldNear, int nNewNear)
{
    return ClampToInt(static_cast<double>(nFar) - nOldNear + nNewNear);
}

// Whether the value is a screen mode.
bool IsValidScreenMode(int nMode)
{
    return nMode >= 0 && nMode <= 2;
}

// The screen mode in which positions are converted.
const int kScaledScreenMode = 2;

// Whether the string holds exactly the nLen bytes at psz (its own buffer
// included); reads no byte of psz beyond nLen.
bool HoldsBytes(const CVelString& str, const char* psz, int nLen)
{
    const char* pszOwn = str.GetBuffer();
    if (psz == pszOwn)
        return true;
    return str.GetLength() == nLen &&
           std::memcmp(pszOwn, psz, static_cast<size_t>(nLen)) == 0;
}

} // namespace

IVelLogic* QueryVelLogic()
{
    if (g_pLogic != nullptr)
        return g_pLogic;
    try {
        g_pLogic = new (std::nothrow) CVelLogic;
    } catch (...) {
        g_pLogic = nullptr;   // the construction failed; the next query tries again
    }
    return g_pLogic;
}

void DestroyVelLogic()
{
    // The hub is gone either way, whatever fails on the way.
    CVelLogic* pLogic = g_pLogic;
    platform::Guarded([pLogic] { delete pLogic; });
    g_pLogic = nullptr;
}

CVelLogic::CVelLogic()
    : m_config(),
      m_aniMgr(),
      m_nScreenMode(0),
      m_nMarkA(0),
      m_nMarkB(0),
      m_nMarkC(0),
      m_nTextOption(0),
      m_nFontSize(14),
      m_strFontName(),
      m_bTextStyle(0),
      m_dwTextStyle(0xFF000000UL),
      m_strTag("Default"),
      m_nTagValue(2)
{
    // A string left without memory stays empty instead of failing: a hub
    // without its initial tag would be a failure reported as success, so the
    // construction fails (QueryVelLogic then gives null and tries again).
    if (m_strTag.IsEmpty())
        throw std::bad_alloc();
    Load();
}

CVelLogic::~CVelLogic()
{
    Clear();
}

int CVelLogic::Release()
{
    // As after DestroyVelLogic, the next query makes a new hub instead of
    // handing out the destroyed one.
    const bool bCurrent = g_pLogic == this;
    delete this;
    if (bCurrent)
        g_pLogic = nullptr;
    return 0;
}

int CVelLogic::Load()
{
    // The effect tables first.
    m_config.Load();
    return m_aniMgr.Load();
}

int CVelLogic::Clear()
{
    // The effect tables first.
    m_config.Clear();
    m_aniMgr.Clear();
    return 0;
}

void CVelLogic::SetScreenMode(int nMode)
{
    if (!IsValidScreenMode(nMode))
        return;
    // The hub first, then the effect tables.
    m_nScreenMode = nMode;
    m_config.SetMode(nMode);
    m_aniMgr.SetMode(nMode);
}

int CVelLogic::SetChangeValue(int nValue)
{
    m_config.SetChangeValue(nValue);
    return nValue;
}

int CVelLogic::GetScreenMode()
{
    return m_nScreenMode;
}

int CVelLogic::SetTextOption(int nValue)
{
    m_nTextOption = nValue;
    return nValue;
}

int CVelLogic::SetFontSize(int nSize)
{
    m_nFontSize = nSize;
    return nSize;
}

void CVelLogic::SetFontName(const char* pszName)
{
    if (pszName == nullptr || pszName[0] == '\0')
        return;
    try {
        m_strFontName = pszName;
    } catch (...) {
        // Out of memory: the previous name stays.
    }
}

int CVelLogic::GetTextOption()
{
    return m_nTextOption;
}

int CVelLogic::GetFontSize()
{
    return m_nFontSize;
}

const char* CVelLogic::GetFontName()
{
    return m_strFontName.c_str();
}

int CVelLogic::SetLogAdded(int bSwitch)
{
    m_config.SetLogAdded(bSwitch);
    return bSwitch;
}

void CVelLogic::ScalePoint(CMyPos* pPos, bool bShrink)
{
    if (pPos == nullptr || m_nScreenMode != kScaledScreenMode)
        return;
    pPos->x = ScaleCoordinate(pPos->x, bShrink);
    pPos->y = ScaleCoordinate(pPos->y, bShrink);
}

void CVelLogic::ScaleRect(RECT* pRect, bool bShrink)
{
    if (pRect == nullptr || m_nScreenMode != kScaledScreenMode)
        return;
    // The origin moves; width and height stay.
    const int nLeft = ScaleCoordinate(pRect->left, bShrink);
    const int nTop  = ScaleCoordinate(pRect->top, bShrink);
    pRect->right  = MoveEdge(pRect->right, pRect->left, nLeft);
    pRect->bottom = MoveEdge(pRect->bottom, pRect->top, nTop);
    pRect->left   = nLeft;
    pRect->top    = nTop;
}

bool CVelLogic::MakeDirectory(const char* pszPath)
{
    return ::MakeDirectory(pszPath);
}

int CVelLogic::WriteRegValue(const char* pszSubKey, const char* pszValueName,
                             const unsigned char* pData, unsigned long dwSize,
                             unsigned long dwType)
{
    return ::WriteRegValue(pszSubKey, pszValueName, pData, dwSize, dwType);
}

int CVelLogic::ReadRegValue(const char* pszSubKey, const char* pszValueName,
                            unsigned char* pData, unsigned long dwSize)
{
    return ::ReadRegValue(pszSubKey, pszValueName, pData, dwSize);
}

void CVelLogic::SetTextStyle(int bSwitch, unsigned long dwValue)
{
    m_bTextStyle = bSwitch;
    if (bSwitch != 0)
        m_dwTextStyle = dwValue;
}

void CVelLogic::GetTextStyle(int* pbSwitch, unsigned long* pdwValue)
{
    // A null output is skipped rather than written through.
    if (pbSwitch != nullptr)
        *pbSwitch = m_bTextStyle != 0 ? 1 : 0;
    if (pdwValue != nullptr)
        *pdwValue = m_dwTextStyle;
}

const char* CVelLogic::GetTag()
{
    return m_strTag.GetBuffer();
}

void CVelLogic::SetTag(const char* pszText)
{
    if (pszText == nullptr)
        return;
    // Measured before anything else reads it: an unreadable text measures 0
    // on Windows (and is copied as the empty text it reads as), and no
    // comparison reads past what was measured or logs an assertion.
    const int nLen = CVelString::TextLength(pszText);
    // The same bytes leave the tag and its block as they are: the text may be
    // the tag's own (a pointer from GetTag), which a new block would free. A
    // byte compare, not the code page's: that one may stop at a lone lead
    // byte and take a different text for the same.
    if (HoldsBytes(m_strTag, pszText, nLen))
        return;
    // A string without memory for a text becomes empty rather than failing,
    // and assigning releases the old text first: the copy is made aside, and
    // the tag takes it (shared, nothing allocated) only when it is whole.
    // Out of memory the previous tag stays.
    CVelString strCopy(pszText);
    if (strCopy.GetLength() != CVelString::TextLength(pszText))
        return;
    m_strTag = strCopy;
}

int CVelLogic::GetTagValue()
{
    return m_nTagValue;
}

int CVelLogic::SetTagValue(int nValue)
{
    if (nValue >= 0)
        m_nTagValue = nValue;
    return nValue;
}

void CVelLogic::ClearMark()
{
    m_nMarkC = 0;
}

void CVelLogic::SetMark(int nA, int nB, int nC)
{
    m_nMarkA = nA;
    m_nMarkB = nB;
    m_nMarkC = nC;
}

void CVelLogic::ResetMark()
{
    m_nMarkC = 0;
}

int CVelLogic::GetMark(int* pnA, int* pnB)
{
    // A null output is skipped rather than written through.
    if (pnA != nullptr)
        *pnA = m_nMarkA;
    if (pnB != nullptr)
        *pnB = m_nMarkB;
    return m_nMarkC;
}
