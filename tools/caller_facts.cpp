// Gathering a caller's facts from its file and its debug file.

#include "caller_facts.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <functional>
#include <set>
#include <string_view>
#include <vector>

#include "interface_names.h"
#include "text.h"

namespace {

// What a program that loads the library at run time holds as texts: the
// soname for dlopen, the mangled names for dlsym.
constexpr std::array<std::string_view, 3> runtimeWords = {"libOrvandel.so", "10SambaArray",
                                                          "_Z5strip"};

// The file a DT_NEEDED entry names: one with a slash is that path.
std::string_view neededFile(std::string_view needed) {
  const auto slash = needed.rfind('/');
  return slash == std::string_view::npos ? needed : needed.substr(slash + 1);
}

void addRuntimeTexts(const ElfContents& contents, CallerFacts& facts) {
  auto& loading = facts.runtimeLoading;
  loading.bytesNotSearched = contents.dataBytesNotSearched;
  for (const auto& text : contents.dataTexts) {
    if (text.find("libOrvandel.so") != std::string::npos) {
      if (loading.soname.empty()) loading.soname = text;
    } else if (isInterfaceName(text)) {
      loading.names.push_back(text);
    }
  }
}

// Of an interface name: the legacy flavour's unmarked names count as legacy.
StringMarks interfaceMarks(std::string_view name) {
  StringMarks marks = stringMarksOf(name);
  if (stringAbiOf(name) == StringAbi::legacy) marks.legacy = true;
  return marks;
}

// Whether a name other than the library's own names the class: a function
// of the file's that takes it, or another library's that hands it over.
// SambaArrayCache and the like are other source names.
bool mentionsSambaArray(std::string_view name) {
  return startsWith(name, "_Z") && name.find("10SambaArray") != std::string_view::npos;
}

// The DWARF of the file itself, or else of its debug file by build-id.
DwarfEvidence dwarfOf(const std::string& path, const OpenFile& file, const ElfContents& contents,
                      const std::string& debugRoot, const std::set<std::string>& usedNames) {
  if (contents.hasDebugInfo) return readSambaArraySizes(file, contents, path, file, usedNames);
  DwarfEvidence evidence;
  evidence.state = DwarfEvidence::State::none;
  if (contents.buildId.size() < 4) return evidence;
  evidence.source = debugFilePath(debugRoot, contents.buildId);
  struct stat status {};
  if (::stat(evidence.source.c_str(), &status) != 0 && errno == ENOENT) return evidence;
  try {
    const OpenFile debug(evidence.source);
    const ElfContents debugContents = readElf(debug, {});
    if (debugContents.buildId != contents.buildId) {
      evidence.state = DwarfEvidence::State::unreadable;
      evidence.problem = "its build-id is not the caller's";
      return evidence;
    }
    if (!debugContents.hasDebugInfo) return evidence;
    return readSambaArraySizes(debug, debugContents, evidence.source, file, usedNames);
  } catch (const ElfError& error) {
    evidence.state = DwarfEvidence::State::unreadable;
    evidence.problem = error.what();
    return evidence;
  }
}

// One of the library's names that the file takes from it. Names not kept
// still show their string.
void noteUsedName(std::string_view name, std::set<std::size_t>& longNames, CallerFacts& facts) {
  if (name.size() > maximumNameLength) {
    // A name in both symbol tables counts once; its hash is kept.
    if (longNames.size() < maximumUsedNames &&
        longNames.insert(std::hash<std::string_view>{}(name)).second) {
      ++facts.usedNamesTooLong;
      facts.interfaceNames.add(name, interfaceMarks(name));
    }
  } else if (facts.usedNames.size() < maximumUsedNames) {
    facts.usedNames.emplace(name);
  } else if (facts.usedNames.count(std::string(name)) == 0) {
    ++facts.usedNamesLeftOut;
    facts.interfaceNames.add(name, interfaceMarks(name));
  }
}

// Any other name: one the file defines, one that names the class, and the
// string any of them shows.
void noteOtherName(const ElfSymbol& symbol, CallerFacts& facts) {
  if (symbol.defined && isInterfaceName(symbol.name)) facts.definesLibraryNames = true;
  if (!isInterfaceName(symbol.name) && mentionsSambaArray(symbol.name) &&
      facts.namesOfClass++ == 0) {
    facts.nameOfClassExample = std::string(symbol.name.substr(0, 200));
  }
  facts.otherNames.add(symbol.name, stringMarksOf(symbol.name));
}

}  // namespace

