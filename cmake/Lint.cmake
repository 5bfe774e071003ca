# cmake --build --preset native --target lint: clang-tidy (.clang-tidy at the
# root) over the library's and the tool's sources, with this build's
# compilation database, printing findings only. The files are linted side by
# side (run-clang-tidy), as many at once as CMAKE_BUILD_PARALLEL_LEVEL says,
# or one per core.

find_program(ORVANDEL_CLANG_TIDY clang-tidy)
find_program(ORVANDEL_RUN_CLANG_TIDY NAMES run-clang-tidy run-clang-tidy-14)
if(ORVANDEL_CLANG_TIDY AND ORVANDEL_RUN_CLANG_TIDY AND CMAKE_EXPORT_COMPILE_COMMANDS)
  file(GLOB orvandel_lint_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.cpp)
  add_custom_target(lint
    COMMAND ${CMAKE_COMMAND} -D CLANG_TIDY=${ORVANDEL_CLANG_TIDY} -D RUN_CLANG_TIDY=${ORVANDEL_RUN_CLANG_TIDY}
            -D BUILD=${CMAKE_BINARY_DIR} "-D SOURCES=${orvandel_lint_sources}"
            -P ${CMAKE_CURRENT_LIST_DIR}/RunClangTidy.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "clang-tidy over src/ and tools/ (findings only)"
    USES_TERMINAL VERBATIM)
elseif(CMAKE_EXPORT_COMPILE_COMMANDS)
  message(STATUS "lint target: clang-tidy or run-clang-tidy not found (apt-get install clang-tidy)")
endif()
