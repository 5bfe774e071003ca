// A main for the fuzz targets in builds without a fuzzing engine: runs
// LLVMFuzzerTestOneInput once on every file named on the command line, and on
// every file under each directory named there, so that the seed corpora run
// under g++, valgrind and each sanitizer build as ordinary tests.
//
//   parse_fuzzer fuzz/corpus/parse_fuzzer crash-1234
//
// A broken invariant aborts, and so ends the run with a failure; the last
// "running" line names the input. Arguments that begin with '-' (libFuzzer's
// options) are ignored, so that a libFuzzer command line replays as it is.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files named, and those under the directories named, each directory's
// in name order so that two runs go the same way.
bool collectInputs(const fs::path& given, std::vector<fs::path>& inputs) {
  std::error_code error;
  if (!fs::is_directory(given, error)) {
    if (!fs::is_regular_file(given, error)) {
      std::fprintf(stderr, "replay: %s: no such file or directory\n", given.string().c_str());
      return false;
    }
    inputs.push_back(given);
    return true;
  }
  std::vector<fs::path> found;
  for (fs::recursive_directory_iterator it(given, error), end; !error && it != end;
       it.increment(error)) {
    if (it->is_regular_file(error)) found.push_back(it->path());
  }
  if (error) {
    std::fprintf(stderr, "replay: %s: %s\n", given.string().c_str(), error.message().c_str());
    return false;
  }
  std::sort(found.begin(), found.end());
  inputs.insert(inputs.end(), found.begin(), found.end());
  return true;
}

bool readInput(const fs::path& file, std::vector<char>& bytes) {
  std::ifstream stream(file, std::ios::binary);
  bytes.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
  return !stream.bad();
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int index = 1; index < argc; ++index) {
    if (argv[index][0] == '-') continue;
    if (!collectInputs(argv[index], inputs)) return 2;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "replay: no inputs; usage: %s FILE_OR_DIRECTORY...\n", argv[0]);
    return 2;
  }

  std::vector<char> bytes;
  for (const fs::path& input : inputs) {
    if (!readInput(input, bytes)) {
      std::fprintf(stderr, "replay: %s: cannot read\n", input.string().c_str());
      return 2;
    }
    std::fprintf(stderr, "running %s (%zu bytes)\n", input.string().c_str(), bytes.size());
    // A buffer of exactly the input's size, as libFuzzer passes it, so that a
    // read past its end is caught by the sanitizers and valgrind.
    const std::unique_ptr<std::uint8_t[]> data(new std::uint8_t[bytes.size()]);
    std::copy(bytes.begin(), bytes.end(), data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
  }
  std::printf("%zu inputs ran\n", inputs.size());
  return 0;
}
