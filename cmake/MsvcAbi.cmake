# Binary compatibility with an MSVC-built host (Windows build only).
#
# The host and its own libraries are built by MSVC. So that it can load
# VelLogic.dll in place of the library it was built against:
#  - VelLogic.dll exports every entry under MSVC's name (and, for our own
#    GCC-built tests, under GCC's name too). The names come from clang
#    compiling the public headers as MSVC and as GCC would
#    (tools/abi/msvc_names.py); none is written by hand.
#  - where MSVC's calling convention differs from GCC's, the MSVC name leads
#    to an MSVC-form entry (ani/MsvcForms.cpp, listed in tools/abi/MsvcForms.txt);
#  - the library reaches the host's libraries by MSVC's names through import
#    libraries made here, and calls them with MSVC's conventions
#    (ani/HostAniCallsMsvc.cpp);
#  - the stand-in host libraries export the MSVC names as well, and hand the
#    library objects with MSVC's tables (standin/data/HostFacingAniMsvc.cpp).
# Out of the build come, in <build>/abi: VelLogic.def and VelLogic.lib for the
# host's developers, and a table of every export (VelLogic.table.tsv).

find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(vel_llvm_hints /usr/lib/llvm-14/bin)
find_program(VEL_CLANGXX NAMES clang++ clang++-14 HINTS ${vel_llvm_hints} REQUIRED)
find_program(VEL_LLVM_NM NAMES llvm-nm llvm-nm-14 HINTS ${vel_llvm_hints} REQUIRED)
find_program(VEL_LLVM_UNDNAME NAMES llvm-undname llvm-undname-14 HINTS ${vel_llvm_hints} REQUIRED)
find_program(VEL_LLVM_DLLTOOL NAMES llvm-dlltool llvm-dlltool-14 HINTS ${vel_llvm_hints} REQUIRED)
find_program(VEL_LLD_LINK NAMES lld-link lld-link-14 HINTS ${vel_llvm_hints} REQUIRED)
find_program(VEL_MINGW_DLLTOOL NAMES i686-w64-mingw32-dlltool REQUIRED)

# The host's libraries by file name. The stand-ins are built under these
# names; a build for the real host sets them to the host's own file names.
set(VEL_HOST_GRAPHICS_DLL "HostGraphics" CACHE STRING "Host graphics library (file name without .dll)")
set(VEL_HOST_DATA_DLL "HostData" CACHE STRING "Host data library (file name without .dll)")
set(VEL_HOST_3D_DLL "Host3D" CACHE STRING "Host 3D library (file name without .dll)")

set(VEL_ABI_DIR ${PROJECT_BINARY_DIR}/abi)
file(MAKE_DIRECTORY ${VEL_ABI_DIR})
set(vel_abi_tool ${PROJECT_SOURCE_DIR}/tools/abi/msvc_names.py)
set(vel_abi_forms ${PROJECT_SOURCE_DIR}/tools/abi/MsvcForms.txt)
set(vel_abi_shim ${PROJECT_SOURCE_DIR}/tools/abi/include)

# vel_msvc_names(<out> <mode> <dll> HEADERS ... [DEFINES ...] OUTPUTS ...):
# runs the name generator at build time whenever a header or the forms change.
function(vel_msvc_names out mode dll)
  cmake_parse_arguments(N "" "" "HEADERS;DEFINES;OUTPUTS" ${ARGN})
  set(args --mode ${mode} --clang ${VEL_CLANGXX} --nm ${VEL_LLVM_NM} --undname ${VEL_LLVM_UNDNAME}
           --shim ${vel_abi_shim}
           --include ${PROJECT_SOURCE_DIR}/include --include ${PROJECT_SOURCE_DIR}
           --include ${PROJECT_SOURCE_DIR}/host --forms ${vel_abi_forms} --dll ${dll}
           --out ${out})
  foreach(header ${N_HEADERS})
    list(APPEND args --header ${header})
  endforeach()
  foreach(define ${N_DEFINES})
    list(APPEND args --define ${define})
  endforeach()
  add_custom_command(OUTPUT ${N_OUTPUTS}
    COMMAND ${Python3_EXECUTABLE} ${vel_abi_tool} ${args}
    DEPENDS ${vel_abi_tool} ${vel_abi_forms} ${vel_abi_shim}/windows.h ${N_HEADERS}
            ${PROJECT_SOURCE_DIR}/include/vellogic/VelTypes.h
            ${PROJECT_SOURCE_DIR}/include/vellogic/VelExport.h ${PROJECT_SOURCE_DIR}/host/HostExport.h
    COMMENT "Naming the entries of ${dll} as MSVC and GCC do"
    VERBATIM)
endfunction()

