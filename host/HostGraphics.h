// The host graphics library, as the library calls it: the static text
// functions of CMyBitmap and a frame bitmap's rotated drawing.
#pragma once

#include <vellogic/VelTypes.h>
#include "HostExport.h"

// Guesses about the host's closed class: a class (MSVC's "V" in the decorated
// names of the static functions, imported by those names), and ShowExRotate
// the first operation of its table, as the frames of CAni reach it.
class HOST_GRAPHICS_API CMyBitmap {
public:
    virtual int ShowExRotate(int x, int y, RECT* pSrcRect, unsigned long dwWidth,
                             unsigned long dwHeight, int nShowWay, unsigned long dwShowFlags,
                             int nRotate) = 0;

    static CMySize       ShowStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                      const char* pszString, const char* pszFont,
                                      int nFontSize, int nOption, RENDER_TEXT_STYLE eStyle,
                                      unsigned long dwStyleParam, CMyPos& posStyle);
    static void          ShowTString(int nPosX, int nPosY, unsigned long dwColor,
                                     const char* pszString, const char* pszFont, int nFontSize,
                                     int nOption, RENDER_TEXT_STYLE eStyle,
                                     unsigned long dwStyleParam, CMyPos& posStyle);
    static CMySize       ShowEmotionStringEx(int nPosX, int nPosY, unsigned long dwColor,
                                             const char* pszString, IDataIcon* pIcon,
                                             const char* pszFont, int nFontSize, int nOption,
                                             int nParam1, int nParam2, int nParam3,
                                             RENDER_TEXT_STYLE eStyle,
                                             unsigned long dwStyleParam, CMyPos& posStyle);
    static CMySize       CalcuTextExtent(const char* pszString, const char* pszFont,
                                         int nFontSize, IDataIcon* pIcon, int nReserved);
    static unsigned long GetFontSize();                          // the library's own default
    static const char*   GetDefaultFontName();                   // the library's own default

protected:
    ~CMyBitmap() = default;        // frames are owned by the host's libraries
};
