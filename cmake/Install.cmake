# What `cmake --install` puts where, the CMake package and the pkg-config file;
# cmake/Package.cmake makes the archives from these components:
#   Runtime       the library (libvellogic.so.X.Y.Z and its SONAME link; VelLogic.dll)
#                 and LICENSE
#   Headers       include/vellogic/
#   Development   the headers again, the libvellogic.so link, the CMake package,
#                 vellogic.pc, the MinGW import library: alone, enough to build with
#   MsvcSdk       Windows: VelLogic.lib and VelLogic.def for MSVC-built hosts
#   HostStandins  our stand-ins for the host's three libraries: the library needs
#                 a host's libraries to load, and off Windows only these exist;
#                 off Windows in a folder of their own below the library folder
#                 (lib/vellogic/), on Windows the SDK's samples/standins/
#   Samples       Windows: the SDK's sample host (samples/host/: its source and
#                 CMakeLists.txt for MSVC and clang-cl)
#   Tools         vel_checker, veldat, docs/checks.md;  Demo  vel_demo and the sample client
#   SdkDocs       docs/abi.md, docs/data-files.md, docs/sdk.md, CHANGELOG.md (and on
#                 Windows the SDK's README.md);  Docs  the rest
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
# The stand-ins' own folder: their names are the host's, too generic for the
# shared library folder.
set(vel_standin_libdir ${CMAKE_INSTALL_LIBDIR}/vellogic)
set(vel_pcdir ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# Installed files find each other relative to where they lie, never through
# the build tree: the library looks in the stand-ins' folder below its own,
# the stand-ins beside themselves, programs in the library folder and the
# stand-ins' folder. (A release build is linked with these paths at once,
# CMAKE_BUILD_WITH_INSTALL_RPATH, so that no build-tree path is rewritten in
# place at install time and the installed bytes do not depend on it.)
if(NOT WIN32)
  file(RELATIVE_PATH vel_bin_to_lib ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_BINDIR}
                                    ${PROJECT_BINARY_DIR}/${CMAKE_INSTALL_LIBDIR})
  set(vel_tool_rpath "$ORIGIN/${vel_bin_to_lib}:$ORIGIN/${vel_bin_to_lib}/vellogic")
  set_target_properties(vellogic PROPERTIES INSTALL_RPATH "$ORIGIN/vellogic")
endif()

# Each install rule goes through vel_install(<component> <install() arguments>),
# which lists the files it installed in the component's manifest below the
# prefix (cmake/InstallManifest.cmake). An install first removes what the
# manifests of this major version list, so that no header, package file or
# library file of an earlier install stays behind for a consumer to pick up,
# and touches nothing it did not install itself.
set(vel_manifest_dir ${CMAKE_INSTALL_DATADIR}/vellogic/install-manifest-${PROJECT_VERSION_MAJOR})
set(vel_components Runtime Headers Development MsvcSdk HostStandins Samples Tools Demo SdkDocs Docs
                   Symbols)
