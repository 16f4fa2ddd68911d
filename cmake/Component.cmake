# vel_component(<name> <sources...>): an object library that goes into vellogic.
function(vel_component name)
  add_library(${name} OBJECT ${ARGN})
  vel_warnings(${name})
  target_compile_definitions(${name} PRIVATE VELLOGIC_BUILDING)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/include ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC velbase vel_host_headers)
endfunction()
