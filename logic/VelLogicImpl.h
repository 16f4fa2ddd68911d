// CVelLogic: the logic hub behind IVelLogic. Holds the client-wide settings,
// owns the effect configuration store, and is the process's one hub
// (g_pLogic) between QueryVelLogic and DestroyVelLogic.
#pragma once

#include <string>

#include <vellogic/VelLogic.h>

#include "ani/MyAniMgr.h"
#include "base/VelString.h"
#include "effect/My3DEffectConfig.h"

// Host calls either change a setting held here, go on to m_config and m_aniMgr, or pass to
// stateless system helpers. Load, Clear and SetScreenMode reach m_config before m_aniMgr. The
// screen mode also decides whether ScalePoint and ScaleRect do anything: outside mode 2 they leave
// their argument as it is.
class CVelLogic : public IVelLogic {
public:
                        CVelLogic();            // default settings, then Load
    virtual             ~CVelLogic();           // Clear, then the members go

    // Deletes the object itself, so the caller's pointer is dead afterwards; g_pLogic is nulled
    // only if it pointed here.
    int                 Release() override;
    int                 Load() override;
    int                 Clear() override;
    void                SetScreenMode(int nMode) override;
    int                 SetChangeValue(int nValue) override;
    int                 GetScreenMode() override;
    int                 SetTextOption(int nValue) override;
    int                 SetFontSize(int nSize) override;
    void                SetFontName(const char* pszName) override;
    int                 GetTextOption() override;
    int                 GetFontSize() override;
    const char*         GetFontName() override;
    int                 SetLogAdded(int bSwitch) override;
    void                ScalePoint(CMyPos* pPos, bool bShrink) override;
    // Scales the near edges only and moves the far ones along to keep the size: in mode 2,
    // shrinking left 100 and right 300 gives 80 and 280.
    void                ScaleRect(RECT* pRect, bool bShrink) override;
    bool                MakeDirectory(const char* pszPath) override;
    int                 WriteRegValue(const char* pszSubKey, const char* pszValueName,
                                      const unsigned char* pData, unsigned long dwSize,
                                      unsigned long dwType) override;
    int                 ReadRegValue(const char* pszSubKey, const char* pszValueName,
                                     unsigned char* pData, unsigned long dwSize) override;
    void                SetTextStyle(int bSwitch, unsigned long dwValue) override;
    void                GetTextStyle(int* pbSwitch, unsigned long* pdwValue) override;
    const char*         GetTag() override;
    void                SetTag(const char* pszText) override;
    int                 GetTagValue() override;
    int                 SetTagValue(int nValue) override;
    void                ClearMark() override;
    void                SetMark(int nA, int nB, int nC) override;
    void                ResetMark() override;
    int                 GetMark(int* pnA, int* pnB) override;

                        CVelLogic(const CVelLogic&) = delete;
    CVelLogic&          operator=(const CVelLogic&) = delete;

private:
    CMy3DEffectConfig   m_config;
    CMyAniMgr           m_aniMgr;
    int                 m_nScreenMode;
    int                 m_nMarkA;
    int                 m_nMarkB;
    // GetMark returns this one; ClearMark and ResetMark zero it alone, so the other two keep their
    // last values.
    int                 m_nMarkC;
    int                 m_nTextOption;
    int                 m_nFontSize;
    std::string         m_strFontName;
    int                 m_bTextStyle;
    // Replaced only when the switch is nonzero, so switching the style off keeps the last value.
    unsigned long       m_dwTextStyle;
    CVelString          m_strTag;
    // Starts at 2 and never becomes negative, though SetTagValue returns even an argument it
    // refused.
    int                 m_nTagValue;
};

// The live hub, null when there is none.
extern CVelLogic* g_pLogic;
