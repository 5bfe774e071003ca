// Which names are the library's, and which string they show: a table of
// names; the marks of tricky, generated and libstdc++'s own names against
// what the demangler's text shows; then the committed lists of both
// flavours' exports.
// usage: compat_interface_names_test EXPORTS-CXX11 EXPORTS-LEGACY
//        compat_interface_names_test --disagreements NAMES-FILE

#include <cxxabi.h>
#include <link.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "elf_symbols.h"
#include "expect.h"
#include "interface_names.h"

namespace {

struct NameCase {
  const char* mangled;
  bool interface;
  StringAbi abi;
  bool libcxx;
};

// Names a caller may hold: the library's, ones it lacks, and others'.
const NameCase nameCases[] = {
    {"_ZN10SambaArray4sizeEv", true, StringAbi::neutral, false},
    {"_ZN10SambaArrayC1EPKc", true, StringAbi::neutral, false},
    {"_ZN10SambaArray5beginEv", true, StringAbi::legacy, false},
    {"_ZN10SambaArray5beginB5cxx11Ev", true, StringAbi::cxx11, false},
    {"_ZN10SambaArray8toStringEv", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addESs", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", true,
     StringAbi::cxx11, false},
    {"_Z5stripRSs", true, StringAbi::legacy, false},
    {"_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", true, StringAbi::cxx11,
     false},
    {"_Z5stripRNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE", true,
     StringAbi::neutral, true},
    // Members the library does not have: classified by what they show.
    {"_ZN10SambaArray4sortEv", true, StringAbi::neutral, false},
    {"_ZNK10SambaArray4sizeEv", true, StringAbi::neutral, false},
    {"_ZN10SambaArray4joinERKSt4listISsSaISsEE", true, StringAbi::legacy, false},
    {"_ZN10SambaArray3addEPKwRKSbIwSt11char_traitsIwESaIwEE", true, StringAbi::legacy, false},
    {"_ZN10SambaArray4joinERKNSt7__cxx114listIiSaIiEEE", true, StringAbi::cxx11, false},
    {"_ZN10SambaArray4joinERKSt4listIiSaIiEE", true, StringAbi::legacy, false},
    // Not the library's, although alike: another strip, another class.
    {"_Z5stripPc", false, StringAbi::neutral, false},
    {"_Z6strip2RSs", false, StringAbi::legacy, false},
    {"_ZN11SambaArrays4sizeEv", false, StringAbi::neutral, false},
    {"_ZN5Samba5ArrayC1Ev", false, StringAbi::neutral, false},
    {"_ZN10SambaArray", false, StringAbi::neutral, false},
    {"strip", false, StringAbi::neutral, false},
    // The standard library's own names, as callers refer to them.
    {"_ZNSs4_Rep20_S_empty_rep_storageE", false, StringAbi::legacy, false},
    {"_ZNKSs4sizeEv", false, StringAbi::legacy, false},
    {"_ZNSbIwSt11char_traitsIwESaIwEE4swapERS2_", false, StringAbi::legacy, false},
    {"_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE9_M_createERjj", false, StringAbi::cxx11,
     false},
    {"_ZNKSt6locale4nameB5cxx11Ev", false, StringAbi::cxx11, false},
    {"_ZNSt7__cxx1110_List_baseIiSaIiEE8_M_clearEv", false, StringAbi::cxx11, false},
    {"_ZNSt10_List_node_base7_M_hookEPS_", false, StringAbi::neutral, false},
    {"_ZN3foo4listEv", false, StringAbi::neutral, false},
    {"_ZNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEED1Ev", false,
     StringAbi::neutral, true},
    // Identifiers, numbers and substitutions that hold the letters of a
    // mark without being one.
    {"_ZN4Ssxx3getEv", false, StringAbi::neutral, false},
    {"_ZN7B5cxx114takeEv", false, StringAbi::neutral, false},
    {"_ZN3fooILi5EE7__cxx11Ev", false, StringAbi::neutral, false},
    {"_ZN3foo3barES0_S1_", false, StringAbi::neutral, false},
    {"_Z3fooIJSsEEvDpT_", false, StringAbi::legacy, false},
    {"_ZN3foo3barESs.cold", false, StringAbi::legacy, false},
    {"_ZN3foo7__cxx113getEv", false, StringAbi::neutral, false},
    {"_ZN3std7__cxx113getEv", false, StringAbi::cxx11, false},  // St written out
    {"_ZN3foo3std7__cxx113getEv", false, StringAbi::neutral, false},
    {"_ZNSt7__cxx11", false, StringAbi::neutral, false},  // no E: not a name
    {"_ZNSt9999999999", false, StringAbi::neutral, false},
    {"Ss", false, StringAbi::neutral, false},
};

void checkNames() {
  for (const auto& row : nameCases) {
    const std::string name = row.mangled;
    expect(isInterfaceName(name) == row.interface, name + ": interface or not");
    expect(stringAbiOf(name) == row.abi,
           name + ": string ABI " + nameOf(stringAbiOf(name)) + ", expected " + nameOf(row.abi));
    expect(stringMarksOf(name).libcxx == row.libcxx, name + ": libc++ or not");
  }
}

// What the demangler's text shows: std::string, std::basic_string and
// std::list directly in the global namespace std (legacy), std::__cxx11 or
// an [abi:cxx11] tag (C++11), std::__1 (libc++).
bool isIdentifierByte(char c) {
  return (std::isalnum(static_cast<unsigned char>(c)) != 0) || c == '_' || c == '$';
}

// Whether the std:: at `at` is the global namespace's: not a scope's member
// (foo::std::, f()::std::, (anonymous namespace)::std::), nor the end of an
// identifier (mystd::); a leading :: (::std::) is global.
bool globalStdAt(const std::string& text, std::size_t at) {
  if (at == 0) return true;
  const char before = text[at - 1];
  if (before != ':') return !isIdentifierByte(before);
  if (at < 2 || text[at - 2] != ':') return false;
  if (at == 2) return true;
  const char scope = text[at - 3];
  return !isIdentifierByte(scope) && std::strchr(">)}]'", scope) == nullptr;
}

bool wordAt(const std::string& text, std::size_t at, const std::string& word) {
  return text.compare(at, word.size(), word) == 0 &&
         (at + word.size() == text.size() || !isIdentifierByte(text[at + word.size()]));
}

StringMarks marksOfText(const std::string& text) {
  StringMarks marks;
  for (std::size_t at = text.find("std::"); at != std::string::npos;
       at = text.find("std::", at + 1)) {
    if (!globalStdAt(text, at)) continue;
    const std::size_t member = at + 5;
    for (const char* legacy : {"string", "basic_string", "list"}) {
      if (wordAt(text, member, legacy)) marks.legacy = true;
    }
    if (wordAt(text, member, "__cxx11")) marks.cxx11 = true;
    if (wordAt(text, member, "__1")) marks.libcxx = true;
  }
  if (text.find("[abi:cxx11]") != std::string::npos) marks.cxx11 = true;
  return marks;
}

std::optional<std::string> demangled(const std::string& mangled) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> text(
      abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
  if (status != 0 || text == nullptr) return std::nullopt;
  return std::string(text.get());
}

void addMarks(StringMarks& marks, const StringMarks& more) {
  marks.legacy = marks.legacy || more.legacy;
  marks.cxx11 = marks.cxx11 || more.cxx11;
  marks.libcxx = marks.libcxx || more.libcxx;
}

// The marks of a name by its demangled text; nullopt where the demangler
// rejects it. The text leaves out two types that the name holds:
// - the base class of an inheriting constructor (CI1 <type>, CI2 <type>),
//   which the text of the same name with a conversion operator (cv <type>)
//   in its place shows;
// - the return type of the function that encloses a local name (Z
//   <function> E <entity>), which a function template's encoding holds:
//   each Z...E that demangles on its own as a function whose text, without
//   its return type, is followed by :: in the name's text adds its marks.
std::optional<StringMarks> demangledMarks(const std::string& mangled) {
  if (mangled.compare(0, 2, "_Z") != 0) return StringMarks{};
  const std::optional<std::string> text = demangled(mangled);
  if (!text.has_value()) return std::nullopt;
  StringMarks marks = marksOfText(*text);
  for (const char* inheriting : {"CI1", "CI2"}) {
    for (std::size_t at = mangled.find(inheriting); at != std::string::npos;
         at = mangled.find(inheriting, at + 1)) {
      const std::string conversion = mangled.substr(0, at) + "cv" + mangled.substr(at + 3);
      if (const std::optional<StringMarks> shown = demangledMarks(conversion)) {
        addMarks(marks, *shown);
      }
    }
  }
  for (std::size_t start = mangled.find('Z', 2); start != std::string::npos;
       start = mangled.find('Z', start + 1)) {
    for (std::size_t end = mangled.find('E', start + 1); end != std::string::npos;
         end = mangled.find('E', end + 1)) {
      const std::string function = "_Z" + mangled.substr(start + 1, end - start - 1);
      const std::optional<std::string> functionText = demangled(function);
      if (!functionText.has_value()) continue;
      bool encloses = false;
      for (std::size_t space = functionText->find(' '); space != std::string::npos && !encloses;
           space = functionText->find(' ', space + 1)) {
        encloses = text->find(functionText->substr(space + 1) + "::") != std::string::npos;
      }
      if (!encloses) continue;
      if (const std::optional<StringMarks> enclosing = demangledMarks(function)) {
        addMarks(marks, *enclosing);
      }
      break;
    }
  }
  return marks;
}

std::string describe(const StringMarks& marks) {
  std::string text;
  if (marks.legacy) text += " legacy";
  if (marks.cxx11) text += " C++11";
  if (marks.libcxx) text += " libc++";
  return text.empty() ? " none" : text;
}

bool sameMarks(const StringMarks& a, const StringMarks& b) {
  return a.legacy == b.legacy && a.cxx11 == b.cxx11 && a.libcxx == b.libcxx;
}

// Whether the scanner agrees with the demangler on a name the demangler
// reads; a failure names both readings.
bool agreesWithDemangler(const std::string& mangled, const std::string& where) {
  const std::optional<StringMarks> expected = demangledMarks(mangled);
  if (!expected.has_value()) return true;
  const StringMarks found = stringMarksOf(mangled);
  if (sameMarks(found, *expected)) return true;
  fail(where + ": " + mangled + " (" + demangled(mangled).value_or("") + "): marks" +
       describe(found) + ", the demangler's text shows" + describe(*expected));
  return false;
}

struct MarkCase {
  const char* mangled;
  StringMarks marks;
};

constexpr StringMarks none{};
constexpr StringMarks legacy{true, false, false};
constexpr StringMarks cxx11{false, true, false};
constexpr StringMarks libcxx{false, false, true};
constexpr StringMarks mixed{true, true, false};

// Each part of the grammar that holds a type or a substitution, with and
// without a mark, and identifiers that hold a mark's letters. Every row is
// also checked against the demangler.
const MarkCase markCases[] = {
    // Special names: the T of TV, TI, TS, TT, TC is no template parameter.
    {"_ZTV7Tls_Ssl", none},
    {"_ZTI7Tls_Ssl", none},
    {"_ZTS7Tls_Ssl", none},
    {"_ZTT7Tls_Ssl", none},
    {"_ZTVN3app7Tls_SslE", none},
    {"_ZTSNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", cxx11},
    {"_ZTISs", legacy},
    {"_ZTVNSt7__cxx1115basic_stringbufIcSt11char_traitsIcESaIcEEE", cxx11},
    {"_ZTVSt15basic_stringbufIcSt11char_traitsIcESaIcEE", none},
    {"_ZTCSt14basic_ifstreamIcSt11char_traitsIcEE0_Si", none},
    {"_ZTCN3app7Tls_SslE0_NS_4BaseE", none},
    {"_ZTCNSt7__cxx1118basic_stringstreamIcSt11char_traitsIcESaIcEEE0_Sd", cxx11},
    {"_ZThn8_N3app7Tls_Ssl3runEv", none},
    {"_ZThn8_N3app7Tls_Ssl3runESs", legacy},
    {"_ZTv0_n12_N3app7Tls_Ssl3runEv", none},
    {"_ZTv0_n12_NSt7__cxx1118basic_stringstreamIcSt11char_traitsIcESaIcEED1Ev", cxx11},
    {"_ZTch0_h8_N3app7Tls_Ssl5cloneEv", none},
    {"_ZTcv0_n12_h4_N3app4Node5cloneESs", legacy},
    {"_ZGVZN3app7Tls_Ssl4nameEvE1s", none},
    {"_ZGVZN3app3get4nameB5cxx11EvE1s", cxx11},
    {"_ZGVN3app6tablesE", none},
    {"_ZTHN3app7Tls_Ssl5countE", none},
    {"_ZTWN3app7Tls_Ssl5countE", none},
    {"_ZTW5cacheB5cxx11", cxx11},
    {"_ZGRN3app7Tls_Ssl4nameE_", none},
    // Constructors and destructors: the digit is no identifier's length.
    {"_ZN3app7Tls_SslC1Ev", none},
    {"_ZN3app7Tls_SslC2ERKSsj", legacy},
    {"_ZN3app7Tls_SslC4ERKSsj", legacy},
    {"_ZN3app7Tls_SslC5ERKSsj", legacy},
    {"_ZN3app4PairC2ISsEET_", legacy},
    {"_ZN3app4PairC2INSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEET_", cxx11},
    {"_ZN3app7Tls_SslD0Ev", none},
    {"_ZN3app7Tls_SslD2Ev", none},
    {"_ZN3app7DerivedCI1NS_4BaseEEi", none},
    {"_ZN3app7DerivedCI2NS_4BaseEERKSs", legacy},
    {"_ZN3app7DerivedCI1NS_4BaseISsEEEi", legacy},  // the base's argument
    // GCC's internal linkage: L <source-name>, not a literal.
    {"_ZL7Tls_Sslv", none},
    {"_ZL5parseRKSs", legacy},
    {"_ZL4nameB5cxx11v", cxx11},
    {"_ZN3appL4nameB5cxx11Ev", cxx11},
    {"_ZN3appL5parseERKSsi", legacy},
    {"_ZN12_GLOBAL__N_1L7Tls_SslE", none},
    {"_ZZL5parseRKSsE5cache", legacy},
    // Operators with a capital letter in their code, none a substitution.
    {"_ZN3app7Tls_SslaSERKS0_", none},
    {"_ZN3app6BufferpLERKSs", legacy},
    {"_ZN3app6BuffermIEi", none},
    {"_ZN3app6BuffermLEi", none},
    {"_ZN3app6BufferdVEi", none},
    {"_ZN3app6BufferrMEi", none},
    {"_ZN3app6BufferrSEi", none},
    {"_ZN3app6BufferlSEi", none},
    {"_ZN3app6BufferaNEi", none},
    {"_ZN3app6BufferoREi", none},
    {"_ZN3app6BuffereOEi", none},
    {"_ZN3app6BufferaSEOS0_", none},
    {"_ZN3app6BufferlSERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE", cxx11},
    {"_ZN3app6BuffercvSsEv", legacy},
    {"_ZN3app6BuffercvNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEEv", cxx11},
    {"_ZN3appli2_sEPKcj", none},
    // Local names, whose text leaves out a function template's return type.
    {"_ZZN3app7Tls_Ssl3runEvE5count", none},
    {"_ZZN3app7Tls_Ssl3runEvE5count_0", none},
    {"_ZZN3app4nameB5cxx11EvE5cache", cxx11},
    {"_ZZN3app5parseIiEESsT_E5cache", legacy},
    {"_ZZN3app5parseIiEENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEET_E5cache", cxx11},
    {"_ZZN3app5parseIiEEvT_ENKUlvE_clEv", none},
    {"_ZZN3app5parseIiEEvT_ENKUlRKSsE_clES3_", legacy},
    {"_ZZ4mainENKUlvE_clEv", none},
    {"_ZZN3app3runEvEs", none},
    {"_ZZN3app3runEiEd_NKUlvE_clEv", none},
    // Template arguments, expressions and literals.
    {"_ZN3app5tableILi5EE3getEv", none},
    {"_ZN3app5tableILb1EE3getESs", legacy},
    {"_ZN3app5tableIXadL_Z4mainEEE3getEv", none},
    {"_ZN3app5tableIXadL_ZNS_4nameB5cxx11EvEEE3getEv", cxx11},
    {"_ZN3app5tableIXstSsEE3getEv", legacy},
    {"_ZN3app5tableIXszfp_EE3getEv", none},
    {"_ZN3app3getIiEEDTplfp_Li1EET_", none},
    {"_ZN3app3getISsEEDTcl4sizefp_EET_", legacy},
    {"_ZN3app3getIiEEvPAplT_Li1E_i", none},
    // A member named by its external name, as g++ writes it (GoogleTest's
    // matchers) and __cxa_demangle rejects.
    {"_ZN3app3getIPNS_4NodeEEEDTptfp_L_ZNS1_4nameB5cxx11EvEET_", cxx11},
    {"_ZN3app3getIJSsiEEEvDpT_", legacy},
    {"_ZN3app3getIJEEEvv", none},
    {"_ZN3app5tableIL_ZNS_5TypesE2SsEE3getEv", none},
    {"_ZN3app5tableIcLc83ELc115EE3getEv", none},
    {"_Z3getIiEDTdtfp_4sizeES_", none},
    {"_Z3getISt4listIiSaIiEEEvRKT_", legacy},
    {"_Z3getINSt7__cxx114listIiSaIiEEEEvRKT_", cxx11},
    {"_Z3getIiEvRKSt6vectorIT_SaIS0_EE", none},
    // Substitutions, abbreviations, std and its inline namespaces.
    {"_ZNSs4_Rep20_S_empty_rep_storageE", legacy},
    {"_ZNSbIwSt11char_traitsIwESaIwEE4swapERS2_", legacy},
    {"_ZNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEE4swapERS4_", cxx11},
    {"_ZNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEE6appendEPKc", libcxx},
    {"_ZNSt4listIiSaIiEE9push_backERKi", legacy},
    {"_ZNSt7__cxx114listIiSaIiEE9push_backERKi", cxx11},
    {"_ZNKSt6locale4nameB5cxx11Ev", cxx11},
    {"_ZN3app4joinERKSt4listISsSaISsEERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     mixed},
    {"_ZNSi4readEPci", none},
    {"_ZNSaIcEC1Ev", none},
    {"_ZSt4swapIiEvRT_S1_", none},
    {"_ZSt4listv", legacy},
    {"_ZSs", legacy},  // a substitution as a whole name, as GCC reads it
    // Identifiers that hold the letters of a mark, and marks outside std.
    {"_ZN7Tls_Ssl3runEv", none},
    {"_Z7Tls_Sslv", none},
    {"_ZN3app2SsE", none},
    {"_ZN3app3__1E", none},
    {"_ZN3app3__14listE", none},
    {"_ZN3app7__cxx116stringE", none},
    {"_ZN3app5cxx11E", none},
    {"_ZN3app4nameB5cxx12Ev", none},
    {"_ZN3app4nameB3abiEv", none},
    {"_ZN3app4nameB3abiB5cxx11Ev", cxx11},
    {"_ZN3app3std6stringE", none},
    {"_ZN5mystd6stringE", none},
    {"_ZN12_GLOBAL__N_13std6stringE", none},
    {"_ZNSt8__detail4listE", none},
    {"_ZNSt9__cxx19984listIiSaIiEE5clearEv", none},
    {"_ZN3app4listE", none},
    {"_ZN3app5tableIXsrSs4nposEE3getEv", legacy},
    {"_ZN3app5tableIXsr3std6stringE4nposEE3getEv", legacy},
    {"_ZN3app3getEU8__vectorSs", legacy},
    {"_ZN3app3getEu5AsSsl", none},
    {"_ZN3app3getEDv4_f", none},
    {"_ZN3app3getEPFSsvE", legacy},
    {"_ZN3app3getEM7Tls_SslFvRKSsE", legacy},
    {"_ZN3app3getERA10_Ss", legacy},
    {"_ZN3app3getESs.cold", legacy},
    {"_ZN3app3getEv.isra.0", none},
    // C symbols and names that are not whole mangled names mark nothing.
    {"Ss", none},
    {"_Ss", none},
    {"St4list", none},
    {"B5cxx11", none},
    {"NSt3__1E", none},
    {"_ZN3app3getESs_", none},
    {"_ZN3app3getE", none},
    {"_ZN3app3get", none},
    {"_ZN3app3getESs.Cold", none},
    {"_Z", none},
};

// Names whose demangled text reads otherwise than their grammar: checked
// against the marks alone.
const MarkCase textAmbiguousCases[] = {
    // Bytes no compiler puts in an identifier: the text shows std::string.
    {"_Z11std::stringv", none},
    {"_Z3getN3app13[abi:cxx11]_1E", none},
    // A reference to std written out (3std, not St) is not followed: the
    // text shows std::string where the name holds S_ 6string.
    {"_Z1fN3std1AENS_6stringE", none},
};

void checkMarks() {
  for (const MarkCase& row : textAmbiguousCases) {
    const StringMarks found = stringMarksOf(row.mangled);
    expect(sameMarks(found, row.marks), std::string(row.mangled) + ": marks" + describe(found) +
                                            ", expected" + describe(row.marks));
  }
  for (const MarkCase& row : markCases) {
    const StringMarks found = stringMarksOf(row.mangled);
    expect(sameMarks(found, row.marks), std::string(row.mangled) + ": marks" + describe(found) +
                                            ", expected" + describe(row.marks));
    agreesWithDemangler(row.mangled, "table");
  }
  // The two types the demangler's text leaves out, which its reading above
  // allows for.
  for (const char* mangled :
       {"_ZZN3app5parseIiEESsT_E5cache", "_ZN3app7DerivedCI1NS_4BaseISsEEEi"}) {
    expect(!marksOfText(demangled(mangled).value_or("")).legacy &&
               demangledMarks(mangled).value_or(none).legacy,
           std::string(mangled) + ": the text leaves out std::string, the reading finds it");
  }
}

// Nesting up to a depth no compiler reaches is read; deeper, the name
// marks nothing and the stack holds.
// libstdc++'s debug mode: std::__debug and the global __gnu_debug, not
// namespaces of those names elsewhere nor identifiers holding the letters.
void checkDebugModeMarks() {
  const struct {
    const char* mangled;
    bool debugMode;
  } rows[] = {
      {"_ZNSt7__debug4listIiSaIiEE9push_backERKi", true},
      {"_ZNK11__gnu_debug16_Error_formatter10_M_messageENS_13_Debug_msg_idE", true},
      {"_ZN11__gnu_debug19_Safe_sequence_base13_M_detach_allEv", true},
      {"_Z3getIN11__gnu_debug14_Safe_iteratorIiEEEvv", true},
      {"_ZN10SambaArray4joinERKNSt7__debug4listIiSaIiEEE", true},
      {"_ZNSt7__cxx114listIiSaIiEE9push_backERKi", false},
      {"_ZN3foo11__gnu_debug3getEv", false},
      {"_ZN3foo7__debug3getEv", false},
      {"_ZN12__gnu_debugx3getEv", false},
      {"_ZN11__gnu_debug", false},  // no E: not a name
  };
  for (const auto& row : rows) {
    expect(stringMarksOf(row.mangled).debugMode == row.debugMode,
           std::string(row.mangled) + (row.debugMode ? ": no" : ": a") + " debug-mode mark");
  }
}

void checkDeepNames() {
  const std::string pointers(300, 'P');
  expect(sameMarks(stringMarksOf("_Z1f" + pointers + "Ss"), legacy), "300 pointers to a string");
  std::string arguments = "_Z1f";
  for (int depth = 0; depth < 100; ++depth) arguments += "1AI";
  arguments += "Ss" + std::string(100, 'E') + "v";
  expect(sameMarks(stringMarksOf(arguments), legacy), "100 nested template arguments");
  agreesWithDemangler(arguments, "nested template arguments");
  const std::string deep(1000000, 'P');
  expect(sameMarks(stringMarksOf("_Z1f" + deep + "Ss"), none), "a million pointers");
  expect(sameMarks(stringMarksOf("_Z1fIX" + std::string(1000000, 'a') + "EEv"), none),
         "a million nested expressions");
}

// Random names built from the grammar's parts, with identifiers that look
// like marks; the demangler says which names are valid and what each shows.
class NameGenerator {
 public:
  explicit NameGenerator(unsigned seed) : random_(seed) {}

  std::string encoding(int depth = 0) {
    switch (pick(8)) {
      case 0:
        return (pickOf({"TV", "TI", "TS", "TT"})) + className(depth);
      case 1:
        return "TC" + className(depth) + std::to_string(pick(3) * 8) + "_" + className(depth);
      case 2:
        return (pickOf({"Th", "Tv0_n"})) + std::to_string(pick(3) * 4) + "_" + function(depth);
      case 3:
        return (pickOf({"GV", "TH", "TW"})) + name(depth);
      default:
        return function(depth);
    }
  }

 private:
  unsigned pick(unsigned count) {
    return std::uniform_int_distribution<unsigned>(0, count - 1)(random_);
  }

  std::string pickOf(std::initializer_list<std::string> choices) {
    return *(choices.begin() + pick(static_cast<unsigned>(choices.size())));
  }

  std::string identifier() {
    static const char* const tricky[] = {"Ss",      "Tls_Ssl", "__cxx11",      "cxx11", "__1",
                                         "list",    "string",  "basic_string", "std",   "B5cxx11",
                                         "St4list", "C2",      "aS",           "T_",    "L1x",
                                         "S_",      "Sb"};
    if (pick(2) == 0) return tricky[pick(sizeof tricky / sizeof *tricky)];
    std::string text(1, "abcdefghijklmnopqrstuvwxyzSTLB_"[pick(31)]);
    for (unsigned length = pick(6); length > 0; --length) {
      text += "abcSsTtLB_0123456789"[pick(20)];
    }
    return text;
  }

  std::string sourceName() {
    const std::string text = identifier();
    return std::to_string(text.size()) + text;
  }

  std::string unqualified(int depth) {
    std::string text = pick(6) == 0 ? "L" + sourceName() : sourceName();
    if (pick(5) == 0) text += pickOf({"B5cxx11", "B3abi", "B5cxx12"});
    if (pick(4) == 0 && depth < 3) text += templateArgs(depth + 1);
    return text;
  }

  std::string templateArgs(int depth) {
    std::string text = "I";
    for (unsigned count = 1 + pick(3); count > 0; --count) {
      switch (pick(6)) {
        case 0:
          text += pickOf({"Li5E", "Lb1E", "Lc83E", "LDnE"});
          break;
        case 1:
          text += "X" +
                  (pickOf({"stSs", "szfp_", "plLi1ELi2E", "adL_Z4mainE", "sr3std6string4nposE",
                           "srSs4nposE"})) +
                  "E";
          break;
        case 2:
          text += "J" + type(depth) + "E";
          break;
        default:
          text += type(depth);
      }
    }
    return text + "E";
  }

  std::string className(int depth) {
    switch (pick(5)) {
      case 0:
        return sourceName();
      case 1:
        return "St" + unqualified(depth);
      default: {
        std::string text = pickOf({"N", "NSt", "N"});
        for (unsigned count = 1 + pick(3); count > 0; --count) text += unqualified(depth);
        return text + "E";
      }
    }
  }

  std::string name(int depth) {
    if (pick(8) == 0 && depth < 2) return "Z" + function(depth + 1) + "E" + unqualified(depth);
    return className(depth);
  }

  std::string type(int depth) {
    if (depth > 3) return pickOf({"i", "c", "Ss", "v"});
    switch (pick(16)) {
      case 0:
        return "Ss";
      case 1:
        return "SbIwSt11char_traitsIwESaIwEE";
      case 2:
        return "NSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE";
      case 3:
        return "St4listI" + type(depth + 1) + "SaIS_EE";
      case 4:
        return "NSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE";
      case 5:
        return (pickOf({"P", "R", "K", "O", "PK"})) + type(depth + 1);
      case 6:
        return "F" + type(depth + 1) + type(depth + 1) + "E";
      case 7:
        return "A" + std::to_string(1 + pick(9)) + "_" + type(depth + 1);
      case 8:
        return "M" + className(depth + 1) + "F" + type(depth + 1) + "vE";
      case 9:
        return pickOf({"S_", "S0_", "S1_", "Sa", "Si", "Dv4_f", "DF16_", "U8__vectorf"});
      case 10:
        return name(depth + 1);
      default:
        return className(depth + 1);
    }
  }

  std::string function(int depth) {
    std::string text;
    bool returns = false;
    switch (pick(6)) {
      case 0:
        text = "N" + unqualified(depth) + sourceName() +
               pickOf({"C1", "C2", "C4", "C5", "D0", "D1", "D2", "CI1" + className(depth)}) + "E";
        break;
      case 1:
        text = "N" + unqualified(depth) +
               pickOf({"aS", "pL", "mI", "mL", "dV", "rM", "rS", "lS", "aN", "oR", "eO", "cl", "ix",
                       "eq"}) +
               "E";
        break;
      case 2:
        text = "N" + unqualified(depth) + "cv" + type(depth + 1) + "E";
        break;
      case 3:
        text = "L" + sourceName();
        break;
      default:
        text = className(depth) + (pick(3) == 0 ? "" : sourceName());
        if (text[0] == 'N' && pick(2) == 0) {
          text.insert(text.size() - 1, templateArgs(depth + 1));
          returns = true;
        } else if (text.back() != 'E') {
          // an unscoped name: a template of its own or not
          if (pick(3) == 0) {
            text += templateArgs(depth + 1);
            returns = true;
          }
        }
    }
    if (returns) {
      text += pickOf({"v", "i", "PKc", "Ss", "St4listIiSaIiEE",
                      "NSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE"});
    }
    for (unsigned count = 1 + pick(2); count > 0; --count) text += type(depth + 1);
    return text;
  }

  std::mt19937 random_;
};

// A 3std written out is std, but a substitution of it is seen as std only
// by the demangler, which resolves it: such names are left out.
bool substitutesStdWrittenOut(const std::string& mangled) {
  return mangled.find("3std") != std::string::npos &&
         (mangled.find("S_") != std::string::npos || mangled.find("S0_") != std::string::npos ||
          mangled.find("S1_") != std::string::npos);
}

int generatedNames = 0;
int libstdcxxNames = 0;

void checkGeneratedNames() {
  NameGenerator generator(18);
  int valid = 0;
  int disagreements = 0;
  const int total = 40000;
  for (int count = 0; count < total; ++count) {
    const std::string mangled = "_Z" + generator.encoding();
    if (substitutesStdWrittenOut(mangled) || !demangled(mangled).has_value()) continue;
    ++valid;
    if (!agreesWithDemangler(mangled, "generated") && ++disagreements >= 20) break;
  }
  generatedNames = valid;
  expect(valid > total / 4, "generated names: only " + std::to_string(valid) + " of " +
                                std::to_string(total) + " valid");
}

// The dynamic symbols of the libstdc++ this test runs with.
std::string loadedLibstdcxx() {
  std::string path;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* found) {
        const std::string name = info->dlpi_name == nullptr ? "" : info->dlpi_name;
        if (name.find("libstdc++.so") != std::string::npos)
          *static_cast<std::string*>(found) = name;
        return 0;
      },
      &path);
  return path;
}