std::string debugFilePath(const std::string& debugRoot, const std::string& buildId) {
  return debugRoot + "/.build-id/" + buildId.substr(0, 2) + "/" + buildId.substr(2) + ".debug";
}

CallerFacts readCaller(const std::string& path, const std::string& debugRoot) {
  return readCaller(OpenFile(path), path, debugRoot);
}

CallerFacts readCaller(const OpenFile& file, const std::string& path,
                       const std::string& debugRoot) {
  CallerFacts facts;
  std::set<std::size_t> longNames;
  const ElfContents contents = readElf(file,
                                       [&](const ElfSymbol& symbol) {
                                         ++facts.symbols;
                                         facts.ltoSlim |= symbol.name == "__gnu_lto_slim";
                                         if (!symbol.defined && isInterfaceName(symbol.name)) {
                                           noteUsedName(symbol.name, longNames, facts);
                                         } else {
                                           noteOtherName(symbol, facts);
                                         }
                                       },
                                       {runtimeWords.begin(), runtimeWords.end()});
  // A fat -flto object has its real symbols beside the GIMPLE: it is read
  // by them.
  facts.ltoSlim &= contents.ltoSections;
  addRuntimeTexts(contents, facts);
  for (const auto& name : facts.usedNames) facts.interfaceNames.add(name, interfaceMarks(name));
  facts.kind = contents.kind;
  facts.buildId = contents.buildId;
  facts.compilers = contents.comments;
  for (const auto& needed : contents.needed) {
    facts.needsLibrary |= neededFile(needed) == libraryFile;
    if (startsWith(neededFile(needed), "libOrvandel.so") && neededFile(needed) != libraryFile &&
        facts.otherSoname.empty()) {
      facts.otherSoname = needed;
    }
    facts.needsLibcxx |= startsWith(needed, "libc++.so");
  }
  // A file may hold the class without calling a member: its DWARF is read
  // whenever it has some, the library's own excepted.
  if (!facts.showsLibcxx() && !facts.definesLibraryNames) {
    facts.dwarf = dwarfOf(path, file, contents, debugRoot, facts.usedNames);
  }
  return facts;
}

LibraryFacts readLibrary(const std::string& path) {
  LibraryFacts library;
  const OpenFile file(path);
  library.kind = readElf(file, [&](const ElfSymbol& symbol) {
                   if (symbol.defined && symbol.table == SymbolTable::dynamic &&
                       symbol.name.size() <= maximumNameLength && isInterfaceName(symbol.name)) {
                     library.exports.emplace(symbol.name);
                   }
                 }).kind;
  if (library.exports.empty()) {
    throw ElfError("exports none of libOrvandel's names: not a libOrvandel.so.0");
  }
  std::size_t legacy = 0;
  std::size_t cxx11 = 0;
  for (const auto& name : library.exports) {
    legacy += stringAbiOf(name) == StringAbi::legacy ? 1 : 0;
    cxx11 += stringAbiOf(name) == StringAbi::cxx11 ? 1 : 0;
  }
  library.mixedFlavour = legacy > 0 && cxx11 > 0;
  if (!library.mixedFlavour && legacy > 0) library.flavour = StringAbi::legacy;
  if (!library.mixedFlavour && cxx11 > 0) library.flavour = StringAbi::cxx11;
  return library;
}
