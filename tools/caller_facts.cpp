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

// One of the library's names that the file exports to others.
bool isExport(const ElfSymbol& symbol) {
  return symbol.defined && symbol.table == SymbolTable::dynamic &&
         symbol.name.size() <= maximumNameLength && isInterfaceName(symbol.name);
}

}  // namespace

std::string debugFilePath(const std::string& debugRoot, const std::string& buildId) {
  return debugRoot + "/.build-id/" + buildId.substr(0, 2) + "/" + buildId.substr(2) + ".debug";
}

FileFacts readFacts(const ByteSource& file) {
  FileFacts facts;
  CallerFacts& caller = facts.caller;
  std::set<std::size_t> longNames;
  facts.contents = readElf(file,
                           [&](const ElfSymbol& symbol) {
                             ++caller.symbols;
                             caller.ltoSlim |= symbol.name == "__gnu_lto_slim";
                             if (isExport(symbol)) facts.copy.exports.emplace(symbol.name);
                             if (!symbol.defined && isInterfaceName(symbol.name)) {
                               noteUsedName(symbol.name, longNames, caller);
                             } else {
                               noteOtherName(symbol, caller);
                             }
                           },
                           {runtimeWords.begin(), runtimeWords.end()});
  const ElfContents& contents = facts.contents;
  facts.copy.kind = contents.kind;
  // A fat -flto object has its real symbols beside the GIMPLE: it is read
  // by them.
  caller.ltoSlim &= contents.ltoSections;
  addRuntimeTexts(contents, caller);
  for (const auto& name : caller.usedNames) caller.interfaceNames.add(name, interfaceMarks(name));
  caller.kind = contents.kind;
  caller.buildId = contents.buildId;
  caller.compilers = contents.comments;
  for (const auto& needed : contents.needed) {
    caller.needsLibrary |= neededFile(needed) == libraryFile;
    if (startsWith(neededFile(needed), "libOrvandel.so") && neededFile(needed) != libraryFile &&
        caller.otherSoname.empty()) {
      caller.otherSoname = needed;
    }
    caller.needsLibcxx |= startsWith(needed, "libc++.so");
  }
  return facts;
}

void readDwarf(const OpenFile& file, const std::string& path, const std::string& debugRoot,
               FileFacts& facts) {
  facts.caller.dwarf = dwarfOf(path, file, facts.contents, debugRoot, facts.caller.usedNames);
}

LibraryFacts readLibrary(const std::string& path) {
  LibraryFacts library;
  const OpenFile file(path);
  library.kind = readElf(file, [&](const ElfSymbol& symbol) {
                   if (isExport(symbol)) library.exports.emplace(symbol.name);
                 }).kind;
  if (library.exports.empty()) {
    throw ElfError("exports none of libOrvandel's names: not a libOrvandel.so.0");
  }
  return library;
}
