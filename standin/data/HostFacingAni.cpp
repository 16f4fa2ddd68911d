// The library calls the stand-in's animations with this compiler's own
// conventions: they are handed out as they are.
#include "standin/data/HostFacingAni.h"

CAni* HostFacingAni(CAni* pAni)
{
    return pAni;
}
