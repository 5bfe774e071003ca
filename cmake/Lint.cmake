# cmake --build --preset native --target lint: clang-tidy (.clang-tidy at the
# root) over the library's and the tool's sources, with this build's
# compilation database, printing findings only.

find_program(ORVANDEL_CLANG_TIDY clang-tidy)
if(ORVANDEL_CLANG_TIDY AND CMAKE_EXPORT_COMPILE_COMMANDS)
  file(GLOB orvandel_lint_sources CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/src/*.cpp ${PROJECT_SOURCE_DIR}/tools/*.cpp)
  add_custom_target(lint
    COMMAND ${CMAKE_COMMAND} -D CLANG_TIDY=${ORVANDEL_CLANG_TIDY} -D BUILD=${CMAKE_BINARY_DIR}
            "-D SOURCES=${orvandel_lint_sources}" -P ${CMAKE_CURRENT_LIST_DIR}/RunClangTidy.cmake
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    COMMENT "clang-tidy over src/ and tools/ (findings only)"
    USES_TERMINAL VERBATIM)
endif()
