# Runs clang-tidy over SOURCES with the compilation database in BUILD, several
# files at once (run-clang-tidy), and prints its findings only: run-clang-tidy
# echoes every command it runs, and clang-tidy reports, per file, how many
# warnings it counted in headers it was told to leave alone ("591073 warnings
# generated."), which says nothing about this tree. Fails when clang-tidy does
# (every finding is an error, .clang-tidy's WarningsAsErrors), and when a
# source is not in the compilation database, so that no file goes unchecked.
#
#   cmake -D CLANG_TIDY=clang-tidy -D RUN_CLANG_TIDY=run-clang-tidy -D BUILD=build/native \
#         -D "SOURCES=a.cpp;b.cpp" -P RunClangTidy.cmake
#
# Jobs: CMAKE_BUILD_PARALLEL_LEVEL from the environment, else one per core.

if(DEFINED ENV{CMAKE_BUILD_PARALLEL_LEVEL} AND NOT "$ENV{CMAKE_BUILD_PARALLEL_LEVEL}" STREQUAL "")
  set(jobs $ENV{CMAKE_BUILD_PARALLEL_LEVEL})
else()
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
endif()

# run-clang-tidy takes regular expressions: each source's path, whole.
set(patterns "")
foreach(source IN LISTS SOURCES)
  string(REGEX REPLACE "([][.*+?^$(){}|\\\\])" "\\\\\\1" pattern "${source}")
  list(APPEND patterns "^${pattern}$")
endforeach()

execute_process(
  COMMAND ${RUN_CLANG_TIDY} -clang-tidy-binary ${CLANG_TIDY} -p ${BUILD} -quiet -j ${jobs} ${patterns}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE errors)

string(ASCII 27 escape)
string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" output "${output}")
string(REGEX REPLACE "${escape}\\[[0-9;]*m" "" errors "${errors}")
# The echoed commands, one per file linted: "<clang-tidy> --use-color ... -p=BUILD -quiet FILE".
string(REGEX MATCHALL "(^|\n)[^\n]* -p=[^\n]* -quiet [^\n]*" commands "${output}")
string(REGEX REPLACE "(^|\n)[^\n]* -p=[^\n]* -quiet [^\n]*" "" output "${output}")
string(REGEX REPLACE "[0-9]+ warnings? (and [0-9]+ errors? )?generated\\.\n?" "" errors "${errors}")
if(NOT output MATCHES "^[\n]*$")
  message("${output}")
endif()
if(NOT errors MATCHES "^[\n]*$")
  message("${errors}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "clang-tidy found the above (exit status ${result})")
endif()
list(LENGTH SOURCES expected)
list(LENGTH commands linted)
if(NOT linted EQUAL expected)
  message(FATAL_ERROR "clang-tidy linted ${linted} of ${expected} sources: the others are not in "
    "${BUILD}/compile_commands.json")
endif()
