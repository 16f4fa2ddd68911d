# Runs the demo host on the sample client twice and checks that it went to the
# end: exit status 0, every export found, the closing line, three PNG images of
# the screen modes' sizes, and the same transcript and images both times.
#   cmake -DDEMO=<program> -DEMULATOR=<wine or empty> -DCLIENT=<folder> -DOUT=<folder> -P DemoSmoke.cmake
file(REMOVE_RECURSE ${OUT} ${OUT}-again)
execute_process(COMMAND ${EMULATOR} ${DEMO} ${CLIENT} --out ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE transcript ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the demo ended with ${status}:\n${transcript}\n${errors}")
endif()
foreach(expected "== QueryVelLogic" "[3d] AddEffect(\"LevelUp_s\", 0)"
                 "[3d] SetEffectOffset(0, -12, 0, 0)" "[3d] Op21(7, 3, 1)"
                 "[debug log] **** Effect [LevelUp] added. ****"
                 "[data] QueryAni(\"ani/PlayerFace.Ani\", \"Face1s\""
                 "[graphics] ShowStringEx(25, 425, 0xFFFFD54F" "the caller's pos record=(0, 0)"
                 "ini/EffectChange.ini gave 12 change names"
                 "ini/AniSelection.ini gave 40 animation entries in 3 groups"
                 "team panel received message 2001" "== images:")
  string(FIND "${transcript}" "${expected}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the transcript lacks ${expected}:\n${transcript}")
  endif()
endforeach()
foreach(unexpected "missing:" "@0x")
  string(FIND "${transcript}" "${unexpected}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the transcript holds ${unexpected}:\n${transcript}")
  endif()
endforeach()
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
execute_process(COMMAND ${EMULATOR} ${DEMO} ${CLIENT} --out ${OUT}-again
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
