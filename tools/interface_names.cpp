// Classifying mangled names by the std::string they show.

#include "interface_names.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <utility>

namespace {

// The legacy flavour's names that show no string.
constexpr std::string_view unmarkedLegacyNames[] = {
    "_ZN10SambaArray5beginEv",
    "_ZN10SambaArray3endEv",
    "_ZN10SambaArray8toStringEv",
};

constexpr std::string_view stripNames[] = {
    "_Z5stripRSs",
    "_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    "_Z5stripRNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE",
};

// Both flavours' exports (tests/exported-symbols*.txt), as C++ writes them.
constexpr std::pair<std::string_view, std::string_view> libraryNames[] = {
    {"_Z5stripRSs", "strip(std::string&)"},
    {"_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "strip(std::__cxx11::string&)"},
    {"_ZN10SambaArray11removeCharsERSsPKc", "SambaArray::removeChars(std::string&, char const*)"},
    {"_ZN10SambaArray11removeCharsERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPKc",
     "SambaArray::removeChars(std::__cxx11::string&, char const*)"},
    {"_ZN10SambaArray13splitArrayStrESs", "SambaArray::splitArrayStr(std::string)"},
    {"_ZN10SambaArray13splitArrayStrENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::splitArrayStr(std::__cxx11::string)"},
    {"_ZN10SambaArray3addESs", "SambaArray::add(std::string)"},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::add(std::__cxx11::string)"},
    {"_ZN10SambaArray6removeESs", "SambaArray::remove(std::string)"},
    {"_ZN10SambaArray6removeENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::remove(std::__cxx11::string)"},
    {"_ZN10SambaArray9isPresentESs", "SambaArray::isPresent(std::string)"},
    {"_ZN10SambaArray9isPresentENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::isPresent(std::__cxx11::string)"},
    {"_ZN10SambaArray5beginEv", "SambaArray::begin()"},
    {"_ZN10SambaArray5beginB5cxx11Ev", "SambaArray::begin[abi:cxx11]()"},
    {"_ZN10SambaArray3endEv", "SambaArray::end()"},
    {"_ZN10SambaArray3endB5cxx11Ev", "SambaArray::end[abi:cxx11]()"},
    {"_ZN10SambaArray8toStringEv", "SambaArray::toString()"},
    {"_ZN10SambaArray8toStringB5cxx11Ev", "SambaArray::toString[abi:cxx11]()"},
    {"_ZN10SambaArray4sizeEv", "SambaArray::size()"},
    {"_ZN10SambaArray7toArrayEv", "SambaArray::toArray()"},
    {"_ZN10SambaArray8chkEmptyEv", "SambaArray::chkEmpty()"},
    {"_ZN10SambaArray8populateEPKc", "SambaArray::populate(char const*)"},
    {"_ZN10SambaArrayC1EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC2EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC1Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayC2Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayD1Ev", "SambaArray::~SambaArray()"},
    {"_ZN10SambaArrayD2Ev", "SambaArray::~SambaArray()"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// One left-to-right pass over a mangled name. It follows the grammar's
// tokens far enough never to read an identifier's letters or a number as
// anything else: a <source-name> is a length and that many bytes, numbers
// end substitutions, template parameters, arrays and literals. Constructs
// it does not know are skipped a byte at a time, which can only miss a mark
// inside them, never invent one from an identifier.
class MarkScanner {
 public:
  explicit MarkScanner(std::string_view name) : name_(name) {}

  StringMarks scan() {
    at_ = 2;  // after _Z
    while (at_ < name_.size()) {
      const char c = name_[at_];
      if (c == '.') break;  // a clone's suffix: .cold, .isra.0
      if (isDigit(c)) {
        const std::string_view identifier = sourceName();
        if (afterStd_ && identifier == "__cxx11") marks_.cxx11 = true;
        if (afterStd_ && identifier == "__1") marks_.libcxx = true;
        // Since GCC 5, libstdc++'s std::list is std::__cxx11::list: a list
        // directly in std is the legacy one, whose size differs.
        if (afterStd_ && identifier == "list") marks_.legacy = true;
        afterStd_ = false;
        continue;
      }
      afterStd_ = false;
      ++at_;
      token(c);
    }
    return marks_;
  }

 private:
  // What follows a byte that starts a construct other than a source name.
  void token(char c) {
    switch (c) {
      case 'S':
        substitution();
        break;
      case 'B':  // an ABI tag: B <source-name>
        if (at_ < name_.size() && isDigit(name_[at_]) && sourceName() == "cxx11") {
          marks_.cxx11 = true;
        }
        break;
      case 'L':
        literal();
        break;
      case 'T':  // a template parameter: T_, T0_
      case 'A':  // an array: A10_
        skipPast('_');
        break;
      case 'D':
        builtinD();
        break;
      case 'f':  // a function parameter: fp_, fp0_
        if (at_ < name_.size() && name_[at_] == 'p') skipPast('_');
        break;
      case '_':  // a discriminator: _0, __12_
        while (at_ < name_.size() && (isDigit(name_[at_]) || name_[at_] == '_')) ++at_;
        break;
      default:
        break;
    }
  }

  // A length and that many bytes; the rest of the name if the length runs
  // past it.
  std::string_view sourceName() {
    std::size_t length = 0;
    while (at_ < name_.size() && isDigit(name_[at_])) {
      length = std::min<std::size_t>(length * 10 + static_cast<std::size_t>(name_[at_] - '0'),
                                     name_.size());
      ++at_;
    }
    const std::string_view identifier = name_.substr(at_, length);
    at_ += identifier.size();
    return identifier;
  }

  void substitution() {
    if (at_ >= name_.size()) return;
    const char c = name_[at_];
    if (c == 's' || c == 'b') {  // std::string, std::basic_string
      marks_.legacy = true;
      ++at_;
    } else if (c == 't') {  // std::, before the identifier that follows
      afterStd_ = true;
      ++at_;
    } else if (c == 'a' || c == 'd' || c == 'i' || c == 'o') {  // allocator, iostreams
      ++at_;
    } else if (c == '_' || isDigit(c) || (c >= 'A' && c <= 'Z')) {  // S_, S0_, SA_
      skipPast('_');
    }
  }

  // L <type> <value> E, or L _Z <encoding> E, which is scanned as a name.
  void literal() {
    if (at_ < name_.size() && name_[at_] == '_') return;
    if (at_ < name_.size() && isDigit(name_[at_])) {
      sourceName();  // an enumeration's type
    } else if (at_ < name_.size() && name_[at_] == 'D') {
      at_ += 2;
    } else {
      ++at_;
    }
    while (at_ < name_.size() && name_[at_] != 'E' &&
           (std::isalnum(static_cast<unsigned char>(name_[at_])) != 0 || name_[at_] == '_')) {
      ++at_;
    }
  }

  // Dv <number> _ (a vector), DF <number> _ (a sized float), else Dx.
  void builtinD() {
    if (at_ >= name_.size()) return;
    const char c = name_[at_++];
    if (c == 'v' || c == 'F') skipPast('_');
  }

  void skipPast(char end) {
    const auto found = name_.find(end, at_);
    at_ = found == std::string_view::npos ? name_.size() : found + 1;
  }

  std::string_view name_;
  std::size_t at_ = 0;
  bool afterStd_ = false;
  StringMarks marks_;
};

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

}  // namespace

const char* nameOf(StringAbi abi) {
  switch (abi) {
    case StringAbi::legacy:
      return "legacy";
    case StringAbi::cxx11:
      return "C++11";
    case StringAbi::neutral:
      break;
  }
  return "neutral";
}

StringMarks stringMarksOf(std::string_view mangled) {
  if (!startsWith(mangled, "_Z")) return {};
  return MarkScanner(mangled).scan();
}

bool isInterfaceName(std::string_view mangled) {
  for (const std::string_view prefix : {"_ZN10SambaArray", "_ZNK10SambaArray"}) {
    if (startsWith(mangled, prefix) && mangled.size() > prefix.size()) return true;
  }
  return std::find(std::begin(stripNames), std::end(stripNames), mangled) != std::end(stripNames);
}

StringAbi stringAbiOf(std::string_view mangled) {
  if (std::find(std::begin(unmarkedLegacyNames), std::end(unmarkedLegacyNames), mangled) !=
      std::end(unmarkedLegacyNames)) {
    return StringAbi::legacy;
  }
  const StringMarks marks = stringMarksOf(mangled);
  if (marks.cxx11 && !marks.legacy) return StringAbi::cxx11;
  if (marks.legacy && !marks.cxx11) return StringAbi::legacy;
  return StringAbi::neutral;
}

std::string_view readableName(std::string_view mangled) {
  for (const auto& [name, readable] : libraryNames) {
    if (name == mangled) return readable;
  }
  return {};
}