# vel_msvc_swap_source(<target> <source>): builds <Name>Msvc.cpp, next to it,
# in place of the target's <Name>.cpp (the MSVC-convention variant).
function(vel_msvc_swap_source target source)
  get_target_property(dir ${target} SOURCE_DIR)
  get_target_property(sources ${target} SOURCES)
  string(REGEX REPLACE "\\.cpp$" "Msvc.cpp" variant ${source})
  list(TRANSFORM sources REPLACE "^${source}$" "${dir}/${variant}")
  list(TRANSFORM sources REPLACE "^${dir}/${source}$" "${dir}/${variant}")
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# vel_msvc_host_library(<target> <part> <dll-name>): a stand-in host library
# exports its entries under MSVC's names too, and an import library lets the
# logic library reach it (or the host's own library) by those names. Returns
# the import library's path in vel_host_import_<part>.
function(vel_msvc_host_library target part dll)
  set(header_graphics ${PROJECT_SOURCE_DIR}/host/HostGraphics.h)
  set(header_data ${PROJECT_SOURCE_DIR}/host/HostData.h)
  set(header_3d ${PROJECT_SOURCE_DIR}/host/Host3D.h)
  set(out ${VEL_ABI_DIR}/${dll})
  vel_msvc_names(${out} host ${dll}.dll HEADERS ${header_${part}}
                 OUTPUTS ${out}.import.def ${out}.export.def ${out}.table.tsv)
  add_custom_command(OUTPUT ${out}.import.a
    COMMAND ${VEL_MINGW_DLLTOOL} -d ${out}.import.def -l ${out}.import.a
    DEPENDS ${out}.import.def
    COMMENT "Import library of ${dll}.dll by MSVC's names"
    VERBATIM)
  add_custom_target(vel_host_import_${part} DEPENDS ${out}.import.a)
  add_custom_target(vel_host_exports_${part} DEPENDS ${out}.export.def)
  if(TARGET ${target})
    set_source_files_properties(${out}.export.def TARGET_DIRECTORY ${target}
                                PROPERTIES GENERATED TRUE)
    target_sources(${target} PRIVATE ${out}.export.def)
    add_dependencies(${target} vel_host_exports_${part})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME ${dll} PREFIX "")
  endif()
  set(vel_host_import_${part} ${out}.import.a PARENT_SCOPE)
endfunction()

# vel_msvc_library(<target>): the logic library with MSVC's names and forms,
# linked against the host's libraries by MSVC's names.
function(vel_msvc_library target)
  set(headers "")
  foreach(name VelLogic My3DEffect MyAni MyMsgHandler MyText)
    list(APPEND headers ${PROJECT_SOURCE_DIR}/include/vellogic/${name}.h)
  endforeach()
  set(out ${VEL_ABI_DIR}/VelLogic)
  vel_msvc_names(${out} library VelLogic.dll HEADERS ${headers} DEFINES VELLOGIC_BUILDING
                 OUTPUTS ${out}.mingw.def ${out}.def ${out}.names.h ${out}.table.tsv)
  add_custom_command(OUTPUT ${out}.lib
    COMMAND ${VEL_LLVM_DLLTOOL} -m i386 -d ${out}.def -l ${out}.lib
    DEPENDS ${out}.def
    COMMENT "MSVC import library of VelLogic.dll"
    VERBATIM)
  add_custom_target(vel_msvc_import_lib ALL DEPENDS ${out}.lib ${out}.names.h)

  vel_component(vl_abi ${PROJECT_SOURCE_DIR}/ani/MsvcForms.cpp)
  target_sources(${target} PRIVATE $<TARGET_OBJECTS:vl_abi> ${out}.mingw.def)
  # Entries of a dllexport class that GCC exports and clang does not: the
  # complete-object constructors of IMyAniMgr (the base-object ones under a
  # second name, as GCC has them: the class has no virtual base) and the
  # classes' type_info objects. Named here so that the export table stays the
  # one the library has always had (tests/abi/exports.dll.txt).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    foreach(export _ZN9IMyAniMgrC1Ev=_ZN9IMyAniMgrC2Ev _ZN9IMyAniMgrC1ERKS_=_ZN9IMyAniMgrC2ERKS_
                   _ZTI6CMyAni,DATA _ZTI9IMyAniMgr,DATA)
      target_link_options(${target} PRIVATE "SHELL:-Xlinker -Xlink=-export:${export}")
    endforeach()
  endif()
  if(TARGET vl_ani)
    vel_msvc_swap_source(vl_ani HostAniCalls.cpp)
  endif()

  foreach(part graphics data 3d)
    string(TOUPPER ${part} upper)
    vel_msvc_host_library(vel_standin_${part} ${part} ${VEL_HOST_${upper}_DLL})
    target_link_libraries(${target} PRIVATE ${vel_host_import_${part}})
    add_dependencies(${target} vel_host_import_${part})
    if(TARGET vel_standin_${part})
      add_dependencies(${target} vel_standin_${part})   # loaded by the library at run time
    endif()
  endforeach()
  if(TARGET vel_standin_data)
    vel_msvc_swap_source(vel_standin_data HostFacingAni.cpp)
  endif()
  set(VEL_MSVC_EXPORT_TABLE ${out}.table.tsv PARENT_SCOPE)
endfunction()
