# Debian packages.
#
# Two binary packages in Debian's shape, built by CPack from the install
# components: liborvandel0 (component runtime: the shared object and its
# soname link, named after the soname) and liborvandel-dev (component
# development: header, libOrvandel.so link, CMake package, orvandel.pc, manual
# page), which depends on exactly the same liborvandel0.
#
#   cmake --preset i386 -B build/deb -DCMAKE_INSTALL_PREFIX=/usr \
#     -DCMAKE_INSTALL_LIBDIR=lib/i386-linux-gnu
#   cmake --build build/deb && (cd build/deb && cpack)
#
# Debian's i386 packages put libraries in the multiarch directory
# /usr/lib/i386-linux-gnu. GNUInstallDirs takes the i386 build for a cross
# build and does not choose that directory by itself, hence the libdir above.

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" AND CMAKE_LIBRARY_ARCHITECTURE
    AND NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
  message(WARNING "Packages built from this tree would install the library in "
    "/usr/${CMAKE_INSTALL_LIBDIR}, not in Debian's /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}: "
    "configure with -DCMAKE_INSTALL_LIBDIR=lib/${CMAKE_LIBRARY_ARCHITECTURE}")
endif()

# The Debian revision: raise it for a packaging-only change, reset it to 1
# with every new upstream version, and add a changelog entry either way.
set(ORVANDEL_DEBIAN_REVISION 1)
set(ORVANDEL_DEBIAN_VERSION "${PROJECT_VERSION}-${ORVANDEL_DEBIAN_REVISION}")
set(ORVANDEL_DEBIAN_DATE "Thu, 31 Dec 2026 00:00:00 +0000")
set(ORVANDEL_PACKAGE_MAINTAINER "libOrvandel developers <maintainers@orvandel.invalid>"
  CACHE STRING "Maintainer field of the Debian packages: name <address>")

# The binary package names follow Debian's policy for libraries: the runtime
# package carries the soname's major version, so that a future soname bump
# can be installed next to this one.
get_target_property(_orvandel_soversion Orvandel SOVERSION)
set(ORVANDEL_RUNTIME_PACKAGE "liborvandel${_orvandel_soversion}")
set(ORVANDEL_DEV_PACKAGE "liborvandel-dev")

if(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "i386-linux-gnu")
  set(_orvandel_deb_arch i386)
elseif(CMAKE_LIBRARY_ARCHITECTURE STREQUAL "x86_64-linux-gnu")
  set(_orvandel_deb_arch amd64)
else()
  # Left empty, CPack would ask dpkg for the build machine's architecture,
  # which is wrong for the i386 build on an amd64 machine.
  set(_orvandel_deb_arch "")
endif()

