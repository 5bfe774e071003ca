// The DWARF reader's answer, written and read back.

#include "dwarf_answer.h"

#include <sstream>

namespace {

// The byte count lets the text hold spaces and newlines without ending the field early: "a b"
// under problem becomes "problem 3:a b".
void putText(std::string& out, const char* key, const std::string& text) {
  out += std::string(key) + " " + std::to_string(text.size()) + ":" + text + "\n";
}

// One line per entry, so {16: 2} under size gives "size 16 2" and an empty map writes nothing.
void putSizes(std::string& out, const char* key,
              const std::map<std::uint64_t, std::size_t>& sizes) {
  for (const auto& [size, count] : sizes) {
    out += std::string(key) + " " + std::to_string(size) + " " + std::to_string(count) + "\n";
  }
}

bool parseText(std::istringstream& in, std::size_t most, std::string& value) {
  std::size_t length = 0;
  char colon = 0;
  in >> length >> colon;
  // Checked before the allocation below, so a damaged length cannot ask for more bytes than
  // `most`.
  if (!in || colon != ':' || length > most) return false;
  value.assign(length, '\0');
  // Unformatted, so whitespace is kept; fewer bytes than `length` set failbit, and the return is
  // false.
  in.read(value.data(), static_cast<std::streamsize>(length));
  return static_cast<bool>(in);
}

bool parseNumbers(std::istringstream& in, const std::string& key, DwarfEvidence& evidence) {
  std::uint64_t first = 0;
  in >> first;
  if (key == "size" || key == "call-size") {
    std::size_t count = 0;
    in >> count;
    (key == "size" ? evidence.sizes : evidence.callSizes)[first] = count;
  } else if (key == "read") {
    // Only two states survive the trip: dwarfAnswer writes 0 for anything but read, and 0 comes
    // back as unreadable.
    evidence.state = first != 0 ? DwarfEvidence::State::read : DwarfEvidence::State::unreadable;
  } else if (key == "located") {
    evidence.callsLocated = first != 0;
  } else if (key == "calls") {
    evidence.calls = first;
  } else if (key == "uncovered") {
    evidence.uncoveredCalls = first;
  } else {
    return false;
  }
  return static_cast<bool>(in);
}

}  // namespace

std::string dwarfAnswer(const DwarfEvidence& evidence) {
  std::string out;
  out += "read " + std::to_string(evidence.state == DwarfEvidence::State::read ? 1 : 0) + "\n";
  putText(out, "problem", evidence.problem);
  putSizes(out, "size", evidence.sizes);
  out += "located " + std::to_string(evidence.callsLocated ? 1 : 0) + "\n";
  out += "calls " + std::to_string(evidence.calls) + "\n";
  out += "uncovered " + std::to_string(evidence.uncoveredCalls) + "\n";
  putSizes(out, "call-size", evidence.callSizes);
  putText(out, "coverage", evidence.coverage);
  out += "end\n";
  return out;
}

// Fields are stored as they are parsed, so a false return can leave `evidence` partly filled;
// readSambaArraySizes then starts from a fresh one.
bool parseDwarfAnswer(const std::string& text, DwarfEvidence& evidence) {
  std::istringstream in(text);
  std::string key;
  // Extracting the key skips the newline that the previous value left.
  while (in >> key) {
    if (key == "end") return true;
    bool parsed = false;
    if (key == "problem") {
      parsed = parseText(in, text.size(), evidence.problem);
    } else if (key == "coverage") {
      parsed = parseText(in, text.size(), evidence.coverage);
    } else {
      parsed = parseNumbers(in, key, evidence);
    }
    if (!parsed) return false;
  }
  // The input ran out before `end`, so even whole lines do not count as an answer.
  return false;
}
