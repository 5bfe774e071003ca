# Runs clang-tidy over SOURCES with the compilation database in BUILD and
# prints its findings only: clang-tidy also reports, per file, how many
# warnings it counted in headers it was told to leave alone ("591073 warnings
# generated."), which says nothing about this tree. Fails when clang-tidy does
# (every finding is an error, .clang-tidy's WarningsAsErrors).
#
#   cmake -D CLANG_TIDY=clang-tidy -D BUILD=build/native -D "SOURCES=a.cpp;b.cpp" -P RunClangTidy.cmake

execute_process(
  COMMAND ${CLANG_TIDY} --quiet -p ${BUILD} ${SOURCES}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)
string(REGEX REPLACE "[0-9]+ warnings? (and [0-9]+ errors? )?generated\\.\n?" "" errors "${errors}")
if(NOT output STREQUAL "")
  message("${output}")
endif()
if(NOT errors MATCHES "^[\n]*$")
  message("${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-tidy found the above (exit status ${result})")
endif()