install(CODE "
  set(vel_manifest_dir \"${vel_manifest_dir}\")
  set(vel_components \"${vel_components}\")
  include(\"${PROJECT_SOURCE_DIR}/cmake/InstallManifest.cmake\")
  vel_manifest_components(vel_manifest_now)
  foreach(vel_component IN LISTS vel_manifest_now)
    vel_manifest_remove(\${vel_component})
  endforeach()
" ALL_COMPONENTS)

# vel_install(<component> <install() arguments...>): install(), with the files
# it installs listed under <component>. A component install lists them under
# the component it installs, so only a whole install can list a file of a
# rule that names two components under the first.
function(vel_install component)
  install(CODE "list(LENGTH CMAKE_INSTALL_MANIFEST_FILES vel_manifest_mark)" ALL_COMPONENTS)
  install(${ARGN})
  install(CODE "vel_manifest_take(${component})" ALL_COMPONENTS)
endfunction()

# The library. Its rule names the export, so the import library (Windows,
# Development) comes with it, and a whole install lists that under Runtime.
vel_install(Runtime TARGETS vellogic EXPORT VelLogicTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_SKIP
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development)
set_target_properties(vellogic PROPERTIES EXPORT_NAME vellogic)
if(NOT WIN32)
  vel_install(Development TARGETS vellogic
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development NAMELINK_ONLY)
endif()
# The licence goes wherever the library goes: beside the documents, and at
# the top of the Windows SDK.
if(WIN32)
  set(vel_licensedir .)
else()
  set(vel_licensedir ${vel_docdir})
endif()
vel_install(Runtime FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${vel_licensedir}
            COMPONENT Runtime)

# The headers (with the generated vellogic/Version.h): a component of their
# own (the SDK's), and part of Development, so that installing Development
# alone gives a package a consumer can build with.
foreach(component Headers Development)
  vel_install(${component} DIRECTORY ${PROJECT_SOURCE_DIR}/include/vellogic
              DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT ${component}
              FILES_MATCHING PATTERN "*.h")
  vel_install(${component} FILES ${VEL_VERSION_HEADER}
              DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/vellogic COMPONENT ${component})
endforeach()

# The program databases (CodeView, from the Windows toolchain) beside their
# binaries: a debugger or crash-dump tool finds <name>.pdb next to the DLL or
# program, the name its debug directory records.
if(WIN32)
  foreach(vel_pdb_target vellogic vel_checker veldat)
    if(TARGET ${vel_pdb_target})
      vel_install(Symbols FILES
        "$<TARGET_FILE_DIR:${vel_pdb_target}>/$<TARGET_FILE_BASE_NAME:${vel_pdb_target}>.pdb"
        DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Symbols)
    endif()
  endforeach()
endif()

if(WIN32 AND DEFINED VEL_ABI_DIR)
  vel_install(MsvcSdk FILES ${VEL_ABI_DIR}/VelLogic.lib ${VEL_ABI_DIR}/VelLogic.def
              DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT MsvcSdk)
endif()

foreach(part 3d data graphics)
  if(TARGET vel_standin_${part})
    if(NOT WIN32)
      set_target_properties(vel_standin_${part} PROPERTIES INSTALL_RPATH "$ORIGIN")
    endif()
    vel_install(HostStandins TARGETS vel_standin_${part}
      RUNTIME DESTINATION samples/standins COMPONENT HostStandins
      LIBRARY DESTINATION ${vel_standin_libdir} COMPONENT HostStandins NAMELINK_SKIP)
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
    vel_install(${component} TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
                COMPONENT ${component})
  endif()
endforeach()
if(TARGET vel_demo)
  # The installed demo's default client (tools/demo/DemoPaths.cpp finds it
  # from the program's own folder).
  vel_install(Demo DIRECTORY ${PROJECT_SOURCE_DIR}/examples/client
              DESTINATION ${CMAKE_INSTALL_DATADIR}/vellogic/examples COMPONENT Demo)
endif()

vel_install(SdkDocs FILES ${PROJECT_SOURCE_DIR}/docs/abi.md ${PROJECT_SOURCE_DIR}/docs/data-files.md
                          ${PROJECT_SOURCE_DIR}/docs/sdk.md
            DESTINATION ${vel_docdir} COMPONENT SdkDocs)
if(WIN32)
  # The SDK's own README and the changelog at the top of the archive.
  vel_install(SdkDocs FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION . COMPONENT SdkDocs)
  vel_install(SdkDocs FILES ${PROJECT_SOURCE_DIR}/docs/sdk-readme.md DESTINATION .
              RENAME README.md COMPONENT SdkDocs)
else()
  vel_install(SdkDocs FILES ${PROJECT_SOURCE_DIR}/CHANGELOG.md DESTINATION ${vel_docdir}
              COMPONENT SdkDocs)
endif()
vel_install(Docs FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/architecture.md
                       ${PROJECT_SOURCE_DIR}/docs/performance.md ${PROJECT_SOURCE_DIR}/docs/reliability.md
            DESTINATION ${vel_docdir} COMPONENT Docs)
if(WIN32)
  # The try-it kit's sample host (docs/sdk-readme.md).
  vel_install(Samples FILES ${PROJECT_SOURCE_DIR}/examples/sdk-host/SampleHost.cpp
                            ${PROJECT_SOURCE_DIR}/examples/sdk-host/CMakeLists.txt
              DESTINATION samples/host COMPONENT Samples)
endif()
if(TARGET vel_checker)
  # The checker's manual, with the JSON form's schema it links: the installed
  # checker's SARIF rules link this copy (tools/checker/report/SarifReport.cpp).
  vel_install(Tools FILES ${PROJECT_SOURCE_DIR}/docs/checks.md
                          ${PROJECT_SOURCE_DIR}/docs/findings.schema.json
              DESTINATION ${vel_docdir} COMPONENT Tools)
endif()

# The CMake package: find_package(VelLogic) gives VelLogic::vellogic. A
# consumer asking for another major version is refused by the version file.
vel_install(Development EXPORT VelLogicTargets NAMESPACE VelLogic:: DESTINATION ${vel_cmakedir}
            COMPONENT Development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/VelLogicConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/VelLogicConfig.cmake INSTALL_DESTINATION ${vel_cmakedir})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/VelLogicConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
vel_install(Development FILES ${PROJECT_BINARY_DIR}/package/VelLogicConfig.cmake
                              ${PROJECT_BINARY_DIR}/package/VelLogicConfigVersion.cmake
            DESTINATION ${vel_cmakedir} COMPONENT Development)

# pkg-config: the prefix is found from the file's own place, so the prefix
# can move after installing.
file(RELATIVE_PATH vel_pc_to_prefix ${PROJECT_BINARY_DIR}/${vel_pcdir} ${PROJECT_BINARY_DIR})
string(REGEX REPLACE "/$" "" vel_pc_to_prefix "${vel_pc_to_prefix}")
set(VEL_PC_PREFIX "\${pcfiledir}/${vel_pc_to_prefix}")
if(WIN32)
  set(VEL_PC_LIBNAME VelLogic)   # MinGW's import library libVelLogic.dll.a
else()
  set(VEL_PC_LIBNAME vellogic)
endif()
configure_file(${PROJECT_SOURCE_DIR}/cmake/vellogic.pc.in ${PROJECT_BINARY_DIR}/package/vellogic.pc @ONLY)
vel_install(Development FILES ${PROJECT_BINARY_DIR}/package/vellogic.pc DESTINATION ${vel_pcdir}
            COMPONENT Development)

# Last: the manifests of what this install put in the prefix.
install(CODE "vel_manifest_write()" ALL_COMPONENTS)
