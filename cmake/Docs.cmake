# API reference (Doxygen) and the manual page SambaArray(3).

# The manual page is installed compressed, as Debian's packages carry them;
# -n keeps the time stamp out, so that a rebuild gives the same file.
find_program(ORVANDEL_GZIP gzip REQUIRED)
configure_file(man/SambaArray.3 "${PROJECT_BINARY_DIR}/man/SambaArray.3" COPYONLY)
set(_orvandel_manpage "${PROJECT_BINARY_DIR}/man/SambaArray.3.gz")
add_custom_command(
  OUTPUT "${_orvandel_manpage}"
  COMMAND "${ORVANDEL_GZIP}" -9nf -k "${PROJECT_BINARY_DIR}/man/SambaArray.3"
  DEPENDS "${PROJECT_BINARY_DIR}/man/SambaArray.3"
  COMMENT "Compressing the manual page SambaArray(3)"
  VERBATIM)
add_custom_target(orvandel_manpage ALL DEPENDS "${_orvandel_manpage}")
install(FILES "${_orvandel_manpage}"
  DESTINATION "${CMAKE_INSTALL_MANDIR}/man3" COMPONENT development)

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
