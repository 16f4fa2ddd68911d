# What `cmake --install` puts where, the CMake package and the pkg-config file,
# and the Windows SDK archive (cmake/Package.cmake). Components:
#   Runtime       the library (libvellogic.so.X.Y.Z and its SONAME link; VelLogic.dll)
#   Headers       include/vellogic/
#   Development   the libvellogic.so link, the CMake package, vellogic.pc, the
#                 MinGW import library
#   MsvcSdk       Windows: VelLogic.lib and VelLogic.def for MSVC-built hosts
#   HostStandins  our stand-ins for the host's three libraries: the library needs
#                 a host's libraries to load, and off Windows only these exist
#   Tools         vel_checker, veldat;  Demo  vel_demo and the sample client
#   SdkDocs       docs/abi.md, docs/data-files.md, docs/sdk.md;  Docs  the rest
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

if(NOT TARGET vellogic)
  return()
endif()

if(WIN32)
  set(vel_docdir docs)
else()
  set(vel_docdir ${CMAKE_INSTALL_DOCDIR})
endif()
set(vel_cmakedir ${CMAKE_INSTALL_LIBDIR}/cmake/VelLogic)
set(vel_pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installed files find each other relative to where they lie, never through
# the build tree: the libraries look beside themselves, programs in the
# library folder next to their own.
if(NOT WIN32)
  file(RELATIVE_PATH vel_bin_to_lib ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}
                                    ${CMAKE_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
  set(vel_tool_rpath "$ORIGIN/${vel_bin_to_lib}")
  set_target_properties(vellogic PROPERTIES INSTALL_RPATH "$ORIGIN")
endif()

# A version already in the prefix goes first, so that no header, package file
# or library file of it stays behind for a consumer to pick up. Each component
# removes only what it installs itself, before installing it.
# vel_install_replaces(<component> <paths or globs below the prefix...>)
function(vel_install_replaces component)
  install(CODE "
    foreach(vel_path ${ARGN})
      file(GLOB vel_old LIST_DIRECTORIES true \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${vel_path}\")
      foreach(vel_file \${vel_old})
        if(IS_DIRECTORY \"\${vel_file}\" AND NOT IS_SYMLINK \"\${vel_file}\")
          file(REMOVE_RECURSE \"\${vel_file}\")
        else()
          file(REMOVE \"\${vel_file}\")
        endif()
      endforeach()
    endforeach()
  " COMPONENT ${component})
endfunction()
vel_install_replaces(Headers ${CMAKE_INSTALL_INCLUDEDIR}/vellogic)
vel_install_replaces(Development ${vel_cmakedir} ${vel_pcdir}/vellogic.pc)
if(NOT WIN32)
  vel_install_replaces(Runtime ${CMAKE_INSTALL_LIBDIR}/libvellogic.so.*)
endif()

install(TARGETS vellogic EXPORT VelLogicTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
set_target_properties(vellogic PROPERTIES EXPORT_NAME vellogic)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/vellogic DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
        COMPONENT Headers FILES_MATCHING PATTERN "*.h")
install(FILES ${VEL_VERSION_HEADER} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellogic COMPONENT Headers)

if(WIN32 AND DEFINED VEL_ABI_DIR)
  install(FILES ${VEL_ABI_DIR}/VelLogic.lib ${VEL_ABI_DIR}/VelLogic.def
          DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MsvcSdk)
endif()

foreach(part 3d data graphics)
  if(TARGET vel_standin_${part})
    if(NOT WIN32)
      set_target_properties(vel_standin_${part} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
    install(TARGETS vel_standin_${part}
      RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT HostStandins
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT HostStandins NAMELINK_SKIP)
  endif()
endforeach()

foreach(tool vel_checker veldat vel_demo)
  if(TARGET ${tool})
    if(NOT WIN32)
      set_target_properties(${tool} PROPERTIES INSTALL_RPATH "${vel_tool_rpath}")
    endif()
    if(tool STREQUAL "vel_demo")
      set(component Demo)
    else()
      set(component Tools)
    endif()
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  endif()
endforeach()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/client
        DESTINATION ${CMAKE_INSTALL_DATADIR}/vellogic/examples COMPONENT Demo)

install(FILES ${PROJECT_SOURCE_DIR}/docs/abi.md ${PROJECT_SOURCE_DIR}/docs/data-files.md
              ${PROJECT_SOURCE_DIR}/docs/sdk.md
        DESTINATION ${vel_docdir} COMPONENT SdkDocs)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/architecture.md
              ${PROJECT_SOURCE_DIR}/docs/performance.md ${PROJECT_SOURCE_DIR}/docs/reliability.md
        DESTINATION ${vel_docdir} COMPONENT Docs)

# The CMake package: find_package(VelLogic) gives VelLogic::vellogic. A
# consumer asking for another major version is refused by the version file.
install(EXPORT VelLogicTargets NAMESPACE VelLogic:: DESTINATION ${vel_cmakedir}
        COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelLogicConfig.cmake.in
  ${CMAKE_BINARY_DIR}/package/VelLogicConfig.cmake INSTALL_DESTINATION ${vel_cmakedir})
write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VelLogicConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/package/VelLogicConfig.cmake
              ${CMAKE_BINARY_DIR}/package/VelLogicConfigVersion.cmake
        DESTINATION ${vel_cmakedir} COMPONENT Development)

# pkg-config: the prefix is found from the file's own place, so the prefix
# can move after installing.
file(RELATIVE_PATH vel_pc_to_prefix ${CMAKE_BINARY_DIR}/${vel_pcdir} ${CMAKE_BINARY_DIR})
string(REGEX REPLACE "/$" "" vel_pc_to_prefix "${vel_pc_to_prefix}")
set(VEL_PC_PREFIX "\${pcfiledir}/${vel_pc_to_prefix}")
if(WIN32)
  set(VEL_PC_LIBNAME VelLogic)   # MinGW's import library libVelLogic.dll.a
else()
  set(VEL_PC_LIBNAME vellogic)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vellogic.pc.in ${CMAKE_BINARY_DIR}/package/vellogic.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/package/vellogic.pc DESTINATION ${vel_pcdir} COMPONENT Development)