# The copyright file in the machine-readable format, made from LICENSE so
# that the two never disagree.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _orvandel_license)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]*)" _ "${_orvandel_license}")
set(_orvandel_copyright_holder "${CMAKE_MATCH_1}")
string(FIND "${_orvandel_license}" "Permission is hereby granted" _orvandel_grant)
string(SUBSTRING "${_orvandel_license}" ${_orvandel_grant} -1 _orvandel_license)
string(STRIP "${_orvandel_license}" _orvandel_license)
string(REGEX REPLACE "\n\n" "\n.\n" _orvandel_license "${_orvandel_license}")
string(REGEX REPLACE "\n" "\n " _orvandel_license "${_orvandel_license}")
set(_orvandel_debian_dir "${PROJECT_BINARY_DIR}/debian")
file(WRITE "${_orvandel_debian_dir}/copyright"
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: libOrvandel

Files: *
Copyright: ${_orvandel_copyright_holder}
License: Expat
 ${_orvandel_license}
")

file(WRITE "${_orvandel_debian_dir}/changelog.Debian"
"liborvandel (${ORVANDEL_DEBIAN_VERSION}) unstable; urgency=medium

  * First release: SambaArray and strip in libOrvandel.so.0.

 -- ${ORVANDEL_PACKAGE_MAINTAINER}  ${ORVANDEL_DEBIAN_DATE}
")

# Debian wants the changelog compressed, and without a time stamp in the
# gzip header so that rebuilding gives the same package.
find_program(ORVANDEL_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${_orvandel_debian_dir}/changelog.Debian.gz"
  COMMAND "${ORVANDEL_GZIP}" -9nf -k "${_orvandel_debian_dir}/changelog.Debian"
  DEPENDS "${_orvandel_debian_dir}/changelog.Debian"
  COMMENT "Compressing the Debian changelog")
add_custom_target(orvandel_debian_changelog ALL
  DEPENDS "${_orvandel_debian_dir}/changelog.Debian.gz")

# Every package needs its own copyright file and changelog. EXCLUDE_FROM_ALL:
# only a per-component install, which is what CPack does, installs them, so a
# plain `cmake --install` under /usr/local gets no Debian documentation.
foreach(_orvandel_component IN ITEMS runtime development)
  if(_orvandel_component STREQUAL "runtime")
    set(_orvandel_package "${ORVANDEL_RUNTIME_PACKAGE}")
  else()
    set(_orvandel_package "${ORVANDEL_DEV_PACKAGE}")
  endif()
  install(FILES "${_orvandel_debian_dir}/copyright" "${_orvandel_debian_dir}/changelog.Debian.gz"
    DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/doc/${_orvandel_package}"
    COMPONENT ${_orvandel_component} EXCLUDE_FROM_ALL)
endforeach()

# The runtime package puts a library into a directory of the dynamic linker's
# cache, so installing or removing it must refresh that cache. The trigger does
# it once per dpkg run. CPack would also write a postinst and a postrm that
# call ldconfig themselves, which Debian no longer wants; it writes none when
# the package brings its own, so the package brings scripts that do nothing,
# and a lintian override says why they are there.
file(WRITE "${_orvandel_debian_dir}/runtime/triggers" "activate-noawait ldconfig\n")
file(WRITE "${_orvandel_debian_dir}/runtime/postinst" "#!/bin/sh\nset -e\n")
file(WRITE "${_orvandel_debian_dir}/runtime/postrm" "#!/bin/sh\nset -e\n")
file(WRITE "${_orvandel_debian_dir}/runtime/lintian-overrides"
"# The ldconfig trigger refreshes the linker cache. These scripts only keep
# CPack from writing its own, which would call ldconfig a second time.
${ORVANDEL_RUNTIME_PACKAGE}: maintainer-script-empty [postinst]
${ORVANDEL_RUNTIME_PACKAGE}: maintainer-script-empty [postrm]
")
install(FILES "${_orvandel_debian_dir}/runtime/lintian-overrides"
  DESTINATION "${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides"
  RENAME "${ORVANDEL_RUNTIME_PACKAGE}"
  COMPONENT runtime EXCLUDE_FROM_ALL)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME liborvandel)
set(CPACK_PACKAGE_VENDOR "${_orvandel_copyright_holder}")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${ORVANDEL_PACKAGE_MAINTAINER}")
set(CPACK_RESOURCE_FILE_LICENSE "${PROJECT_SOURCE_DIR}/LICENSE")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_DIRECTORY "${PROJECT_BINARY_DIR}/packages")
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEB_COMPONENT_INSTALL ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE liborvandel)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${ORVANDEL_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
if(_orvandel_deb_arch)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${_orvandel_deb_arch})
endif()
# Control files get the modes Debian gives them (maintainer scripts 0755, the
# rest 0644), whatever their modes in the build tree.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# CPack would put the project's one-line description in front of each
# package's own summary line; each package says what it holds instead.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "")
set(_orvandel_description_tail
"SambaArray reads a comma-separated text, such as a list-valued setting of
a file server, into a list of texts: a comma always ends a field, empty
fields are skipped and each field loses its leading and trailing blanks.
The caller can count, walk, test, add and remove the elements, render them
back as one text and hand them to C code as malloc'd copies. The only
failure is memory exhaustion, reported as std::bad_alloc.")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME "${ORVANDEL_RUNTIME_PACKAGE}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION
"comma-separated list texts for file server settings - runtime library
${_orvandel_description_tail}

This package holds the shared library.")
# Depends of the runtime package, from the libraries that the shared object
# really needs (dpkg-shlibdeps).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
# A shlibs file, so that packages built against this one depend on it.
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
  "${_orvandel_debian_dir}/runtime/triggers"
  "${_orvandel_debian_dir}/runtime/postinst"
  "${_orvandel_debian_dir}/runtime/postrm")

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME "${ORVANDEL_DEV_PACKAGE}")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION
"comma-separated list texts for file server settings - development files
${_orvandel_description_tail}

This package holds the header, the CMake package (Orvandel::Orvandel),
the pkg-config file and the manual page SambaArray(3).")
# The libOrvandel.so link and the CMake package name one exact build of the
# shared object.
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS
  "${ORVANDEL_RUNTIME_PACKAGE} (= ${ORVANDEL_DEBIAN_VERSION})")

include(CPack)
