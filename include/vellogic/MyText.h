// Text drawing with the hub's defaults, and the desktop size.
#pragma once

#include "VelExport.h"
#include "VelTypes.h"

extern "C" {
// C linkage leaves the parameter types out of the exported name, so a caller built against an
// older parameter list still links and then passes wrong arguments. The list follows
// CMyBitmap::ShowStringEx, with nIgnored in the place of nOption.
VELLOGIC_API CMySize MyShowStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                    const char* pszString, const char* pszFont, int nFontSize,
                                    int nIgnored, RENDER_TEXT_STYLE eStyle,
                                    unsigned long dwStyleParam, CMyPos& posStyle);
// Returns no size, unlike the other functions of this block. posStyle is a non-const reference, so
// the caller supplies a CMyPos object of its own.
VELLOGIC_API void    MyShowTString(int nPosX, int nPosY, unsigned long dwColor,
                                   const char* pszString, const char* pszFont, int nFontSize,
                                   int nIgnored, RENDER_TEXT_STYLE eStyle,
                                   unsigned long dwStyleParam, CMyPos& posStyle);
// Takes the same parameters as MyShowStringEx, so the compiler cannot notice when one is called in
// place of the other.
VELLOGIC_API CMySize MyShowGUIStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                       const char* pszString, const char* pszFont,
                                       int nFontSize, int nIgnored, RENDER_TEXT_STYLE eStyle,
                                       unsigned long dwStyleParam, CMyPos& posStyle);
// Five int parameters stand in a row from nFontSize to nParam3, so swapped arguments compile
// silently.
VELLOGIC_API CMySize MyShowEmotionStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                           const char* pszString, IDataIcon* pIcon,
                                           const char* pszFont, int nFontSize, int nIgnored,
                                           int nParam1, int nParam2, int nParam3,
                                           RENDER_TEXT_STYLE eStyle, unsigned long dwStyleParam,
                                           CMyPos& posStyle);
// Has no pIcon, which CMyBitmap::CalcuTextExtent does take, so a caller cannot hand over icons
// here.
VELLOGIC_API CMySize MyCalcuTextExtent(const char* pszString, const char* pszFont,
                                       int nFontSize);
}

// Primary screen, monitor under the cursor, or virtual desktop; width or height.
VELLOGIC_API long GetVirtualDesktopSize(int bWidth, int bPrimary, int bUnderCursor);
