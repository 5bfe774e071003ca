# One bounded libFuzzer run, as the <target>_fuzz tests run it:
#
#   cmake -D FUZZER=<executable> -D CORPUS=<seed directory> -D WORK=<scratch directory>
#         -D ARTIFACTS=<artifact prefix> -D SECONDS=<time> -P run_fuzzer.cmake
#
# The fuzzer grows a fresh copy of the seeds in WORK, so that the seed corpus
# in the tree stays as committed; a crashing, leaking or slow input is saved
# under the ARTIFACTS prefix. Fails, with the end of the fuzzer's log and the
# place of the saved input, on any crash, sanitizer report or broken invariant.

foreach(variable IN ITEMS FUZZER CORPUS WORK ARTIFACTS SECONDS)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "run_fuzzer.cmake: -D ${variable}=... is missing")
  endif()
endforeach()

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(COPY "${CORPUS}/" DESTINATION "${WORK}")
get_filename_component(artifact_directory "${ARTIFACTS}" DIRECTORY)
file(MAKE_DIRECTORY "${artifact_directory}")
set(log "${WORK}.log")

get_filename_component(target "${FUZZER}" NAME)
message(STATUS "${target}: fuzzing for ${SECONDS} s, log in ${log}")
execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -max_len=4096 -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 "-artifact_prefix=${ARTIFACTS}" "${WORK}"
  RESULT_VARIABLE result
  OUTPUT_FILE "${log}"
  ERROR_FILE "${log}")

file(READ "${log}" output)
if(NOT result EQUAL 0)
  # The end of the log: the report and the fuzzer's last words.
  string(LENGTH "${output}" length)
  if(length GREATER 8000)
    math(EXPR start "${length} - 8000")
    string(SUBSTRING "${output}" ${start} -1 output)
    string(FIND "${output}" "\n" newline)
    math(EXPR newline "${newline} + 1")
    string(SUBSTRING "${output}" ${newline} -1 output)
    set(output "...\n${output}")
  endif()
  string(REGEX MATCH "Test unit written to ([^\n]*)" saved "${output}")
  if(saved)
    set(saved "${CMAKE_MATCH_1}")
    set(reproduce "${FUZZER} ${saved}")
  else()
    set(reproduce "${FUZZER} <input>")
    set(saved "nowhere (no input was saved; see the log)")
  endif()
  message("${output}")
  message(FATAL_ERROR "${target} failed (${result}). Its input is saved in ${saved}\n"
    "Reproduce: ${reproduce}\nWhole log: ${log}")
endif()

string(REGEX MATCHALL "(Done [^\n]*|stat::number_of_executed_units[^\n]*|stat::new_units_added[^\n]*)"
  summary "${output}")
foreach(line IN LISTS summary)
  message("${target}: ${line}")
endforeach()
