// The text-drawing exports: each fills in the hub's text defaults and makes
// one call into the host graphics library.
#include <vellogic/MyText.h>
#include <vellogic/VelLogic.h>

#include "host/HostGraphics.h"

namespace {

// The colour the host receives: alpha 0 becomes opaque, anything else passes.
unsigned long OpaqueColor(unsigned long dwColor)
{
    return (dwColor & 0xFF000000ul) == 0 ? (dwColor | 0xFF000000ul) : dwColor;
}

// The font size the host receives: the caller's, else the hub's, else the
// host library's own default.
int ChosenFontSize(IVelLogic* pLogic, int nFontSize)
{
    if (nFontSize > 0)
        return nFontSize;
    int nHubSize = pLogic != nullptr ? pLogic->GetFontSize() : 0;
    if (nHubSize > 0)
        return nHubSize;
    return static_cast<int>(CMyBitmap::GetFontSize());
}

// The font name the host receives: the caller's, else the hub's, else the
// host library's own default.
const char* ChosenFontName(IVelLogic* pLogic, const char* pszFont)
{
    if (pszFont != nullptr && pszFont[0] != '\0')
        return pszFont;
    const char* pszHubName = pLogic != nullptr ? pLogic->GetFontName() : nullptr;
    if (pszHubName != nullptr && pszHubName[0] != '\0')
        return pszHubName;
    return CMyBitmap::GetDefaultFontName();
}

// The hub's text option, which the host receives after the font size.
int HubTextOption(IVelLogic* pLogic)
{
    return pLogic != nullptr ? pLogic->GetTextOption() : 0;
}

// For style 1 only: the hub's style switch and value replace the caller's,
// and a style still on marks the caller's position record with (1, 1).
void ApplyHubStyle(IVelLogic* pLogic, RENDER_TEXT_STYLE& eStyle, unsigned long& dwStyleParam,
                   CMyPos& posStyle)
{
    if (eStyle != RENDER_TEXT_STYLED)
        return;
    int bSwitch = 0;
    unsigned long dwValue = 0;
    if (pLogic != nullptr)
        pLogic->GetTextStyle(&bSwitch, &dwValue);
    eStyle = bSwitch != 0 ? RENDER_TEXT_STYLED : RENDER_TEXT_PLAIN;
    dwStyleParam = dwValue;
    if (eStyle == RENDER_TEXT_STYLED) {
        posStyle.x = 1;
        posStyle.y = 1;
    }
}

} // namespace

CMySize MyShowStringEx(int nPosX, int nPosY, unsigned long dwColor, const char* pszString,
                       const char* pszFont, int nFontSize, int, RENDER_TEXT_STYLE eStyle,
                       unsigned long dwStyleParam, CMyPos& posStyle)
{
    IVelLogic* pLogic = QueryVelLogic();
    unsigned long dwOpaque = OpaqueColor(dwColor);
    int nSize = ChosenFontSize(pLogic, nFontSize);
    const char* pszName = ChosenFontName(pLogic, pszFont);
    return CMyBitmap::ShowStringEx(nPosX, nPosY, dwOpaque, pszString, pszName, nSize,
                                   HubTextOption(pLogic), eStyle, dwStyleParam, posStyle);
}

void MyShowTString(int nPosX, int nPosY, unsigned long dwColor, const char* pszString,
                   const char* pszFont, int nFontSize, int, RENDER_TEXT_STYLE eStyle,
                   unsigned long dwStyleParam, CMyPos& posStyle)
{
    IVelLogic* pLogic = QueryVelLogic();
    unsigned long dwOpaque = OpaqueColor(dwColor);
    int nSize = ChosenFontSize(pLogic, nFontSize);
    const char* pszName = ChosenFontName(pLogic, pszFont);
    CMyBitmap::ShowTString(nPosX, nPosY, dwOpaque, pszString, pszName, nSize,
                           HubTextOption(pLogic), eStyle, dwStyleParam, posStyle);
}

CMySize MyShowGUIStringEx(int nPosX, int nPosY, unsigned long dwColor, const char* pszString,
                          const char* pszFont, int nFontSize, int, RENDER_TEXT_STYLE eStyle,
                          unsigned long dwStyleParam, CMyPos& posStyle)
{
    IVelLogic* pLogic = QueryVelLogic();
    unsigned long dwOpaque = OpaqueColor(dwColor);
    int nSize = ChosenFontSize(pLogic, nFontSize);
    const char* pszName = ChosenFontName(pLogic, pszFont);
    ApplyHubStyle(pLogic, eStyle, dwStyleParam, posStyle);
    return CMyBitmap::ShowStringEx(nPosX, nPosY, dwOpaque, pszString, pszName, nSize,
                                   HubTextOption(pLogic), eStyle, dwStyleParam, posStyle);
}

CMySize MyShowEmotionStringEx(int nPosX, int nPosY, unsigned long dwColor, const char* pszString,
                              IDataIcon* pIcon, const char* pszFont, int nFontSize, int,
                              int nParam1, int nParam2, int nParam3, RENDER_TEXT_STYLE eStyle,
                              unsigned long dwStyleParam, CMyPos& posStyle)
{
    IVelLogic* pLogic = QueryVelLogic();
    unsigned long dwOpaque = OpaqueColor(dwColor);
    int nSize = ChosenFontSize(pLogic, nFontSize);
    const char* pszName = ChosenFontName(pLogic, pszFont);
    ApplyHubStyle(pLogic, eStyle, dwStyleParam, posStyle);
    return CMyBitmap::ShowEmotionStringEx(nPosX, nPosY, dwOpaque, pszString, pIcon, pszName,
                                          nSize, HubTextOption(pLogic), nParam1, nParam2,
                                          nParam3, eStyle, dwStyleParam, posStyle);
}

CMySize MyCalcuTextExtent(const char* pszString, const char* pszFont, int nFontSize)
{
    IVelLogic* pLogic = QueryVelLogic();
    int nSize = ChosenFontSize(pLogic, nFontSize);
    const char* pszName = ChosenFontName(pLogic, pszFont);
    return CMyBitmap::CalcuTextExtent(pszString, pszName, nSize, nullptr, 0);
}
