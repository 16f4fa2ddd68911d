# Builds whose bytes do not depend on where the source tree and the build
# folder lie (tools/release.sh builds twice and compares, docs/sdk.md).
#
# Every path the compiler writes into an object, the debug information's file
# names and __FILE__ (the assertion lines') alike, is relative to the source
# root, and the compilation folder is "." : a debugger pointed at any copy of
# the tree finds the sources (gdb's `directory`, docs/sdk.md). The longer
# prefix wins in GCC and Clang alike, so a build folder inside the tree maps
# to "." and not to its path below the root.
#
# Off Windows the installed files carry no build-tree RUNPATH either
# (cmake/Install.cmake); the Windows linker's timestamp and the PDB's paths
# are set in cmake/toolchain-clang-mingw-i686.cmake.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options("-ffile-prefix-map=${PROJECT_SOURCE_DIR}/="
                      "-ffile-prefix-map=${PROJECT_BINARY_DIR}=.")
endif()

# What ships (tools/release.sh sets it): programs and libraries linked with
# their install paths at once, and no folder of the building machine compiled
# in (the checker's and the demo's fallbacks to the source tree go).
option(VEL_RELEASE "Build the release artifacts: install paths at link time, no source-tree fallbacks" OFF)
if(VEL_RELEASE)
  set(CMAKE_BUILD_WITH_INSTALL_RPATH ON)
endif()
