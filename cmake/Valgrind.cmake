# Runs under valgrind's memory checker, in the plain i386 build only: the
# sanitizer and coverage builds bring runtimes of their own. Each run is a
# test of label valgrind, which `ctest --preset i386` leaves out and
# `ctest --preset valgrind-i386` runs. Without valgrind the test is still
# defined and fails saying what to install: the valgrind test preset must not
# pass by finding nothing.

set(ORVANDEL_PLAIN_I386 OFF)
if(CMAKE_SYSTEM_PROCESSOR MATCHES "^i[3-6]86$" AND CMAKE_SIZEOF_VOID_P EQUAL 4
    AND NOT ORVANDEL_SANITIZE AND NOT ORVANDEL_COVERAGE)
  set(ORVANDEL_PLAIN_I386 ON)
  find_program(ORVANDEL_VALGRIND valgrind)
  if(NOT ORVANDEL_VALGRIND)
    message(STATUS "valgrind tests: valgrind not found (apt-get install valgrind libc6-dbg:i386)")
  endif()
endif()

# orvandel_add_valgrind_test(NAME PROGRAM [ARGUMENT...]): PROGRAM under the
# memory checker, failing on any error and any definite or indirect leak.
function(orvandel_add_valgrind_test name)
  if(NOT ORVANDEL_PLAIN_I386)
    return()
  endif()
  if(ORVANDEL_VALGRIND)
    add_test(NAME ${name}
      COMMAND ${ORVANDEL_VALGRIND} --error-exitcode=1 --leak-check=full
              --errors-for-leak-kinds=definite,indirect --show-leak-kinds=definite,indirect
              ${ARGN})
  else()
    add_test(NAME ${name}
      COMMAND sh -c "echo 'valgrind not found: apt-get install valgrind libc6-dbg:i386, then configure again' >&2; exit 1")
  endif()
  set_tests_properties(${name} PROPERTIES LABELS valgrind)
endfunction()
