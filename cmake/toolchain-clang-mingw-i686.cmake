# Cross-compiles for 32-bit Windows: clang for the i686-w64-mingw32 target,
# linked by lld, with MinGW-w64's headers, import libraries and start files and
# the MinGW GCC's C++ runtime (libstdc++, libgcc with DWARF unwinding), all
# linked statically. Test programs run under Wine.
#
# Debug information is CodeView, and every DLL and program gets a program
# database beside it (<name>.pdb) whose file name (not the build's path) its
# debug directory records, so a debugger finds it next to the binary.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(vel_mingw_triple i686-w64-mingw32)
set(vel_mingw_root /usr/${vel_mingw_triple})
# The MinGW GCC's own folder (posix threads), where its libgcc lies: its
# libstdc++ headers and libraries, and the crtbegin.o/crtend.o that register
# the DWARF unwind tables.
execute_process(COMMAND ${vel_mingw_triple}-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE vel_mingw_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE vel_mingw_status)
if(NOT vel_mingw_status EQUAL 0 OR NOT EXISTS "${vel_mingw_libgcc}")
  message(FATAL_ERROR "${vel_mingw_triple}-g++-posix (g++-mingw-w64-i686) is needed for its C++ runtime")
endif()
get_filename_component(vel_mingw_gcc_dir ${vel_mingw_libgcc} DIRECTORY)
set(vel_llvm_dir /usr/lib/llvm-14/bin)

find_program(CMAKE_C_COMPILER NAMES clang clang-14 HINTS ${vel_llvm_dir} REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES clang++ clang++-14 HINTS ${vel_llvm_dir} REQUIRED)
set(CMAKE_C_COMPILER_TARGET ${vel_mingw_triple})
set(CMAKE_CXX_COMPILER_TARGET ${vel_mingw_triple})
set(CMAKE_SYSROOT ${vel_mingw_root})
set(CMAKE_RC_COMPILER ${vel_mingw_triple}-windres)
# llvm-strip keeps the debug directory (the link to the PDB) in place.
find_program(CMAKE_STRIP NAMES llvm-strip llvm-strip-14 HINTS ${vel_llvm_dir} REQUIRED)
set(CMAKE_OBJDUMP ${vel_mingw_triple}-objdump)
set(CMAKE_NM ${vel_mingw_triple}-nm)

set(vel_cxx_includes "")
foreach(dir include/c++ include/c++/${vel_mingw_triple} include/c++/backward)
  string(APPEND vel_cxx_includes " -isystem ${vel_mingw_gcc_dir}/${dir}")
endforeach()
# What GCC predefines for this target and clang does not: type_info compares
# through libstdc++'s out-of-line operator== (as GCC's code does, so the two
# never both define it), and the threads model of the posix runtime.
set(vel_gcc_abi "-D__GXX_TYPEINFO_EQUALITY_INLINE=0 -D__GXX_MERGED_TYPEINFO_NAMES=0 -D_REENTRANT")
set(CMAKE_C_FLAGS_INIT "-gcodeview -g -D_REENTRANT")
set(CMAKE_CXX_FLAGS_INIT "-gcodeview -g ${vel_gcc_abi} -nostdinc++${vel_cxx_includes}")
# -B finds GCC's crtbegin.o/crtend.o before MinGW-w64's empty ones, -L its
# libstdc++ and libgcc; --pdb= writes <output>.pdb, /pdbaltpath records only
# its file name. /Brepro puts a hash of the output where the link time would
# go (the PDB's GUID is a hash of its contents already), so that one source
# gives one binary. The compiler's file names are relative to the source root
# (cmake/Reproducible.cmake); lld writes them into the PDB as absolute paths
# below /pdbsourcepath, one fixed prefix (docs/sdk.md, "Debugging").
set(vel_pdb_source_prefix "C:/vellogic")
set(vel_link_flags "-Wno-unused-command-line-argument -fuse-ld=lld -B${vel_mingw_gcc_dir} -L${vel_mingw_gcc_dir} -Wl,--pdb= -Wl,-Xlink=-pdbaltpath:%_PDB% -Wl,-Xlink=-Brepro -Wl,-Xlink=-pdbsourcepath:${vel_pdb_source_prefix}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${vel_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${vel_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${vel_link_flags}")
# The posix runtime's threads are winpthreads.
set(CMAKE_C_STANDARD_LIBRARIES "-lpthread" CACHE STRING "")
set(CMAKE_CXX_STANDARD_LIBRARIES "-lpthread" CACHE STRING "")

set(CMAKE_FIND_ROOT_PATH ${vel_mingw_root})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
