# The generated vellogic/Version.h says the version the top CMakeLists.txt's
# project() gives, read here from the file itself.
#   cmake -DSOURCE=<source tree> -DHEADER=<build>/include/vellogic/Version.h -P CheckVersion.cmake
foreach(var SOURCE HEADER)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckVersion.cmake needs -D${var}=...")
  endif()
endforeach()

file(READ ${SOURCE}/CMakeLists.txt top)
if(NOT top MATCHES "project\\(VelLogic VERSION ([0-9]+)\\.([0-9]+)\\.([0-9]+)")
  message(FATAL_ERROR "${SOURCE}/CMakeLists.txt gives no project(VelLogic VERSION x.y.z)")
endif()
set(expected_MAJOR ${CMAKE_MATCH_1})
set(expected_MINOR ${CMAKE_MATCH_2})
set(expected_PATCH ${CMAKE_MATCH_3})
set(expected_STRING "\"${CMAKE_MATCH_1}.${CMAKE_MATCH_2}.${CMAKE_MATCH_3}\"")

file(READ ${HEADER} header)
foreach(part MAJOR MINOR PATCH STRING)
  if(NOT header MATCHES "\n#define VELLOGIC_VERSION_${part} +([^\n]+)\n")
    message(FATAL_ERROR "${HEADER} defines no VELLOGIC_VERSION_${part}")
  endif()
  if(NOT CMAKE_MATCH_1 STREQUAL expected_${part})
    message(FATAL_ERROR "VELLOGIC_VERSION_${part} is ${CMAKE_MATCH_1}, the project's is "
                        "${expected_${part}}")
  endif()
endforeach()
message(STATUS "${HEADER}: ${expected_STRING}, as the project")
