# Warnings and hardening shared by every target of this project (not by the
# GoogleTest sources it builds).

option(ORVANDEL_WERROR "Treat compiler warnings as errors" OFF)

add_library(orvandel_flags INTERFACE)
target_compile_options(orvandel_flags INTERFACE
  -Wall -Wextra -Wpedantic
  $<$<BOOL:${ORVANDEL_WERROR}>:-Werror>
  -fstack-protector-strong)
# glibc's checked string functions need optimisation; a Debug build would warn.
target_compile_definitions(orvandel_flags INTERFACE
  $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
target_link_options(orvandel_flags INTERFACE
  LINKER:-z,relro,-z,now
  LINKER:--as-needed)

# Sanitizer builds: ORVANDEL_SANITIZE is passed to -fsanitize= (e.g.
# "address,undefined" or "thread") for the library, tests and tools alike.
set(ORVANDEL_SANITIZE "" CACHE STRING "Sanitizers for -fsanitize=, empty for none")
if(ORVANDEL_SANITIZE)
  add_compile_options(-fsanitize=${ORVANDEL_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=${ORVANDEL_SANITIZE})
endif()
