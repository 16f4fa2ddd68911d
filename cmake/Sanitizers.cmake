# AddressSanitizer and UndefinedBehaviorSanitizer for the native test run.
if(VEL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
