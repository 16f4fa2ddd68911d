// Calls into host animation objects built by MSVC (the Windows build): a
// member returning a record by value takes the caller's buffer as a hidden
// first argument and hands it back, which is not how GCC calls
// CAni::GetFrameSize. The call goes through a class whose slot in that
// position is declared in exactly that form.
#include "ani/HostAniCalls.h"

#include "host/HostData.h"

// Not in an unnamed namespace: there an optimising GCC sees that no class
// derives from this one and turns the call through its pure slot into a call
// of the pure-call handler.
namespace msvc_host {

// CAni's six operations as an MSVC-built CAni lays them out, with the frame
// size's hidden return buffer written out as the first argument.
class CAniMsvcSlots {
public:
    virtual int           Show(unsigned int uFrame, int x, int y, int nShowWay,
                               unsigned long dwShowFlags) = 0;
    virtual int           ShowEx(unsigned int uFrame, int x, int y, RECT* pSrcRect,
                                 unsigned long dwWidth, unsigned long dwHeight, int nShowWay,
                                 unsigned long dwShowFlags) = 0;
    virtual CMyBitmap*    GetFrame(unsigned int uFrame) = 0;
    virtual int           GetFrameAmount() = 0;
    virtual CMySize*      GetFrameSize(CMySize* pRet, unsigned int uFrame) = 0;
    virtual unsigned long GetSize() = 0;

protected:
    ~CAniMsvcSlots() = default;
};

} // namespace msvc_host

CMySize HostFrameSize(CAni* pAni, unsigned int uFrame)
{
    CMySize size = {0, 0};
    reinterpret_cast<msvc_host::CAniMsvcSlots*>(pAni)->GetFrameSize(&size, uFrame);
    return size;
}
