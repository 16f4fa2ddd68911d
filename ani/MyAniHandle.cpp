// CMyAni: forwards drawing and measuring to the host animation object, with
// the real size and the drawing offset that the animation manager chose.
#include <vellogic/MyAni.h>

#include "ani/HostAniCalls.h"
#include "host/HostData.h"
#include "host/HostGraphics.h"

namespace {

// Returns a + b with two's-complement wrap-around (no overflow fault).
int AddWrapped(int a, int b)
{
    return static_cast<int>(static_cast<unsigned int>(a) + static_cast<unsigned int>(b));
}

// Returns whether both extents of a size are greater than 0.
bool IsSet(const CMySize& size)
{
    return size.iWidth > 0 && size.iHeight > 0;
}

} // namespace

CMyAni::CMyAni() : m_pAni(nullptr), m_sizeReal{0, 0}, m_posOffset{0, 0} {}

CMyAni::CMyAni(const CMyAni& ani)
    : m_pAni(ani.m_pAni), m_sizeReal(ani.m_sizeReal), m_posOffset(ani.m_posOffset)
{
}

CMyAni& CMyAni::operator=(const CMyAni& ani)
{
    m_pAni      = ani.m_pAni;
    m_sizeReal  = ani.m_sizeReal;
    m_posOffset = ani.m_posOffset;
    return *this;
}

// The host object belongs to the data library: nothing to release.
CMyAni::~CMyAni() {}

void CMyAni::SetAniPointer(CAni* pAni)
{
    m_pAni = pAni;
}

int CMyAni::IsValid()
{
    return m_pAni != nullptr ? 1 : 0;
}

void CMyAni::SetRealSize(CMySize size)
{
    m_sizeReal = size;
}

int CMyAni::GetRealSize(CMySize& size)
{
    if (!IsSet(m_sizeReal))
        return 0;
    size = m_sizeReal;
    return 1;
}

void CMyAni::SetOffset(const CMyPos& pos)
{
    m_posOffset = pos;
}

const CMyPos& CMyAni::GetOffset()
{
    return m_posOffset;
}

int CMyAni::Show(unsigned int uFrame, int x, int y, int nShowWay, unsigned long dwShowFlags) const
{
    if (m_pAni == nullptr)
        return 0;
    return m_pAni->Show(uFrame, AddWrapped(x, m_posOffset.x), AddWrapped(y, m_posOffset.y),
                        nShowWay, dwShowFlags);
}

int CMyAni::ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect, unsigned long dwWidth,
                   unsigned long dwHeight, int nShowWay, unsigned long dwShowFlags)
{
    if (m_pAni == nullptr)
        return 0;
    return m_pAni->ShowEx(uFrame, AddWrapped(x, m_posOffset.x), AddWrapped(y, m_posOffset.y),
                          pSrcRect, dwWidth, dwHeight, nShowWay, dwShowFlags);
}

// Draws the whole frame: the source rectangle is the frame's size as GetSize
// reports it, so a real size set by the manager clips or widens the frame.
int CMyAni::ShowEx(unsigned int uFrame, int x, int y, unsigned long dwWidth,
                   unsigned long dwHeight, int nShowWay)
{
    if (m_pAni == nullptr)
        return 0;
    CMySize size = GetSize(uFrame);
    RECT rcSource = {0, 0, size.iWidth, size.iHeight};
    return m_pAni->ShowEx(uFrame, AddWrapped(x, m_posOffset.x), AddWrapped(y, m_posOffset.y),
                          &rcSource, dwWidth, dwHeight, nShowWay, 0);
}

// The bitmap's own answer is not passed on: a drawn frame gives 1.
int CMyAni::ShowExRotate(unsigned int uFrame, int x, int y, RECT* pSrcRect,
                         unsigned long dwWidth, unsigned long dwHeight, int nShowWay,
                         unsigned long dwShowFlags, int nRotate)
{
    CMyBitmap* pFrame = GetFrame(uFrame);
    if (pFrame == nullptr)
        return 0;
    pFrame->ShowExRotate(AddWrapped(x, m_posOffset.x), AddWrapped(y, m_posOffset.y), pSrcRect,
                         dwWidth, dwHeight, nShowWay, dwShowFlags, nRotate);
    return 1;
}

CMyBitmap* CMyAni::GetFrame(unsigned int uFrame) const
{
    if (m_pAni == nullptr)
        return nullptr;
    return m_pAni->GetFrame(uFrame);
}

int CMyAni::GetFrameAmount() const
{
    if (m_pAni == nullptr)
        return 0;
    return m_pAni->GetFrameAmount();
}

unsigned long CMyAni::GetSize() const
{
    if (m_pAni == nullptr)
        return 1;
    return m_pAni->GetSize();
}

CMySize CMyAni::GetSize(unsigned int uFrame)
{
    if (IsSet(m_sizeReal))
        return m_sizeReal;
    if (m_pAni == nullptr)
        return CMySize{0, 0};
    return HostFrameSize(m_pAni, uFrame);
}
