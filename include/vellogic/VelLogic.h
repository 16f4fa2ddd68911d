// The logic hub: client-wide settings, screen-layout conversion, and small
// operating-system services. Obtained with QueryVelLogic.
#pragma once

#include "VelExport.h"
#include "VelTypes.h"

class IVelLogic {
public:
    virtual int         Release() = 0;                         // destroys the hub; 0
    virtual int         Load() = 0;                            // reloads the data files
    virtual int         Clear() = 0;                           // empties the loaded tables
    virtual void        SetScreenMode(int nMode) = 0;          // 0, 1 or 2; others ignored
    virtual int         SetChangeValue(int nValue) = 0;        // value for the effect change pass
    virtual int         GetScreenMode() = 0;
    virtual int         SetTextOption(int nValue) = 0;
    virtual int         SetFontSize(int nSize) = 0;            // 0 or less: none
    virtual void        SetFontName(const char* pszName) = 0;  // null or "" ignored
    virtual int         GetTextOption() = 0;
    virtual int         GetFontSize() = 0;
    virtual const char* GetFontName() = 0;                     // never null
    virtual int         SetLogAdded(int bSwitch) = 0;          // log every effect add
    virtual void        ScalePoint(CMyPos* pPos, bool bShrink) = 0;
    virtual void        ScaleRect(RECT* pRect, bool bShrink) = 0;
    virtual bool        MakeDirectory(const char* pszPath) = 0;
    virtual int         WriteRegValue(const char* pszSubKey, const char* pszValueName,
                                      const unsigned char* pData, unsigned long dwSize,
                                      unsigned long dwType) = 0;
    virtual int         ReadRegValue(const char* pszSubKey, const char* pszValueName,
                                     unsigned char* pData, unsigned long dwSize) = 0;
    virtual void        SetTextStyle(int bSwitch, unsigned long dwValue) = 0;
    virtual void        GetTextStyle(int* pbSwitch, unsigned long* pdwValue) = 0;
    virtual const char* GetTag() = 0;
    virtual void        SetTag(const char* pszText) = 0;
    virtual int         GetTagValue() = 0;
    virtual int         SetTagValue(int nValue) = 0;           // negative ignored
    virtual void        ClearMark() = 0;
    virtual void        SetMark(int nA, int nB, int nC) = 0;
    virtual void        ResetMark() = 0;
    virtual int         GetMark(int* pnA, int* pnB) = 0;

protected:
    ~IVelLogic() = default;   // not virtual, so no slot: destroyed through Release only
};

VELLOGIC_API IVelLogic* QueryVelLogic();     // creates the hub on first use
VELLOGIC_API void       DestroyVelLogic();   // destroys it; safe without one
