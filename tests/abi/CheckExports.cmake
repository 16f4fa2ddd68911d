# Compares the dynamic symbols a shipped library exports with a checked-in list.
#   cmake -DBINARY=<library> -DFORMAT=elf|pe -DTOOL=<nm|objdump> -DLIST=<file>
#         [-DUPDATE=1] -P CheckExports.cmake
# ELF: the defined names of the dynamic symbol table (nm -D); PE: the export
# name table (objdump -p). Any name added or missing fails, both are printed.
# UPDATE=1 writes the list instead (after a deliberate change of the API).

foreach(var BINARY FORMAT TOOL LIST)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckExports.cmake needs -D${var}=...")
  endif()
endforeach()

# The exported names of the binary, one per element, sorted.
if(FORMAT STREQUAL "elf")
  execute_process(COMMAND ${TOOL} -D --defined-only -P ${BINARY}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${BINARY}")
  endif()
  string(REGEX MATCHALL "[^\n]+" lines "${listing}")
  set(names "")
  foreach(line ${lines})
    string(REGEX REPLACE " .*" "" name "${line}")
    list(APPEND names "${name}")
  endforeach()
elseif(FORMAT STREQUAL "pe")
  execute_process(COMMAND ${TOOL} -p ${BINARY} OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${TOOL} failed on ${BINARY}")
  endif()
  string(FIND "${listing}" "[Ordinal/Name Pointer] Table" start)
  if(start LESS 0)
    message(FATAL_ERROR "${BINARY} has no export name table")
  endif()
  string(SUBSTRING "${listing}" ${start} -1 table)
  string(REGEX MATCHALL "\n\t\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  set(names "")
  foreach(entry ${entries})
    string(REGEX REPLACE "^\n\t\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND names "${name}")
  endforeach()
else()
  message(FATAL_ERROR "FORMAT is elf or pe, not ${FORMAT}")
endif()
list(SORT names)
list(REMOVE_DUPLICATES names)
if(NOT names)
  message(FATAL_ERROR "${BINARY} exports nothing")
endif()

if(UPDATE)
  list(JOIN names "\n" text)
  file(WRITE ${LIST} "${text}\n")
  message(STATUS "Wrote ${LIST}")
  return()
endif()

file(STRINGS ${LIST} expected)
list(SORT expected)
set(added ${names})
list(REMOVE_ITEM added ${expected})
set(missing ${expected})
list(REMOVE_ITEM missing ${names})
if(added OR missing)
  list(JOIN added "\n  + " added_text)
  list(JOIN missing "\n  - " missing_text)
  message(FATAL_ERROR "The exports of ${BINARY} differ from ${LIST}:"
                      "\n  + ${added_text}\n  - ${missing_text}\n"
                      "(+ exported but not listed, - listed but not exported)")
endif()
list(LENGTH names count)
message(STATUS "${BINARY}: ${count} exports, as listed")
