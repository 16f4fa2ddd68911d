# The logic library: one shared library made of the component object libraries
# (logic/, effect/, ani/, msg/, text/) and the base library. Only what carries
# VELLOGIC_API is visible outside it.
#
# Two builds of it come from the same objects:
#  - vellogic, what ships: no test hook in it; off Windows a version script
#    (cmake/vellogic.map) keeps its dynamic symbol table to the API;
#  - vellogic_testing (with the tests), the same plus the test hooks
#    (platform/testing/, the pure-call probe), for the test programs that
#    need a hook inside the library.
set(vel_objects "")
foreach(component vl_logic vl_effect vl_ani vl_msg vl_text)
  if(TARGET ${component})
    list(APPEND vel_objects $<TARGET_OBJECTS:${component}>)
  endif()
endforeach()
if(NOT vel_objects)
  return()
endif()
add_library(vellogic SHARED ${vel_objects})
add_library(VelLogic::vellogic ALIAS vellogic)
target_include_directories(vellogic PUBLIC $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
                                           $<INSTALL_INTERFACE:include>)
# What the public headers need of a consumer's compiler (tests/install checks
# each header alone under it).
target_compile_features(vellogic PUBLIC cxx_std_11)
# vellogic/Version.h is generated into the build tree (cmake/Version.cmake).
target_include_directories(vellogic PUBLIC $<BUILD_INTERFACE:${VEL_VERSION_INCLUDE_DIR}>)
target_link_libraries(vellogic PRIVATE velbase)
if(WIN32)
  set_target_properties(vellogic PROPERTIES OUTPUT_NAME VelLogic PREFIX "")
  # MSVC's names and conventions, and the host's libraries by MSVC's names.
  include(${PROJECT_SOURCE_DIR}/cmake/MsvcAbi.cmake)
  vel_msvc_library(vellogic)
else()
  target_link_libraries(vellogic PRIVATE vel_host_libs)
endif()
# The tables of operations refer to the pure-call handler (base/CallTrace.cpp)
# only weakly, which would not pull it out of velbase: ask for it by name so
# that the library's own handler takes the library's pure slots.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(vellogic PRIVATE "LINKER:--undefined=___cxa_pure_virtual")
else()
  target_link_options(vellogic PRIVATE "LINKER:--undefined=__cxa_pure_virtual")
endif()
# The library's calls of its own exported functions (the handle's members,
# the manager's constructors) bind to its own definitions when it is linked,
# not through the PLT: the API is not meant to be interposed by the host or a
# preloaded library (docs/architecture.md, "Symbol binding"). A DLL's calls
# inside itself are direct already.
if(NOT WIN32)
  target_link_options(vellogic PRIVATE "LINKER:-Bsymbolic-functions")
endif()

# vel_library_test_build(<target> <shipped> <name>): a shared library linked
# from the shipped one's sources, options and libraries, plus the test hooks.
function(vel_library_test_build target shipped name)
  get_target_property(sources ${shipped} SOURCES)
  add_library(${target} SHARED ${sources})
  foreach(property INCLUDE_DIRECTORIES INTERFACE_INCLUDE_DIRECTORIES LINK_LIBRARIES LINK_OPTIONS)
    get_target_property(value ${shipped} ${property})
    if(value)
      set_property(TARGET ${target} PROPERTY ${property} "${value}")
    endif()
  endforeach()
  get_target_property(depends ${shipped} MANUALLY_ADDED_DEPENDENCIES)
  if(depends)
    add_dependencies(${target} ${depends})
  endif()
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name})
  if(WIN32)
    set_target_properties(${target} PROPERTIES PREFIX "")
  endif()
  vel_component(vel_purecall_probe ${PROJECT_SOURCE_DIR}/tests/base/PureCallProbe.cpp)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:vel_purecall_probe>
                                   $<TARGET_OBJECTS:vel_test_hooks>)
endfunction()

if(VEL_BUILD_TESTS)
  if(WIN32)
    vel_library_test_build(vellogic_testing vellogic VelLogicTesting)
  else()
    vel_library_test_build(vellogic_testing vellogic vellogic_testing)
  endif()
endif()

# What ships: a versioned file name and SONAME off Windows, and the API only.
set_target_properties(vellogic PROPERTIES VERSION ${PROJECT_VERSION})
vel_version_resource(vellogic "VelLogic client logic library")
if(NOT WIN32)
  set_target_properties(vellogic PROPERTIES SOVERSION ${PROJECT_VERSION_MAJOR})
  set(vel_version_script ${PROJECT_SOURCE_DIR}/cmake/vellogic.map)
  target_link_options(vellogic PRIVATE "LINKER:--version-script=${vel_version_script}")
  set_property(TARGET vellogic APPEND PROPERTY LINK_DEPENDS ${vel_version_script})
endif()
