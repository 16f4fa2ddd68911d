// VELLOGIC_API marks what the host may call; everything else in the library
// has hidden visibility.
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
