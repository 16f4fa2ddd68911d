# The shipped library holds none of the test hooks; its test build holds them
# all (so that a symbol table without names cannot pass for a clean one).
#   cmake -DSHIPPED=<library> -DTESTING=<library> -DNM=<nm> -P CheckNoHooks.cmake
# A Windows DLL keeps its symbols in its program database, not in the DLL:
# there SHIPPED and TESTING name the PDBs and NM is llvm-pdbutil.
foreach(var SHIPPED TESTING NM)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "CheckNoHooks.cmake needs -D${var}=...")
  endif()
endforeach()

# Names of the hooks (platform/testing/, tests/base/PureCallProbe.h), demangled.
set(hooks "RunPureCallProbe" "platform::testing::InjectMonitors")
if(NOT SHIPPED MATCHES "\\.(dll|pdb)$")
  list(APPEND hooks "platform::SetRegistryRootForTesting")
endif()

# The demangled names of every symbol of the file (static and dynamic; of a
# PDB, every function's and global's record).
function(symbols_of file out)
  if(file MATCHES "\\.pdb$")
    execute_process(COMMAND ${NM} dump --symbols --globals ${file} OUTPUT_VARIABLE listing
                    ERROR_QUIET)
  else()
    execute_process(COMMAND ${NM} -C ${file} OUTPUT_VARIABLE listing ERROR_QUIET)
  endif()
  set(${out} "${listing}" PARENT_SCOPE)
endfunction()

symbols_of(${SHIPPED} shipped)
symbols_of(${TESTING} testing)
foreach(hook ${hooks})
  string(FIND "${testing}" "${hook}" at)
  if(at LESS 0)
    message(FATAL_ERROR "${TESTING} has no symbol ${hook}: the check cannot see hooks")
  endif()
  string(FIND "${shipped}" "${hook}" at)
  if(NOT at LESS 0)
    message(FATAL_ERROR "${SHIPPED} holds the test hook ${hook}")
  endif()
endforeach()
message(STATUS "${SHIPPED}: no test hook")
