// VELLOGIC_API marks what the host may call; everything else in the library
// has hidden visibility.
//
// On Windows the marked entries keep their GCC names in the export table,
// next to the MSVC names that cmake/MsvcAbi.cmake adds for an MSVC-built
// host: our own tests and tools, built for MinGW, link by the GCC names and
// GCC's conventions, an MSVC host imports only the MSVC names (the two sets
// cannot collide: "_Z..." against "?..."; the text functions' C names are
// shared).
#pragma once

#if defined(_WIN32)
#  if defined(VELLOGIC_BUILDING)
#    define VELLOGIC_API __declspec(dllexport)
#  else
#    define VELLOGIC_API __declspec(dllimport)
#  endif
#else
#  define VELLOGIC_API __attribute__((visibility("default")))
#endif
