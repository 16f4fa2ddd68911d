// How the demo calls the library on 32-bit Windows. Exported member functions
// are __thiscall (the object in ECX). The manager found under its MSVC name
// has MSVC's table, whose slots return a CMyAni as MSVC does: through a hidden
// pointer to the caller's storage, passed before the arguments, the callee
// removing all of them; the manager found under GCC's name is called as the
// header declares it.
#pragma once

#include <cstring>
#include <new>

#include <vellogic/MyAni.h>

#define DEMO_MEMBER_CALL __attribute__((thiscall))

namespace demo {

// The manager's face slots (1 player, 2 pet, 3 NPC).
enum class FaceSlot { Player = 1, Pet = 2, Npc = 3 };

// A face handle made by the manager in the storage given.
inline CMyAni* MakeFace(IMyAniMgr* pMgr, FaceSlot slot, void* pStorage, int nFace, int nData,
                        bool bMsvcForm)
{
    if (bMsvcForm) {
        typedef CMyAni* (__attribute__((thiscall)) * MsvcFaceFn)(IMyAniMgr*, void*, int, int);
        void** ppTable = nullptr;
        // The object's first word is its table: copied on purpose.
        std::memcpy(&ppTable, static_cast<const void*>(pMgr), sizeof(ppTable));
        MsvcFaceFn pFace = nullptr;
        std::memcpy(&pFace, &ppTable[static_cast<int>(slot)], sizeof(pFace));
        return pFace(pMgr, pStorage, nFace, nData);
    }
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
