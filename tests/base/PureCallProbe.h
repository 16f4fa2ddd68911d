// Test-only: makes a real pure virtual call inside the library. Only the
// library's test build (vellogic_testing) holds the probe, PureCallProbe.cpp.
#pragma once

#include <vellogic/VelExport.h>

// Builds an object of the hub's interface class whose constructor calls the
// still pure GetScreenMode, and returns what that call returned (the handler
// gives 0; the finished object would give 7).
extern "C" VELLOGIC_API int RunPureCallProbe();