void checkLibstdcxxNames() {
  const std::string path = loadedLibstdcxx();
  expect(!path.empty(), "libstdc++ not found among the loaded objects");
  if (path.empty()) return;
  std::vector<std::string> dynamicNames;
  readElf(OpenFile(path), [&](const ElfSymbol& symbol) {
    if (symbol.table == SymbolTable::dynamic && symbol.name.substr(0, 2) == "_Z") {
      dynamicNames.emplace_back(symbol.name);
    }
  });
  int names = 0;
  int legacyNames = 0;
  int cxx11Names = 0;
  int disagreements = 0;
  for (const std::string& name : dynamicNames) {
    ++names;
    legacyNames += stringMarksOf(name).legacy ? 1 : 0;
    cxx11Names += stringMarksOf(name).cxx11 ? 1 : 0;
    if (!agreesWithDemangler(name, path) && ++disagreements >= 20) break;
  }
  libstdcxxNames = names;
  // Both string ABIs are in every libstdc++ since GCC 5.
  expect(names > 1000 && legacyNames > 100 && cxx11Names > 100,
         path + ": " + std::to_string(names) + " names, " + std::to_string(legacyNames) +
             " legacy, " + std::to_string(cxx11Names) + " C++11");
}

// For a survey of a machine's names: each that the scanner and the
// demangler read differently, and their count.
int reportDisagreements(const char* path) {
  std::ifstream in(path);
  long names = 0;
  long rejected = 0;
  long disagreements = 0;
  for (std::string line; std::getline(in, line);) {
    ++names;
    const std::optional<StringMarks> expected = demangledMarks(line);
    if (!expected.has_value()) {
      ++rejected;
      if (!sameMarks(stringMarksOf(line), none)) {
        std::cout << "rejected by the demangler, marks" << describe(stringMarksOf(line)) << ": "
                  << line << '\n';
      }
      continue;
    }
    if (!sameMarks(stringMarksOf(line), *expected)) {
      ++disagreements;
      std::cout << "marks" << describe(stringMarksOf(line)) << ", shows" << describe(*expected)
                << ": " << line << '\n';
    }
  }
  std::cout << names << " names, " << rejected << " rejected by the demangler, " << disagreements
            << " read otherwise by the scanner\n";
  return 0;
}

