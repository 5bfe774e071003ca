# The shared object, in either string ABI flavour.
#
# orvandel_add_library(TARGET LEGACY_ABI) builds the library's sources as a
# shared object with the interface fixed by callers already compiled against
# it: only SambaArray's members and strip are exported (the version script),
# everything else is hidden. LEGACY_ABI ON builds it with g++'s old
# copy-on-write std::string (-D_GLIBCXX_USE_CXX11_ABI=0), for callers built
# with a compiler from before GCC 5; OFF with the C++11 string.
#
# The generated orvandel/flavour.h records the flavour, so that the public
# header refuses, at compile time, a caller of the other ABI; the generated
# orvandel/version.h carries the project's version as macros.

set(ORVANDEL_SOURCES
  ${PROJECT_SOURCE_DIR}/src/edits.cpp
  ${PROJECT_SOURCE_DIR}/src/list.cpp
  ${PROJECT_SOURCE_DIR}/src/parse.cpp
  ${PROJECT_SOURCE_DIR}/src/render.cpp)
set(ORVANDEL_VERSION_SCRIPT ${PROJECT_SOURCE_DIR}/cmake/libOrvandel.map)

function(orvandel_add_library target legacy_abi)
  if(legacy_abi)
    set(ORVANDEL_FLAVOUR_LEGACY 1)
    set(cxx11_abi 0)
  else()
    set(ORVANDEL_FLAVOUR_LEGACY 0)
    set(cxx11_abi 1)
  endif()
  set(generated "${CMAKE_CURRENT_BINARY_DIR}/${target}-include")
  configure_file(${PROJECT_SOURCE_DIR}/cmake/flavour.h.in "${generated}/orvandel/flavour.h" @ONLY)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.h.in "${generated}/orvandel/version.h" @ONLY)

  add_library(${target} SHARED ${ORVANDEL_SOURCES})
  target_include_directories(${target} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
    $<BUILD_INTERFACE:${generated}>
    $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
  # Set on the target, not only on the directory, so that a library of the
  # other flavour can be built in the same tree (the compatibility tests do).
  target_compile_options(${target} PRIVATE
    -U_GLIBCXX_USE_CXX11_ABI -D_GLIBCXX_USE_CXX11_ABI=${cxx11_abi})
  if(legacy_abi)
    target_compile_definitions(${target} INTERFACE _GLIBCXX_USE_CXX11_ABI=0)
  endif()
  target_link_libraries(${target} PRIVATE orvandel_flags)
  target_link_options(${target} PRIVATE LINKER:--version-script=${ORVANDEL_VERSION_SCRIPT})
  # clang's sanitizer runtimes are not linked into shared objects, whether the
  # sanitizers come from ORVANDEL_SANITIZE or from CXXFLAGS.
  if(NOT (CMAKE_CXX_COMPILER_ID STREQUAL "Clang"
          AND (ORVANDEL_SANITIZE OR CMAKE_CXX_FLAGS MATCHES "-fsanitize=")))
    target_link_options(${target} PRIVATE LINKER:--no-undefined)
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME Orvandel
    VERSION ${PROJECT_VERSION}
    SOVERSION 0
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    LINK_DEPENDS ${ORVANDEL_VERSION_SCRIPT}
    ORVANDEL_GENERATED_HEADERS "${generated}/orvandel/flavour.h;${generated}/orvandel/version.h")
endfunction()
