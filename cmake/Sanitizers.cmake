# AddressSanitizer and UndefinedBehaviorSanitizer for the native test run;
# ThreadSanitizer for the thread test run; libFuzzer coverage for the fuzz
# targets (every library source instrumented, only fuzz/ links the driver).
if(VEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VEL_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
if(VEL_TSAN)
  add_compile_options(-fsanitize=thread)
  add_link_options(-fsanitize=thread)
endif()
