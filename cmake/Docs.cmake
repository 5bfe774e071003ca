# API reference (Doxygen) and the manual pages SambaArray(3) and orvandel-compat(1).

# The manual pages are installed compressed, as Debian's packages carry them;
# -n keeps the time stamp out, so that a rebuild gives the same file.
find_program(ORVANDEL_GZIP gzip REQUIRED)
set(_orvandel_manpages SambaArray.3)
if(ORVANDEL_BUILD_TOOLS)
  list(APPEND _orvandel_manpages orvandel-compat.1)
endif()
set(_orvandel_compressed_pages "")
foreach(page IN LISTS _orvandel_manpages)
  string(REGEX REPLACE ".*\\.([0-9])$" "\\1" section "${page}")
  configure_file(man/${page} "${PROJECT_BINARY_DIR}/man/${page}" COPYONLY)
  add_custom_command(
    OUTPUT "${PROJECT_BINARY_DIR}/man/${page}.gz"
    COMMAND "${ORVANDEL_GZIP}" -9nf -k "${PROJECT_BINARY_DIR}/man/${page}"
    DEPENDS "${PROJECT_BINARY_DIR}/man/${page}"
    COMMENT "Compressing the manual page ${page}"
    VERBATIM)
  list(APPEND _orvandel_compressed_pages "${PROJECT_BINARY_DIR}/man/${page}.gz")
  install(FILES "${PROJECT_BINARY_DIR}/man/${page}.gz"
    DESTINATION "${CMAKE_INSTALL_MANDIR}/man${section}" COMPONENT development)
endforeach()
add_custom_target(orvandel_manpages ALL DEPENDS ${_orvandel_compressed_pages})

# The reference is made from the public header alone: it is the manual, and
# whatever it leaves undocumented fails the build (WARN_AS_ERROR).
find_package(Doxygen 1.9 QUIET)
if(DOXYGEN_FOUND)
  set(ORVANDEL_DOXYGEN_OUTPUT "${PROJECT_BINARY_DIR}/docs")
  configure_file("${PROJECT_SOURCE_DIR}/docs/Doxyfile.in" "${ORVANDEL_DOXYGEN_OUTPUT}/Doxyfile" @ONLY)
  add_custom_command(
    OUTPUT "${ORVANDEL_DOXYGEN_OUTPUT}/html/index.html"
    COMMAND Doxygen::doxygen "${ORVANDEL_DOXYGEN_OUTPUT}/Doxyfile"
    DEPENDS
      "${ORVANDEL_DOXYGEN_OUTPUT}/Doxyfile"
      "${PROJECT_SOURCE_DIR}/include/orvandel/SambaArray.h"
    WORKING_DIRECTORY "${PROJECT_SOURCE_DIR}"
    COMMENT "Building the API reference in ${ORVANDEL_DOXYGEN_OUTPUT}/html"
    VERBATIM)
  add_custom_target(docs DEPENDS "${ORVANDEL_DOXYGEN_OUTPUT}/html/index.html")
else()
  # The target exists either way, so that asking for it says what is missing.
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "The API reference needs Doxygen 1.9 or later: apt-get install doxygen, then configure again."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
endif()
