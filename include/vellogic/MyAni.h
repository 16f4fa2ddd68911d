// Animation handles and the animation manager.
#pragma once

#include "VelExport.h"
#include "VelTypes.h"

// A value that points to a host animation object (not owned), with a real
// size that overrides the frame size where set and an offset added to every
// draw position.
class VELLOGIC_API CMyAni {
public:
                    CMyAni();
                    CMyAni(const CMyAni& ani);
    CMyAni&         operator=(const CMyAni& ani);
    virtual         ~CMyAni();

    void            SetAniPointer(CAni* pAni);
    int             IsValid();                                   // 1 with an animation
    void            SetRealSize(CMySize size);
    int             GetRealSize(CMySize& size);                  // 1 when both extents > 0
    void            SetOffset(const CMyPos& pos);
    const CMyPos&   GetOffset();

    int             Show(unsigned int uFrame, int x, int y, int nShowWay,
                         unsigned long dwShowFlags) const;
    int             ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect,
                           unsigned long dwWidth, unsigned long dwHeight, int nShowWay,
                           unsigned long dwShowFlags);
    int             ShowEx(unsigned int uFrame, int x, int y, unsigned long dwWidth,
                           unsigned long dwHeight, int nShowWay);
    int             ShowExRotate(unsigned int uFrame, int x, int y, RECT* pSrcRect,
                                 unsigned long dwWidth, unsigned long dwHeight, int nShowWay,
                                 unsigned long dwShowFlags, int nRotate);
    CMyBitmap*      GetFrame(unsigned int uFrame) const;
    int             GetFrameAmount() const;
    unsigned long   GetSize() const;                             // 1 without an animation
    CMySize         GetSize(unsigned int uFrame);                // real size, else the frame's

private:
    friend class CMyAniMgr;   // fills a new handle in place

    CAni*           m_pAni;
    CMySize         m_sizeReal;
    CMyPos          m_posOffset;
};

// The animation manager. Exported whole: its constructors and copy assignment
// only install its table of operations.
class VELLOGIC_API IMyAniMgr {
public:
                    IMyAniMgr();
                    IMyAniMgr(const IMyAniMgr& mgr);
    IMyAniMgr&      operator=(const IMyAniMgr& mgr);             // copies nothing

    virtual CMyAni  GetAni(const char* pszFileName, const char* pszTitle, int nData) = 0;
    virtual CMyAni  GetPlayerFace(int nFace, int nData) = 0;     // "ani/PlayerFace.Ani"
    virtual CMyAni  GetPetFace(int nFace, int nData) = 0;        // "ani/WardkinFace.ani"
    virtual CMyAni  GetNpcFace(int nFace, int nData) = 0;        // "ani/NpcFace.Ani"
    virtual int     Reload() = 0;                                // 1 when read to the end

protected:
    // The host never deletes the manager; the hub that owns it does.
                    ~IMyAniMgr() = default;
};

VELLOGIC_API IMyAniMgr* QueryMyAniMgr();   // creates the hub (and the manager) on first use
