# The one version number, project(VERSION ...) in the top CMakeLists.txt, and
# where it goes from there:
#  - <build>/include/vellogic/Version.h (cmake/Version.h.in), installed with
#    the headers: VELLOGIC_VERSION_MAJOR, _MINOR, _PATCH, VELLOGIC_VERSION_STRING;
#  - on Windows, the VERSIONINFO resource of the DLL and of each program
#    (cmake/VersionInfo.rc.in, through vel_version_resource);
#  - the tools' --version (they print VELLOGIC_VERSION_STRING); the SONAME
#    and the package files take PROJECT_VERSION themselves.
# In this project's own build folder, also when another project embeds it.
set(VEL_VERSION_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
set(VEL_VERSION_HEADER ${VEL_VERSION_INCLUDE_DIR}/vellogic/Version.h)
configure_file(${CMAKE_CURRENT_LIST_DIR}/Version.h.in ${VEL_VERSION_HEADER} @ONLY)

# vel_version_resource(<target> <description>): the target's VERSIONINFO
# resource (Windows only): file and product version from Version.h, the
# product name, the description and the file's own name.
function(vel_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  get_target_property(name ${target} OUTPUT_NAME)
  if(NOT name)
    set(name ${target})
  endif()
  if(type STREQUAL "SHARED_LIBRARY")
    set(VEL_RC_FILE_TYPE VFT_DLL)
    set(suffix ${CMAKE_SHARED_LIBRARY_SUFFIX})
  else()
    set(VEL_RC_FILE_TYPE VFT_APP)
    set(suffix ${CMAKE_EXECUTABLE_SUFFIX})
  endif()
  set(VEL_RC_DESCRIPTION "${description}")
  set(VEL_RC_INTERNAL_NAME ${name})
  set(VEL_RC_FILE_NAME ${name}${suffix})
  set(VEL_RC_HEADER ${VEL_VERSION_HEADER})
  set(rc ${PROJECT_BINARY_DIR}/version/${target}.rc)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/VersionInfo.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${target} APPEND PROPERTY
               COMPILE_DEFINITIONS $<$<CONFIG:Debug>:VEL_RC_DEBUG>)
  set_property(SOURCE ${rc} TARGET_DIRECTORY ${target} APPEND PROPERTY
               OBJECT_DEPENDS ${VEL_VERSION_HEADER})
endfunction()
