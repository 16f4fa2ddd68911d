# clang-cl for 32-bit Windows from Linux, without a Windows SDK or MSVC's
# runtime: what tests/install/windows.sh builds the SDK's sample host with.
# VEL_KIT_LIBS: the folder of the kernel32.lib made from kernel32.def here.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR X86)
set(vel_llvm /usr/lib/llvm-14/bin)
set(CMAKE_C_COMPILER ${vel_llvm}/clang-cl)
set(CMAKE_CXX_COMPILER ${vel_llvm}/clang-cl)
set(CMAKE_C_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_CXX_COMPILER_TARGET i686-pc-windows-msvc)
set(CMAKE_LINKER ${vel_llvm}/lld-link)
set(CMAKE_AR ${vel_llvm}/llvm-lib)
set(CMAKE_RC_COMPILER ${vel_llvm}/llvm-rc)
set(CMAKE_MT ${vel_llvm}/llvm-mt)
# No C runtime to link a test program with, and no default libraries but ours.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "" CACHE STRING "")
set(CMAKE_CXX_FLAGS_INIT "/imsvc ${CMAKE_CURRENT_LIST_DIR}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "/libpath:${VEL_KIT_LIBS} /manifest:no")
