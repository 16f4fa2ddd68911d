# Runs the name generator over the public headers and each host header, as
# the Windows build does: it fails when an entry whose MSVC convention differs
# from GCC's has no MSVC form in tools/abi/MsvcForms.txt, when that list names
# an entry that needs none, or when a name does not read back (llvm-undname)
# as the entry and calling convention it was made for.
# Arguments: -DPYTHON= -DCLANG= -DNM= -DUNDNAME= -DSOURCE= -DOUT=
set(common --clang ${CLANG} --nm ${NM} --undname ${UNDNAME} --shim ${SOURCE}/tools/abi/include
           --include ${SOURCE}/include --include ${SOURCE} --include ${SOURCE}/host
           --forms ${SOURCE}/tools/abi/MsvcForms.txt)
file(MAKE_DIRECTORY ${OUT})
set(headers "")
foreach(name VelLogic My3DEffect MyAni MyMsgHandler MyText)
  list(APPEND headers --header ${SOURCE}/include/vellogic/${name}.h)
endforeach()
# Runs the generator once; stops the test when it fails.
function(check_names mode dll)
  execute_process(COMMAND ${PYTHON} ${SOURCE}/tools/abi/msvc_names.py --mode ${mode} ${common}
                          ${ARGN} --dll ${dll}.dll --out ${OUT}/${dll}
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "names of ${dll}.dll: generator failed")
  endif()
endfunction()

check_names(library VelLogic --define VELLOGIC_BUILDING ${headers})
foreach(part Graphics Data 3D)
  check_names(host Host${part} --header ${SOURCE}/host/Host${part}.h)
endforeach()
