# Runs the demo host on the sample client and checks its pictures from their
# pixels: no label reaches across a box's outline (tests/tools/demo_pictures.py),
# and the README's picture of screen mode 1 is the one the demo draws now.
#   cmake -DDEMO=<program> -DCLIENT=<folder> -DOUT=<folder> -DPYTHON=<python3>
#         -DCHECKER=<demo_pictures.py> -DREADME_IMAGE=<docs/images/demo-mode1.png> -P DemoPictures.cmake
file(REMOVE_RECURSE ${OUT})
execute_process(COMMAND ${DEMO} ${CLIENT} --out ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE transcript ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the demo ended with ${status}:\n${errors}")
endif()
execute_process(COMMAND ${PYTHON} ${CHECKER} inside ${OUT}
                RESULT_VARIABLE status OUTPUT_VARIABLE found ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "the pictures' labels:\n${found}${errors}")
endif()
file(SHA256 ${OUT}/demo-mode1.png drawn)
file(SHA256 ${README_IMAGE} kept)
if(NOT drawn STREQUAL kept)
  message(FATAL_ERROR "${README_IMAGE} is not the picture the demo draws now "
                      "(${OUT}/demo-mode1.png): copy it there")
endif()
