# Runs the demo host on the sample client twice and checks that it went to the
# end: exit status 0, the whole transcript as kept in demo-transcript.txt, three
# PNG images of the screen modes' sizes, and the same transcript and images both
# times.
#   cmake -DDEMO=<program> -DEMULATOR=<wine or empty> -DCLIENT=<folder> -DOUT=<folder>
#         -DLIBRARY=<library's file name> -DKEPT=<kept transcript> -DBUILD=<build folder>
#         [-DRENEW=ON] -P DemoSmoke.cmake
# Three places in the transcript depend on the build and the run, and are
# compared as "<out>" (the images' folder), "<library>" (the library's file
# name) and "<symbol>" (the example of an export's name). RENEW=ON writes the
# kept copy from this run instead (the target renew_demo_transcript).

# The transcript with the places that differ between builds and runs replaced.
function(vel_comparable_transcript text out_var)
  string(REPLACE "${OUT}" "<out>" text "${text}")
  string(REPLACE "the logic library ${LIBRARY}\n" "the logic library <library>\n" text "${text}")
  string(REGEX REPLACE "\\(e\\.g\\. [^ \n]+ for QueryVelLogic\\)" "(e.g. <symbol> for QueryVelLogic)"
         text "${text}")
  set(${out_var} "${text}" PARENT_SCOPE)
endfunction()

# Without an X display the desktop is one 1024 x 768 screen on every machine;
# natively the scratch copy goes to a temporary folder of the test's own (under
# Wine to the prefix's), which no other program on the machine cleans up
# meanwhile, and which is empty again after.
set(temp ${OUT}-tmp)
file(REMOVE_RECURSE ${OUT} ${OUT}-again ${temp})
file(MAKE_DIRECTORY ${temp})
if(EMULATOR)
  set(run_demo ${CMAKE_COMMAND} -E env --unset=DISPLAY ${EMULATOR} ${DEMO} ${CLIENT})
else()
  set(run_demo ${CMAKE_COMMAND} -E env --unset=DISPLAY TMPDIR=${temp} ${DEMO} ${CLIENT})
endif()
execute_process(COMMAND ${run_demo} --out ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE transcript ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the demo ended with ${status}:\n${transcript}\n${errors}")
endif()
vel_comparable_transcript("${transcript}" comparable)
if(RENEW)
  string(RANDOM LENGTH 12 suffix)
  set(temporary ${KEPT}.${suffix}.tmp)
  file(WRITE ${temporary} "${comparable}")
  file(CHMOD ${temporary} PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  file(RENAME ${temporary} ${KEPT})
  message(STATUS "wrote ${KEPT}: review it (git diff) and commit it with the change")
  return()
endif()
file(READ ${KEPT} kept)
if(NOT comparable STREQUAL kept)
  set(actual ${OUT}/transcript.txt)
  file(WRITE ${actual} "${comparable}")
  # The difference goes out as it is (a fatal error's text is re-wrapped).
  find_program(diff_program diff)
  if(diff_program)
    execute_process(COMMAND ${diff_program} -u ${KEPT} ${actual})
  endif()
  message(FATAL_ERROR "the transcript is not the kept copy ${KEPT} (this run's: ${actual}). "
                      "If the demo's output changed on purpose, renew the kept copy with "
                      "\"cmake --build ${BUILD} --target renew_demo_transcript\" "
                      "and commit it with the change.")
endif()
# A PNG starts with its signature and the IHDR chunk: width and height at bytes 16 and 20.
foreach(image "0;00000400;00000300" "1;00000320;00000258" "2;00000400;00000300")
  list(GET image 0 mode)
  list(GET image 1 width)
  list(GET image 2 height)
  set(png ${OUT}/demo-mode${mode}.png)
  if(NOT EXISTS ${png})
    message(FATAL_ERROR "no image ${png}")
  endif()
  file(READ ${png} header LIMIT 24 HEX)
  if(NOT header STREQUAL "89504e470d0a1a0a0000000d49484452${width}${height}")
    message(FATAL_ERROR "${png} is not a ${width} x ${height} PNG: ${header}")
  endif()
endforeach()
# A second run into another folder: the transcript differs only in that
# folder's name, and the images are the same bytes.
execute_process(COMMAND ${run_demo} --out ${OUT}-again
                RESULT_VARIABLE status OUTPUT_VARIABLE again ERROR_VARIABLE errors)
string(REPLACE "${OUT}-again" "${OUT}" again "${again}")
if(NOT again STREQUAL transcript)
  message(FATAL_ERROR "a second run gave another transcript:\n${again}")
endif()
foreach(mode 0 1 2)
  file(SHA256 ${OUT}/demo-mode${mode}.png first)
  file(SHA256 ${OUT}-again/demo-mode${mode}.png second)
  if(NOT first STREQUAL second)
    message(FATAL_ERROR "demo-mode${mode}.png differs between two runs")
  endif()
endforeach()
file(GLOB left ${temp}/*)
if(left)
  message(FATAL_ERROR "the demo left its scratch copy behind: ${left}")
endif()
