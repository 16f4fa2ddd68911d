// Plain calls: the host animation object was built with this compiler's
// conventions (the stand-in data library, or a host built alike).
#include "ani/HostAniCalls.h"

#include "host/HostData.h"

CMySize HostFrameSize(CAni* pAni, unsigned int uFrame)
{
    return pAni->GetFrameSize(uFrame);
}
