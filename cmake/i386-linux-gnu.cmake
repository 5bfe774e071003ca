# Builds for 32-bit x86 Linux with the host's multilib compiler (g++ -m32).

set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
set(CMAKE_C_FLAGS_INIT "-m32")
set(CMAKE_CXX_FLAGS_INIT "-m32")

# Without the 32-bit C++ runtime, CMake's own compiler check would fail deep
# in a log; say at once what is missing. Checked once per CMake run: the
# environment, unlike variables, reaches CMake's own try_compile projects.
if(NOT DEFINED ENV{_ORVANDEL_M32_CHECKED} AND CMAKE_BINARY_DIR)
  set(ENV{_ORVANDEL_M32_CHECKED} 1)
  if(DEFINED ENV{CXX})
    set(_orvandel_cxx "$ENV{CXX}")
  elseif(CMAKE_CXX_COMPILER)
    set(_orvandel_cxx "${CMAKE_CXX_COMPILER}")
  else()
    set(_orvandel_cxx c++)
  endif()
  set(_orvandel_probe "${CMAKE_BINARY_DIR}/CMakeFiles/m32-probe.cpp")
  file(WRITE "${_orvandel_probe}" "#include <string>\nint main() { return static_cast<int>(std::string().size()); }\n")
  execute_process(
    COMMAND ${_orvandel_cxx} -m32 "${_orvandel_probe}" -o "${_orvandel_probe}.out"
    RESULT_VARIABLE _orvandel_m32_result
    OUTPUT_QUIET ERROR_VARIABLE _orvandel_m32_error)
  if(NOT _orvandel_m32_result EQUAL 0)
    message(FATAL_ERROR
      "${_orvandel_cxx} cannot build and link 32-bit (-m32) C++ programs. "
      "Install the multilib compiler support: apt-get install g++-12-multilib gcc-12-multilib linux-libc-dev:i386 (not g++-multilib, which removes the cross toolchain crossbuild-essential-i386)\n"
      "${_orvandel_m32_error}")
  endif()
endif()
