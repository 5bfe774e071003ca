# Installs the library, its header, a CMake package (Orvandel::Orvandel),
# orvandel.pc and orvandel-compat. Consumers of the legacy flavour get
# -D_GLIBCXX_USE_CXX11_ABI=0 from both the package and the .pc file.
#
# The build tree is a CMake package too: find_package(Orvandel) with
# -DOrvandel_DIR=<build tree> gives a consumer the same Orvandel::Orvandel,
# with the library and the headers where the build keeps them.

include(CMakePackageConfigHelpers)

set(ORVANDEL_CMAKE_DIR "${CMAKE_INSTALL_LIBDIR}/cmake/Orvandel")

install(TARGETS Orvandel EXPORT OrvandelTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development)
get_target_property(_orvandel_generated_headers Orvandel ORVANDEL_GENERATED_HEADERS)
install(FILES include/orvandel/SambaArray.h ${_orvandel_generated_headers}
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/orvandel COMPONENT development)
install(EXPORT OrvandelTargets NAMESPACE Orvandel::
  DESTINATION ${ORVANDEL_CMAKE_DIR} COMPONENT development)
# Beside the OrvandelConfig.cmake below, which includes it from its own
# directory.
export(EXPORT OrvandelTargets NAMESPACE Orvandel::
  FILE "${CMAKE_CURRENT_BINARY_DIR}/OrvandelTargets.cmake")

configure_package_config_file(cmake/OrvandelConfig.cmake.in
  "${CMAKE_CURRENT_BINARY_DIR}/OrvandelConfig.cmake"
  INSTALL_DESTINATION ${ORVANDEL_CMAKE_DIR})
# The version file also refuses, in words, a consumer of another pointer
# size, so that a 64-bit build never picks up the i386 package.
configure_file(cmake/OrvandelConfigVersion.cmake.in
  "${CMAKE_CURRENT_BINARY_DIR}/OrvandelConfigVersion.cmake" @ONLY)
install(FILES
  "${CMAKE_CURRENT_BINARY_DIR}/OrvandelConfig.cmake"
  "${CMAKE_CURRENT_BINARY_DIR}/OrvandelConfigVersion.cmake"
  DESTINATION ${ORVANDEL_CMAKE_DIR} COMPONENT development)

# A relocatable .pc names its prefix relative to where it lies, so that an
# installed tree can move and `cmake --install --prefix` gives a correct
# file: right for a tarball or a prefix of one's own. A distribution's
# package turns it off (debian/rules does), so that its .pc says prefix=/usr
# and pkg-config prints plain paths.
option(ORVANDEL_RELOCATABLE_PKGCONFIG
  "Write orvandel.pc with a prefix relative to its own directory (OFF: CMAKE_INSTALL_PREFIX)" ON)
if(ORVANDEL_RELOCATABLE_PKGCONFIG)
  file(RELATIVE_PATH ORVANDEL_PC_PREFIX "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
  string(REGEX REPLACE "/$" "" ORVANDEL_PC_PREFIX "\${pcfiledir}/${ORVANDEL_PC_PREFIX}")
else()
  set(ORVANDEL_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
endif()
set(ORVANDEL_PC_ABI_CFLAGS "")
if(ORVANDEL_LEGACY_ABI)
  set(ORVANDEL_PC_ABI_CFLAGS " -D_GLIBCXX_USE_CXX11_ABI=0")
endif()
configure_file(cmake/orvandel.pc.in "${CMAKE_CURRENT_BINARY_DIR}/orvandel.pc" @ONLY)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/orvandel.pc"
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)
