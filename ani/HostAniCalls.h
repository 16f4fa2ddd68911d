// Calls into host animation objects that return a record by value. Compilers
// disagree on how a member function hands back a record, so each such call
// lives in one small function here that a build may replace with a version
// for the host's own calling convention.
#pragma once

#include <vellogic/VelTypes.h>

// The host's size of one frame of the animation (CAni::GetFrameSize).
CMySize HostFrameSize(CAni* pAni, unsigned int uFrame);
