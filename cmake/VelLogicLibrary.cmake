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
target_link_libraries(vellogic PRIVATE velbase)
if(WIN32)
  set_target_properties(vellogic PROPERTIES OUTPUT_NAME VelLogic PREFIX "")
  # MSVC's names and conventions, and the host's libraries by MSVC's names.
  include(${PROJECT_SOURCE_DIR}/cmake/MsvcAbi.cmake)
  vel_msvc_library(vellogic)
else()
  target_link_libraries(vellogic PRIVATE vel_host_libs)
endif()
