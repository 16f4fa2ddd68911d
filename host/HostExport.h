// HOST_API marks what the host's libraries export; the stand-ins define
// HOST_BUILDING_<LIB> while they build their own library.
#pragma once

#if defined(_WIN32)
#  define HOST_DLLEXPORT __declspec(dllexport)
#  define HOST_DLLIMPORT __declspec(dllimport)
#else
#  define HOST_DLLEXPORT __attribute__((visibility("default")))
#  define HOST_DLLIMPORT
#endif

// HOST_STATIC_LINK: the host's libraries (our stand-ins) are linked into the
// same program, as the Windows tools that must run on their own are.
#if defined(HOST_STATIC_LINK)
#  define HOST_3D_API
#  define HOST_DATA_API
#  define HOST_GRAPHICS_API
#else
#if defined(HOST_BUILDING_3D)
#  define HOST_3D_API HOST_DLLEXPORT
#else
#  define HOST_3D_API HOST_DLLIMPORT
#endif
#if defined(HOST_BUILDING_DATA)
#  define HOST_DATA_API HOST_DLLEXPORT
#else
#  define HOST_DATA_API HOST_DLLIMPORT
#endif
#if defined(HOST_BUILDING_GRAPHICS)
#  define HOST_GRAPHICS_API HOST_DLLEXPORT
#else
#  define HOST_GRAPHICS_API HOST_DLLIMPORT
#endif
#endif
