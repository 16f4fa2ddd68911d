// The animation object the data set hands to the logic library. Where the
// library calls host objects with MSVC's conventions (Windows), it is an
// object with MSVC's form of CAni's table that forwards to the stand-in's
// own animation; elsewhere it is the animation itself.
#pragma once

#include "host/HostData.h"

// The object to hand out for pAni (null for null); the same one at every call.
// Exported, so that a test's own animation class can be handed to the library
// the same way.
HOST_DATA_API CAni* HostFacingAni(CAni* pAni);
