// How the demo calls the library's exported member functions on 32-bit
// Windows: __thiscall, the object in ECX.
#pragma once

#define DEMO_MEMBER_CALL __attribute__((thiscall))
