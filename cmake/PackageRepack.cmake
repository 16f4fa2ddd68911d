# Run by cpack after it made the archives (CPACK_POST_BUILD_SCRIPTS,
# cmake/Package.cmake): each .zip and .tar.gz is rewritten so that its bytes
# depend on what it holds only (cmake/repack_archive.py). The Debian packages
# are made so by cpack itself (SOURCE_DATE_EPOCH, owner root, sorted).
# Read from CPackConfig.cmake: CPACK_VEL_SOURCE_DIR, CPACK_VEL_PYTHON.
foreach(archive IN LISTS CPACK_PACKAGE_FILES)
  if(archive MATCHES "\\.(zip|tar\\.gz)$")
    execute_process(COMMAND "${CPACK_VEL_PYTHON}" "${CPACK_VEL_SOURCE_DIR}/cmake/repack_archive.py"
                            "${archive}"
                    RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "could not repack ${archive}")
    endif()
  endif()
endforeach()
