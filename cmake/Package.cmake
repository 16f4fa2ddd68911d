# The Windows SDK archive for the game's developers, made by CPack (ZIP) from
# an optimised Windows build (preset win32-release):
#   cmake --preset win32-release && cmake --build --preset win32-release
#   cpack --config build/win32-release/CPackConfig.cmake -B build/win32-release/package
# It holds the components Runtime, Headers, MsvcSdk, Tools and SdkDocs of
# cmake/Install.cmake and Symbols (the PDBs, below) in one archive;
# docs/sdk.md lists its files. Stripping (llvm-strip) drops the DWARF the C++
# runtime's objects bring and keeps the debug directory that names each PDB.

# The program databases of what the SDK ships (CodeView, from the Windows
# toolchain), beside their binaries: a debugger or crash-dump tool of the
# game's developers finds <name>.pdb next to the DLL or program, the name its
# debug directory records.
foreach(vel_pdb_target vellogic vel_checker veldat)
  if(TARGET ${vel_pdb_target})
    install(FILES
      "$<TARGET_FILE_DIR:${vel_pdb_target}>/$<TARGET_FILE_BASE_NAME:${vel_pdb_target}>.pdb"
      DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Symbols)
  endif()
endforeach()

set(CPACK_PACKAGE_NAME "VelLogic")
set(CPACK_PACKAGE_VENDOR "VelLogic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VelLogic SDK: the logic library for MSVC-built game hosts")
set(CPACK_PACKAGE_FILE_NAME "VelLogic-${PROJECT_VERSION}-win32-sdk")
set(CPACK_GENERATOR "ZIP")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Runtime Headers MsvcSdk Tools SdkDocs Symbols)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
