# The archives, made by CPack from the components of cmake/Install.cmake.
#
# Windows: the SDK archive for the game's developers (ZIP) from an optimised
# Windows build (preset win32-release):
#   cmake --preset win32-release && cmake --build --preset win32-release
#   cpack --config build/win32-release/CPackConfig.cmake -B build/win32-release/package
# It holds the components Runtime, Headers, MsvcSdk, Tools, SdkDocs and
# Symbols (the PDBs) of cmake/Install.cmake in one archive; docs/sdk.md lists
# its files. Stripping (llvm-strip) drops the DWARF the C++ runtime's objects
# bring and keeps the debug directory that names each PDB.
#
# Linux: from an optimised build (the test command uses the bench preset's):
#   cpack --config build/bench/CPackConfig.cmake -B build/bench/archives
# makes VelLogic-<version>-Linux.tar.gz (the whole install) and three Debian
# packages, laid out as a distribution packages a library:
#   libvellogic<major>   Runtime, HostStandins: the library and the stand-ins it loads
#   libvellogic-dev      Headers, Development, SdkDocs, Docs: what a program builds with
#   vellogic-tools       Tools, Demo: vel_checker, veldat, vel_demo, the sample client
# each with its copyright file and changelog (cmake/PackageStaging.cmake) and
# its Depends found by dpkg-shlibdeps.
#
# No install manifest goes into an archive (a package manager keeps its own
# list of what it installed): the per-generator settings below set
# VEL_PACKAGING, which cmake/InstallManifest.cmake reads.
set(CPACK_PACKAGE_NAME "VelLogic")
set(CPACK_PACKAGE_VENDOR "VelLogic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
# The .zip and the .tar.gz rewritten with fixed times, owners and order
# (cmake/PackageRepack.cmake); the Debian packages' times come from
# SOURCE_DATE_EPOCH through cpack itself. tools/release.sh sets it.
find_package(Python3 COMPONENTS Interpreter QUIET)
set(CPACK_VEL_PYTHON ${Python3_EXECUTABLE})
set(CPACK_VEL_SOURCE_DIR ${PROJECT_SOURCE_DIR})
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageRepack.cmake)

# Settings cpack reads for each generator (written to the build tree).
set(CPACK_PROJECT_CONFIG_FILE ${PROJECT_BINARY_DIR}/package/PackageOptions.cmake)
file(WRITE ${PROJECT_BINARY_DIR}/package/PackageOptions.cmake.new [[
set(ENV{VEL_PACKAGING} 1)
# Linux: the .tar.gz holds the whole install; the Debian packages are per group.
if(CPACK_GENERATOR STREQUAL "TGZ")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
  set(CPACK_PACKAGING_INSTALL_PREFIX "")
elseif(CPACK_GENERATOR STREQUAL "DEB")
  # Each package's description carries its own summary line.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CPACK_DEFAULT_PACKAGE_DESCRIPTION_SUMMARY}")
  # The Debian generator strips the libraries and programs itself and puts
  # their debug information in a <package>-dbgsym package, as
  # usr/lib/debug/.build-id/<xx>/<rest of the build id>.debug.
  set(CPACK_STRIP_FILES OFF)
  set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
endif()
]])
configure_file(${PROJECT_BINARY_DIR}/package/PackageOptions.cmake.new
               ${PROJECT_BINARY_DIR}/package/PackageOptions.cmake COPYONLY)

if(WIN32)
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VelLogic SDK: the logic library for MSVC-built game hosts")
  set(CPACK_PACKAGE_FILE_NAME "VelLogic-${PROJECT_VERSION}-win32-sdk")
  set(CPACK_GENERATOR "ZIP")
  set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
  set(CPACK_COMPONENTS_ALL Runtime Headers MsvcSdk Tools SdkDocs Symbols HostStandins Samples)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
  include(CPack)
  return()
endif()

set(CPACK_GENERATOR "TGZ;DEB")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "client-side logic library of a game client")
set(CPACK_PACKAGE_CONTACT "VelLogic developers <developers@vellogic.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The Debian packages' documentation folders (cmake/PackageStaging.cmake).
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/PackageStaging.cmake)
set(CPACK_VEL_DOC_DIR ${vel_docdir})

set(vel_deb_runtime libvellogic${PROJECT_VERSION_MAJOR})
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ONE_PER_GROUP)
set(CPACK_COMPONENTS_ALL Runtime HostStandins Headers Development SdkDocs Docs Tools Demo)
foreach(component Runtime HostStandins)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP runtime)
endforeach()
foreach(component Headers Development SdkDocs Docs)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP dev)
endforeach()
foreach(component Tools Demo)
  string(TOUPPER ${component} upper)
  set(CPACK_COMPONENT_${upper}_GROUP tools)
endforeach()

set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The stand-ins' own folder in the staged package (dpkg-shlibdeps runs in its
# top folder), where it finds them for the library and the programs.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS usr/${vel_standin_libdir})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(vel_deb_version "${PROJECT_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE}")
set(CPACK_VEL_DEB_VERSION ${vel_deb_version})
set(CPACK_VEL_DEB_PACKAGES runtime=${vel_deb_runtime} dev=libvellogic-dev tools=vellogic-tools)

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${vel_deb_runtime})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
# The library folder's cache is brought up to date by dpkg's ldconfig trigger.
file(WRITE ${PROJECT_BINARY_DIR}/package/deb-runtime/triggers.new "activate-noawait ldconfig\n")
configure_file(${PROJECT_BINARY_DIR}/package/deb-runtime/triggers.new
               ${PROJECT_BINARY_DIR}/package/deb-runtime/triggers COPYONLY)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/package/deb-runtime/triggers)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
string(CONCAT CPACK_DEBIAN_RUNTIME_DESCRIPTION
  "client-side logic library of a game client\n"
  "The library a game client loads for its client-wide settings, animation\n"
  "handles, 3D effect substitution, message routing and text drawing, with\n"
  "stand-ins for the three host libraries it loads.")

set(CPACK_DEBIAN_DEV_PACKAGE_NAME libvellogic-dev)
set(CPACK_DEBIAN_DEV_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEV_PACKAGE_DEPENDS "${vel_deb_runtime} (= ${vel_deb_version})")
string(CONCAT CPACK_DEBIAN_DEV_DESCRIPTION
  "client-side logic library of a game client (development files)\n"
  "The headers, the CMake package (find_package(VelLogic)) and the pkg-config\n"
  "file (vellogic) to build programs against the library, and its documents.")

set(CPACK_DEBIAN_TOOLS_PACKAGE_NAME vellogic-tools)
set(CPACK_DEBIAN_TOOLS_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOLS_PACKAGE_DEPENDS "${vel_deb_runtime} (= ${vel_deb_version})")
# The demo's labels fall back to ASCII without this font.
set(CPACK_DEBIAN_TOOLS_PACKAGE_RECOMMENDS fonts-wqy-microhei)
string(CONCAT CPACK_DEBIAN_TOOLS_DESCRIPTION
  "tools for the data files of a game client\n"
  "vel_checker checks a client folder the way the client loads it, veldat\n"
  "reads and writes the scrambled .dat files, and vel_demo plays the client on\n"
  "a client folder (a sample client is included) and draws what it was asked\n"
  "to draw.")
include(CPack)
