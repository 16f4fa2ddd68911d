# Run by cpack (CPACK_PRE_BUILD_SCRIPTS, cmake/Package.cmake) on the staged
# install trees of the Debian packages before it packs them: each gets
# /usr/share/doc/<package>/ with its copyright file (from LICENSE) and a
# gzipped changelog.Debian, and the project's documents move there from
# share/doc/VelLogic/ (the licence text lives in the copyright file,
# CHANGELOG.md becomes changelog.gz).
# Read from CPackConfig.cmake: CPACK_VEL_SOURCE_DIR,
# CPACK_VEL_DEB_PACKAGES (<group>=<package> pairs), CPACK_VEL_DEB_VERSION,
# CPACK_VEL_DOC_DIR.

# Sets the permissions a packaged file (0644) or folder (0755) must have.
function(vel_stage_mode path)
  if(IS_DIRECTORY "${path}")
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                                     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  else()
    file(CHMOD "${path}" PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
  endif()
endfunction()

# Makes <dir> and the folders above it below <root> with mode 0755.
function(vel_stage_dir root dir)
  file(MAKE_DIRECTORY "${root}/${dir}")
  set(path "${root}")
  string(REPLACE "/" ";" parts "${dir}")
  foreach(part IN LISTS parts)
    set(path "${path}/${part}")
    vel_stage_mode("${path}")
  endforeach()
endfunction()

# The copyright file of a package, in Debian's machine-readable format.
function(vel_stage_copyright out)
  file(READ "${CPACK_VEL_SOURCE_DIR}/LICENSE" license)
  # The licence text after its title and copyright line, each line indented,
  # empty lines as " .".
  string(REGEX REPLACE "^[^\n]*\n\nCopyright[^\n]*\n\n" "" body "${license}")
  string(REGEX REPLACE "\n+$" "" body "${body}")
  string(REPLACE "\n\n" "\n.\n" body "${body}")
  string(REPLACE "\n" "\n " body "${body}")
  set(${out} "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: VelLogic
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: 2026 VelLogic developers
License: Expat
 ${body}
" PARENT_SCOPE)
endfunction()

# The Debian changelog of the packages (one entry: this version), dated by
# SOURCE_DATE_EPOCH when it is set (string(TIMESTAMP) reads it), else now.
function(vel_stage_changelog out)
  string(TIMESTAMP date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  set(${out} "vellogic (${CPACK_VEL_DEB_VERSION}) unstable; urgency=medium

  * Packaged from the VelLogic ${CPACK_PACKAGE_VERSION} release. What the release
    changes: the upstream changelog, changelog.gz in libvellogic-dev.

 -- ${CPACK_PACKAGE_CONTACT}  ${date}
" PARENT_SCOPE)
endfunction()

# Replaces <file> with <file>.gz (no name or time stored, as Debian wants).
function(vel_stage_gzip file)
  execute_process(COMMAND gzip -9nf "${file}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${file}")
  endif()
  vel_stage_mode("${file}.gz")
endfunction()

# Gives the Debian package staged in <tree> its documentation folder.
function(vel_stage_deb_docs tree package)
  set(docdir "${CPACK_PACKAGING_INSTALL_PREFIX}/share/doc/${package}")
  string(REGEX REPLACE "^/" "" docdir "${docdir}")
  vel_stage_dir("${tree}" "${docdir}")
  set(project_docs "${tree}/${CPACK_PACKAGING_INSTALL_PREFIX}/${CPACK_VEL_DOC_DIR}")
  if(IS_DIRECTORY "${project_docs}")
    file(REMOVE "${project_docs}/LICENSE")
    file(GLOB docs "${project_docs}/*")
    foreach(doc IN LISTS docs)
      get_filename_component(name "${doc}" NAME)
      file(RENAME "${doc}" "${tree}/${docdir}/${name}")
    endforeach()
    file(REMOVE_RECURSE "${project_docs}")
  endif()
  # The upstream changelog under the name Debian gives it.
  if(EXISTS "${tree}/${docdir}/CHANGELOG.md")
    file(RENAME "${tree}/${docdir}/CHANGELOG.md" "${tree}/${docdir}/changelog")
    vel_stage_gzip("${tree}/${docdir}/changelog")
  endif()
  vel_stage_copyright(copyright)
  file(WRITE "${tree}/${docdir}/copyright" "${copyright}")
  vel_stage_mode("${tree}/${docdir}/copyright")
  vel_stage_changelog(changelog)
  file(WRITE "${tree}/${docdir}/changelog.Debian" "${changelog}")
  vel_stage_gzip("${tree}/${docdir}/changelog.Debian")
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(pair IN LISTS CPACK_VEL_DEB_PACKAGES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 group)
    list(GET pair 1 package)
    if(IS_DIRECTORY "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${group}")
      vel_stage_deb_docs("${CPACK_TEMPORARY_INSTALL_DIRECTORY}/${group}" ${package})
    endif()
  endforeach()
endif()
