// The library calls host animations with MSVC's conventions (Windows build):
// CAni::GetFrameSize takes the caller's buffer as a hidden first argument and
// hands it back. Each stand-in animation is handed out behind one object whose
// table holds that form in the frame size's position and forwards the other
// five operations, which both compilers call alike.
#include "standin/data/HostFacingAni.h"

#include <map>
#include <memory>

namespace {

// CAni's table as an MSVC-built host library lays it out.
class MsvcFacingAni final {
public:
    explicit MsvcFacingAni(CAni* pAni) : m_pAni(pAni) {}

    virtual int Show(unsigned int uFrame, int x, int y, int nShowWay, unsigned long dwShowFlags)
    {
        return m_pAni->Show(uFrame, x, y, nShowWay, dwShowFlags);
    }
    virtual int ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect, unsigned long dwWidth,
                       unsigned long dwHeight, int nShowWay, unsigned long dwShowFlags)
    {
        return m_pAni->ShowEx(uFrame, x, y, pSrcRect, dwWidth, dwHeight, nShowWay, dwShowFlags);
    }
    virtual CMyBitmap* GetFrame(unsigned int uFrame) { return m_pAni->GetFrame(uFrame); }
    virtual int        GetFrameAmount() { return m_pAni->GetFrameAmount(); }
    virtual CMySize*   GetFrameSize(CMySize* pRet, unsigned int uFrame)
    {
        *pRet = m_pAni->GetFrameSize(uFrame);
        return pRet;
    }
    virtual unsigned long GetSize() { return m_pAni->GetSize(); }

private:
    CAni* m_pAni;
};

// Returns the faces made so far, one per animation; they live for the process,
// as the animations do.
std::map<CAni*, std::unique_ptr<MsvcFacingAni>>& Faces()
{
    static auto* s_pFaces = new std::map<CAni*, std::unique_ptr<MsvcFacingAni>>;
    return *s_pFaces;
}

} // namespace

CAni* HostFacingAni(CAni* pAni)
{
    if (pAni == nullptr)
        return nullptr;
    std::unique_ptr<MsvcFacingAni>& pFace = Faces()[pAni];
    if (!pFace)
        pFace = std::make_unique<MsvcFacingAni>(pAni);
    return reinterpret_cast<CAni*>(pFace.get());
}
