// What tests may ask of the stand-in host 3D library besides the host's own
// functions: its journal of calls, and settings that make it answer in ways a
// test needs. Only tests include this header.
#pragma once

#include "host/Host3D.h"
#include "standin/common/Journal.h"

// Every call that an effect object or Game3DEffectCreate received, in order:
// "Game3DEffectCreate(0)", "AddEffect(\"fire\", 3) -> 0", "Op6(\"fire\")",
// "Op28({1, 2, 3}, 4) -> 28001", ... A passed operation OpN answers
// 1000 * N plus its first argument (0 without arguments).
HOST_3D_API StandinJournal& Standin3DJournal();
// The journal for a host built by any compiler (the SDK's sample host): its
// lines as text, each ended by a newline, in pszOut (at most uSize - 1 bytes
// and a zero), and the journal emptied. Returns the whole text's length.
extern "C" HOST_3D_API unsigned Standin3DTakeJournalText(char* pszOut, unsigned uSize);
// Empties the journal and puts every setting below back to its default.
HOST_3D_API void            Standin3DReset();
// Op24 of that name answers the result (default: 0 for every name).
HOST_3D_API void            Standin3DSetOp24Result(const char* pszName, int nResult);
// Game3DEffectCreate gives null while the switch is on (default off).
HOST_3D_API void            Standin3DSetCreateFails(bool bFails);
// An object's Release throws after freeing it while the switch is on (default
// off). Only where exceptions cross libraries: not in the Windows build.
HOST_3D_API void            Standin3DSetReleaseThrows(bool bThrows);
// Effect objects made and not yet released.
HOST_3D_API int             Standin3DLiveObjects();
