// How the demo calls the library on Linux, where the host and the library
// share one compiler's conventions: exported member functions are plain
// functions whose first argument is the object, and the manager's slots are
// called as the header declares them.
#pragma once

#include <new>

#include <vellogic/MyAni.h>

#define DEMO_MEMBER_CALL

namespace demo {

// The manager's face slots (1 player, 2 pet, 3 NPC).
enum class FaceSlot { Player = 1, Pet = 2, Npc = 3 };

// A face handle made by the manager in the storage given; bMsvcForm is for
// the Windows build only.
inline CMyAni* MakeFace(IMyAniMgr* pMgr, FaceSlot slot, void* pStorage, int nFace, int nData,
                        bool /*bMsvcForm*/)
{
    switch (slot) {
    case FaceSlot::Player:
        return new (pStorage) CMyAni(pMgr->GetPlayerFace(nFace, nData));
    case FaceSlot::Pet:
        return new (pStorage) CMyAni(pMgr->GetPetFace(nFace, nData));
    case FaceSlot::Npc:
        break;
    }
    return new (pStorage) CMyAni(pMgr->GetNpcFace(nFace, nData));
}

} // namespace demo
