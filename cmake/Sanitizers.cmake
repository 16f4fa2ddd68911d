# AddressSanitizer and UndefinedBehaviorSanitizer for the native test run;
# ThreadSanitizer for the thread test run; libFuzzer coverage for the fuzz
# targets (every library source instrumented, only fuzz/ links the driver;
# the standard library's templates are left out, see fuzz/coverage-ignore.txt).
if(VEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VEL_FUZZ)
  # The build does not see the list as an input of each object; its hash in
  # the command line makes an edit of it rebuild them (and reconfigure).
  set(vel_coverage_ignore ${PROJECT_SOURCE_DIR}/fuzz/coverage-ignore.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${vel_coverage_ignore})
  file(MD5 ${vel_coverage_ignore} vel_coverage_ignore_hash)
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-ignorelist=${vel_coverage_ignore}
                      -DVEL_COVERAGE_IGNORE_LIST=${vel_coverage_ignore_hash})
endif()
if(VEL_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
