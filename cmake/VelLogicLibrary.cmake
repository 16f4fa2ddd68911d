# The logic library: one shared library made of the component object libraries
# (logic/, effect/, ani/, msg/, text/) and the base library. Only what carries
# VELLOGIC_API is visible outside it.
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
target_include_directories(vellogic PUBLIC ${PROJECT_SOURCE_DIR}/include)
target_link_libraries(vellogic PRIVATE velbase vel_host_libs)
if(WIN32)
  set_target_properties(vellogic PROPERTIES OUTPUT_NAME VelLogic PREFIX "")
endif()
# The tables of operations refer to the pure-call handler (base/CallTrace.cpp)
# only weakly, which would not pull it out of velbase: ask for it by name so
# that the library's own handler takes the library's pure slots.
if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
  target_link_options(vellogic PRIVATE "LINKER:--undefined=___cxa_pure_virtual")
else()
  target_link_options(vellogic PRIVATE "LINKER:--undefined=__cxa_pure_virtual")
endif()
