# The Windows SDK archive for the game's developers, made by CPack (ZIP) from
# an optimised Windows build (preset win32-release):
#   cmake --preset win32-release && cmake --build --preset win32-release
#   cpack --config build/win32-release/CPackConfig.cmake -B build/win32-release/package
# It holds the components Runtime, Headers, MsvcSdk, Tools and SdkDocs of
# cmake/Install.cmake in one archive; docs/sdk.md lists its files.
set(CPACK_PACKAGE_NAME "VelLogic")
set(CPACK_PACKAGE_VENDOR "VelLogic")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "VelLogic SDK: the logic library for MSVC-built game hosts")
set(CPACK_PACKAGE_FILE_NAME "VelLogic-${PROJECT_VERSION}-win32-sdk")
set(CPACK_GENERATOR "ZIP")
set(CPACK_ARCHIVE_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_COMPONENTS_ALL Runtime Headers MsvcSdk Tools SdkDocs)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
