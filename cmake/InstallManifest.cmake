# Install-time half of cmake/Install.cmake (run by `cmake --install`): what
# an install puts in the prefix is listed, per component, in a
# manifest below the prefix; the next install of the same major version
# removes what its manifest lists before installing anew. Nothing else in the
# prefix is touched: another major version's libraries, headers that another
# package put beside ours, and files the user added all stay.
#
# cpack stages each archive in a fresh folder and keeps no manifest: its
# per-archive settings (cmake/Package.cmake) set VEL_PACKAGING in the
# environment, and then nothing here removes or writes anything.
#
# Set by the install rule that includes this file:
#   vel_manifest_dir   the manifests' folder, relative to the prefix
#   vel_components     every component the project installs

# The folder the install writes into (DESTDIR included).
function(vel_manifest_root out)
  set(${out} "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" PARENT_SCOPE)
endfunction()

# The manifest file of <component>, as an absolute path.
function(vel_manifest_file out component)
  vel_manifest_root(root)
  set(${out} "${root}/${vel_manifest_dir}/${component}.txt" PARENT_SCOPE)
endfunction()

# The components this install run installs: the one asked for, or all.
function(vel_manifest_components out)
  if(NOT "$ENV{VEL_PACKAGING}" STREQUAL "")
    set(${out} "" PARENT_SCOPE)
  elseif(CMAKE_INSTALL_COMPONENT)
    set(${out} "${CMAKE_INSTALL_COMPONENT}" PARENT_SCOPE)
  else()
    set(${out} "${vel_components}" PARENT_SCOPE)
  endif()
endfunction()

# Removes the files that <component>'s manifest lists. A manifest that is not
# a regular file or is implausibly large is ignored; a listed path that leaves
# the prefix or names a folder is skipped.
function(vel_manifest_remove component)
  vel_manifest_file(manifest ${component})
  if(IS_SYMLINK "${manifest}" OR NOT EXISTS "${manifest}" OR IS_DIRECTORY "${manifest}")
    return()
  endif()
  file(SIZE "${manifest}" size)
  if(size GREATER 1048576)
    message(WARNING "ignoring ${manifest}: ${size} bytes is no install manifest")
    return()
  endif()
  vel_manifest_root(root)
  file(STRINGS "${manifest}" listed)
  foreach(path IN LISTS listed)
    if(path STREQUAL "" OR IS_ABSOLUTE "${path}" OR path MATCHES "(^|/)\\.\\.(/|$)")
      continue()
    endif()
    set(file "${root}/${path}")
    if(IS_SYMLINK "${file}" OR (EXISTS "${file}" AND NOT IS_DIRECTORY "${file}"))
      file(REMOVE "${file}")
    endif()
  endforeach()
  file(REMOVE "${manifest}")
endfunction()

# Adds the files installed since the last mark to <component>'s list. A
# component install lists them under the component it installs, since only
# that component's rules ran.
function(vel_manifest_take component)
  if(CMAKE_INSTALL_COMPONENT)
    set(component "${CMAKE_INSTALL_COMPONENT}")
  endif()
  list(LENGTH CMAKE_INSTALL_MANIFEST_FILES count)
  if(NOT DEFINED vel_manifest_mark OR count LESS_EQUAL vel_manifest_mark)
    return()
  endif()
  list(SUBLIST CMAKE_INSTALL_MANIFEST_FILES ${vel_manifest_mark} -1 added)
  # CMake lists installed files below the prefix without DESTDIR.
  string(REGEX REPLACE "/+$" "" root "${CMAKE_INSTALL_PREFIX}")
  string(LENGTH "${root}/" root_length)
  set(listed ${vel_manifest_${component}})
  foreach(file IN LISTS added)
    string(SUBSTRING "${file}" 0 ${root_length} head)
    if(head STREQUAL "${root}/")
      string(SUBSTRING "${file}" ${root_length} -1 path)
      list(APPEND listed "${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES listed)
  set(vel_manifest_${component} "${listed}" PARENT_SCOPE)
endfunction()

# Writes the manifest of every component this run installed (through a
# temporary beside it and a rename, readable by all).
function(vel_manifest_write)
  vel_manifest_components(components)
  foreach(component IN LISTS components)
    if(NOT vel_manifest_${component})
      continue()
    endif()
    vel_manifest_file(manifest ${component})
    get_filename_component(dir "${manifest}" DIRECTORY)
    file(MAKE_DIRECTORY "${dir}")
    string(RANDOM LENGTH 12 suffix)
    set(temporary "${manifest}.${suffix}.tmp")
    list(JOIN vel_manifest_${component} "\n" text)
    file(WRITE "${temporary}" "${text}\n")
    file(CHMOD "${temporary}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    file(RENAME "${temporary}" "${manifest}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${manifest}")
  endforeach()
  set(CMAKE_INSTALL_MANIFEST_FILES "${CMAKE_INSTALL_MANIFEST_FILES}" PARENT_SCOPE)
endfunction()
