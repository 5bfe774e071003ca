# Warnings and hardening shared by every target of this project (not by the
# GoogleTest sources it builds). The presets make warnings errors with
# CMAKE_COMPILE_WARNING_AS_ERROR; `cmake --compile-no-warning-as-error`
# turns that off for a newer compiler's new warnings.

add_library(orvandel_flags INTERFACE)
target_compile_options(orvandel_flags INTERFACE -Wall -Wextra -Wpedantic)
target_link_options(orvandel_flags INTERFACE LINKER:--as-needed)

# A distribution's package build brings its own hardening flags (Debian's
# dpkg-buildflags, whose _FORTIFY_SOURCE level may differ from this one):
# there, ORVANDEL_HARDENING=OFF leaves them to it rather than adding them twice.
option(ORVANDEL_HARDENING
  "Add the stack protector, _FORTIFY_SOURCE and full RELRO; OFF where CFLAGS/LDFLAGS bring them" ON)
if(ORVANDEL_HARDENING)
  target_compile_options(orvandel_flags INTERFACE -fstack-protector-strong)
  # glibc's checked string functions need optimisation; a Debug build would warn.
  target_compile_definitions(orvandel_flags INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  target_link_options(orvandel_flags INTERFACE LINKER:-z,relro,-z,now)
endif()

# Debug information in every build, Release included: g++ emits the same code
# with or without -g (only the debug sections and the build ID differ), the
# Debian packages are stripped, and the ABI check (abi/) reads the library's
# types from it. Source paths in it are relative to the tree, so that it does
# not depend on where the tree lies.
target_compile_options(orvandel_flags INTERFACE -g "-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.")

# Sanitizer builds: ORVANDEL_SANITIZE is passed to -fsanitize= (e.g.
# "address,undefined" or "thread") for the library, tests and tools alike.
set(ORVANDEL_SANITIZE "" CACHE STRING "Sanitizers for -fsanitize=, empty for none")
if(ORVANDEL_SANITIZE)
  add_compile_options(-fsanitize=${ORVANDEL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVANDEL_SANITIZE})
endif()

# Coverage builds (gcc): the library and the tests are instrumented, not
# GoogleTest. No inlining, so that every line of src/ is counted where it is;
# atomic counters, since the threads test runs the library in several threads
# at once and plain ones would lose counts (gcov then reads negative ones).
option(ORVANDEL_COVERAGE "Instrument the library and its tests for gcov" OFF)
if(ORVANDEL_COVERAGE)
  target_compile_options(orvandel_flags INTERFACE --coverage -fno-inline -fprofile-update=atomic)
  target_link_options(orvandel_flags INTERFACE --coverage)
endif()