std::set<std::string> linesOf(const char* path) {
  std::ifstream in(path);
  expect(static_cast<bool>(in), std::string("cannot read ") + path);
  std::set<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.insert(line);
  return lines;
}

// Every export is the library's, of its flavour's ABI or neutral, and shown
// readable; the neutral ones are the same in both flavours.
void checkExportLists(const char* cxx11Path, const char* legacyPath) {
  const struct {
    std::set<std::string> names;
    StringAbi abi;
  } flavours[] = {{linesOf(cxx11Path), StringAbi::cxx11}, {linesOf(legacyPath), StringAbi::legacy}};
  std::set<std::string> neutral[2];
  for (int index = 0; index < 2; ++index) {
    const auto& flavour = flavours[index];
    for (const auto& name : flavour.names) {
      const StringAbi abi = stringAbiOf(name);
      expect(isInterfaceName(name), name + ": an export not taken for the library's");
      expect(!readableName(name).empty(), name + ": an export without its readable name");
      expect(abi == flavour.abi || abi == StringAbi::neutral,
             name + ": " + nameOf(abi) + " in the " + nameOf(flavour.abi) + " flavour");
      if (abi == StringAbi::neutral) neutral[index].insert(name);
    }
  }
  expect(neutral[0] == neutral[1], "the same neutral names in both flavours");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--disagreements") return reportDisagreements(argv[2]);
  if (argc != 3) {
    std::cerr << "usage: compat_interface_names_test EXPORTS-CXX11 EXPORTS-LEGACY\n";
    return 2;
  }
  checkNames();
  checkMarks();
  checkDebugModeMarks();
  checkDeepNames();
  checkGeneratedNames();
  checkLibstdcxxNames();
  checkExportLists(argv[1], argv[2]);
  std::cout << generatedNames << " generated names and " << libstdcxxNames
            << " of the loaded libstdc++ checked against the demangler\n";
  std::cout << (failures() == 0 ? "all names classified as expected\n" : "");
  return failures() == 0 ? 0 : 1;
}
