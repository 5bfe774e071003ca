#!/usr/bin/env bash
# Checks, with nm, that the benchmark binary keeps the two string ABIs apart
# (bench/README.md, "Two string ABIs in one binary"):
#   - the driver object names no libOrvandel or Abseil symbol and no string
#     of the old ABI: it talks to Google Benchmark only;
#   - the measured object, and the floors' and peers' shared object, name
#     strings of the flavour's ABI only;
#   - the binary calls libOrvandel with the flavour's strings, and Abseil with
#     no std::string at all;
#   - the binary exports no C++ symbol but the allocator's and, of the
#     standard library, those of the flavour's string ABI (which libstdc++
#     builds with that same string), so nothing of the measured code can
#     stand in for a function of a library built with the other string.
#
#   bench/check_abi.sh NM LEGACY_ABI BINARY OBJECT... (the floors' and peers'
#   shared object among the objects)
set -euo pipefail
nm=$1 legacy=$2 binary=$3
shift 3
case $legacy in ON | on | 1 | TRUE | true) other='__cxx11' ;; *) other='std::string' ;; esac
failed=0
fail() { echo "FAILED: $*"; failed=1; }
IFS=';' read -ra objects <<<"$*" # CMake passes the objects as one list
for object in "${objects[@]}"; do
  symbols=$("$nm" -C "$object")
  case $object in
  *orvandel_benchmark.cpp.o)
    grep -E 'SambaArray|strip\(|absl::|std::string' <<<"$symbols" &&
      fail "the driver object names the library, Abseil or the old string" ;;
  *subjects.cpp.o)
    grep -F "$other" <<<"$symbols" | head -3 | grep . &&
      fail "the measured object names the other string ABI ($other)" ;;
  *floors_peers*.so*)
    "$nm" -DC "$object" | grep -F "$other" | head -3 | grep . &&
      fail "the floors and peers name the other string ABI ($other)"
    "$nm" -DuC "$object" | grep 'absl' | grep -E 'basic_string|std::string' &&
      fail "Abseil called with a std::string by the floors and peers" ;;
  esac
done
undefined=$("$nm" -uC "$binary")
grep -q 'SambaArray::add(' <<<"$undefined" || fail "the binary does not call SambaArray::add"
grep 'SambaArray' <<<"$undefined" | grep -F "$other" && fail "libOrvandel called with $other"
grep 'absl' <<<"$undefined" | grep -E 'basic_string|std::string' &&
  fail "Abseil called with a std::string"
"$nm" -DC --defined-only "$binary" | grep -v -E ' (operator (new|delete)|std::)' | grep '::' &&
  fail "the binary exports C++ symbols other than the allocator's and the standard library's"
"$nm" -DC --defined-only "$binary" | grep -F "$other" &&
  fail "the binary exports standard library symbols of the other string ABI"
echo "abi: $(grep 'SambaArray::add(' <<<"$undefined" | sed 's/^ *U //')"
[ $failed -eq 0 ] && echo "bench abi: 1 passed, 0 failed"
exit $failed
