# vel_thirdparty: the header-only libraries of the tools (Debian's
# nlohmann-json3-dev, libcli11-dev, libstb-dev), found through their own CMake
# packages (nlohmann_json, CLI11) and pkg-config file (stb). Included by
# tools/CMakeLists.txt only: a build of the library alone needs none of them.
find_package(nlohmann_json 3 CONFIG REQUIRED)
find_package(CLI11 CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
pkg_check_modules(VEL_STB REQUIRED stb)
# stb's own folder is its include folder; the tools name its headers <stb/...>.
pkg_get_variable(vel_stb_includedir stb includedir)
get_filename_component(vel_stb_root ${vel_stb_includedir} DIRECTORY)

add_library(vel_thirdparty INTERFACE)
if(WIN32)
  # Their include folder is the system's own /usr/include. The Windows build
  # searches it after MinGW's headers (-idirafter), so that only the three
  # libraries' own headers come from there.
  set(vel_thirdparty_dirs ${vel_stb_root})
  foreach(package nlohmann_json::nlohmann_json CLI11::CLI11)
    get_target_property(dirs ${package} INTERFACE_INCLUDE_DIRECTORIES)
    get_target_property(defines ${package} INTERFACE_COMPILE_DEFINITIONS)
    list(APPEND vel_thirdparty_dirs ${dirs})
    if(defines)
      target_compile_definitions(vel_thirdparty INTERFACE ${defines})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES vel_thirdparty_dirs)
  foreach(dir ${vel_thirdparty_dirs})
    target_compile_options(vel_thirdparty INTERFACE "SHELL:-idirafter ${dir}")
  endforeach()
else()
  target_link_libraries(vel_thirdparty INTERFACE nlohmann_json::nlohmann_json CLI11::CLI11)
  target_include_directories(vel_thirdparty SYSTEM INTERFACE ${vel_stb_root})
endif()
