// What the loader would load, over a scratch tree of small ELF objects
// written here: each holds only the dynamic segment the loader reads.
// usage: compat_load_tree_test SCRATCH-DIRECTORY

#include "load_tree.h"

#include <elf.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "expect.h"

namespace {

// Checks which files resolveLoadTree picks for a program's needed names, in a directory tree built
// for the purpose. An Object describes one ELF file, elfBytes lays it out and write stores it
// under scratch, which also serves as the root of the load rules, so a path such as /other/lib in
// a row means a directory inside scratch. main must set and empty scratch before the first check.
// The files stay in place from one check to the next, so a new fixture must not take a name that
// another check expects to be absent.
struct Object {
  // NOLINTNEXTLINE(google-explicit-constructor): rows write objects as braces
  Object(std::vector<std::string> neededNames = {}, std::string sonameText = {},
         std::string rpathText = {}, std::string runpathText = {}, bool noDefaultLibraries = false,
         int elfBits = 32, unsigned elfMachine = EM_386)
      : needed(std::move(neededNames)),
        soname(std::move(sonameText)),
        rpath(std::move(rpathText)),
        runpath(std::move(runpathText)),
        nodeflib(noDefaultLibraries),
        bits(elfBits),
        machine(elfMachine) {}

  std::vector<std::string> needed;
  // Left empty, this and the two search paths below produce no dynamic entry at all, which differs
  // from an entry with empty text.
  std::string soname;
  std::string rpath;
  std::string runpath;
  bool nodeflib;
  // Class and machine are set apart from each other, so a row can make an object that is wrong in
  // just one of them.
  int bits;
  unsigned machine;
};

// Stores the value in little-endian order at a fixed offset. The string must already reach at +
// size, as nothing here makes it grow. Bytes of the value beyond size are dropped.
void put(std::string& bytes, std::size_t at, std::uint64_t value, unsigned size) {
  for (unsigned index = 0; index < size; ++index) {
    bytes[at + index] = static_cast<char>((value >> (8 * index)) & 0xff);
  }
}

// A shared object of one PT_LOAD over the whole file, its dynamic segment
// and string table after the program headers.
std::string elfBytes(const Object& object) {
  const bool wide = object.bits == 64;
  const unsigned word = wide ? 8 : 4;
  // Sizes of the ELF header and of one program header, fixed by the format for each class.
  const std::size_t header = wide ? 64 : 52;
  const std::size_t programHeader = wide ? 56 : 32;
  // The table opens with a zero byte, so offset 0 is the empty string and the first name lands at
  // 1. After libOrvandel.so.0, 16 characters and its terminator, the next name lands at 18.
  std::string strings(1, '\0');
  const auto add = [&](const std::string& text) {
    const std::size_t at = strings.size();
    strings += text + '\0';
    return at;
  };
  std::vector<std::pair<std::uint64_t, std::uint64_t>> dynamic;
  // Needed names go in first and in the order given. The order decides the breadth-first search,
  // and checkHostileFiles relies on the first entry being a DT_NEEDED.
  for (const auto& name : object.needed) dynamic.emplace_back(DT_NEEDED, add(name));
  if (!object.soname.empty()) dynamic.emplace_back(DT_SONAME, add(object.soname));
  if (!object.rpath.empty()) dynamic.emplace_back(DT_RPATH, add(object.rpath));
  if (!object.runpath.empty()) dynamic.emplace_back(DT_RUNPATH, add(object.runpath));
  if (object.nodeflib) dynamic.emplace_back(DT_FLAGS_1, DF_1_NODEFLIB);
  const std::size_t dynamicAt = header + 2 * programHeader;
  // The 3 stands for the DT_STRTAB, DT_STRSZ and DT_NULL entries added next; a further entry needs
  // a higher number or the table would run into the strings. For a 32-bit object with one needed
  // name and a soname: 52 + 2 * 32 = 116, then 116 + 5 * 8 = 156.
  const std::size_t stringsAt = dynamicAt + (dynamic.size() + 3) * 2 * word;
  // DT_STRTAB holds an address, not a file offset. The two are equal here because the load segment
  // maps the file from offset 0 to address 0.
  dynamic.emplace_back(DT_STRTAB, stringsAt);
  // Must come after the last call of add, or the size would leave out later strings.
  dynamic.emplace_back(DT_STRSZ, strings.size());
  dynamic.emplace_back(DT_NULL, 0);
  // Zero-filled, so header fields that are not set below read as 0.
  std::string bytes(stringsAt + strings.size(), '\0');
  bytes.replace(stringsAt, strings.size(), strings);
  bytes[0] = 0x7f;
  bytes[1] = 'E';
  bytes[2] = 'L';
  bytes[3] = 'F';
  bytes[EI_CLASS] = wide ? ELFCLASS64 : ELFCLASS32;
  bytes[EI_DATA] = ELFDATA2LSB;
  bytes[EI_VERSION] = EV_CURRENT;
  // The fields up to offset 20 lie at the same place in both classes. After them come
  // address-sized fields, so the later offsets depend on wide.
  put(bytes, 16, ET_DYN, 2);
  put(bytes, 18, object.machine, 2);
  put(bytes, 20, EV_CURRENT, 4);
  put(bytes, wide ? 32 : 28, header, word);      // e_phoff
  put(bytes, wide ? 52 : 40, header, 2);         // e_ehsize
  put(bytes, wide ? 54 : 42, programHeader, 2);  // e_phentsize
  put(bytes, wide ? 56 : 44, 2, 2);              // e_phnum
  // Writes one program header. In the 64-bit layout the flags come right after the type, which
  // moves the offset field from 4 to 8. The address is set equal to the offset, as DT_STRTAB
  // needs.
  const auto segment = [&](std::size_t at, unsigned type, std::uint64_t offset,
                           std::uint64_t size) {
    put(bytes, at, type, 4);
    put(bytes, at + (wide ? 8 : 4), offset, word);   // p_offset
    put(bytes, at + (wide ? 16 : 8), offset, word);  // p_vaddr
    put(bytes, at + (wide ? 32 : 16), size, word);   // p_filesz
    put(bytes, at + (wide ? 40 : 20), size, word);   // p_memsz
  };
  segment(header, PT_LOAD, 0, bytes.size());
  segment(header + programHeader, PT_DYNAMIC, dynamicAt, dynamic.size() * 2 * word);
  for (std::size_t index = 0; index < dynamic.size(); ++index) {
    // Each entry is a tag and a value of one word each: in a 32-bit object entry 1 has its tag at
    // 116 + 8 = 124 and its value at 128.
    put(bytes, dynamicAt + index * 2 * word, dynamic[index].first, word);
    put(bytes, dynamicAt + index * 2 * word + word, dynamic[index].second, word);
  }
  return bytes;
}

// Absolute and normalized by main, so expected paths built from it can be compared as text with
// what resolved returns.
std::string scratch;

std::string write(const std::string& relative, const Object& object) {
  const std::string path = scratch + "/" + relative;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a resolver reads it. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << elfBytes(object);
  return path;
}

const std::string orvandel = "libOrvandel.so.0";

LoadRules rulesInScratch() {
  LoadRules rules;
  rules.root = scratch;
  return rules;
}

// The path the name resolved to, or "" if it was not found.
std::string resolved(const LoadTree& tree, const std::string& name) {
  const LoadedObject* object = tree.find(name);
  // A search through $ORIGIN/../lib can leave "bin/../lib" in the path; normalizing lets it match
  // the plain path a row expects.
  return object == nullptr ? "" : std::filesystem::path(object->path).lexically_normal().string();
}

void expectPath(const LoadTree& tree, const std::string& name, const std::string& expected,
                const std::string& what) {
  const std::string path = resolved(tree, name);
  // An empty expectation stays empty, meaning the name must not be found; joined to scratch it
  // would become a directory path.
  const std::string want = expected.empty() ? "" : scratch + "/" + expected;
  expect(path == want, what + ": " + name + " is " + (path.empty() ? "not found" : path) +
                           ", expected " + (want.empty() ? "none" : want));
}

void checkSearchOrder() {
  // The copy in the default directory. A row that expects it shows that the search path under test
  // was not used.
  const std::string system = "usr/lib/i386-linux-gnu/" + orvandel;
  write(system, {{}, orvandel});
  write("vendor/lib/" + orvandel, {{}, orvandel});
  // Has no search path of its own, so where its need is met depends on what it takes over from the
  // program.
  write("vendor/lib/libhelper.so.1", {{orvandel}, "libhelper.so.1"});
  // The directory /nowhere is not created: what counts in the row using this helper is that a
  // DT_RUNPATH is present.
  write("vendor/lib/libhelper-runpath.so.1",
        {{orvandel}, "libhelper-runpath.so.1", "", "/nowhere"});
  write("other/lib/" + orvandel, {{}, orvandel});
  write("other/lib/libhelper-other.so.1", {{orvandel}, "libhelper-other.so.1", "", "$ORIGIN"});
  // Two copies the i386 program must pass over: this one is of the wrong class, and the next has
  // the right class but the wrong machine.
  write("vendor64/lib/" + orvandel, {{}, orvandel, "", "", false, 64, EM_X86_64});
  write("vendor386/lib/" + orvandel, {{}, orvandel, "", "", false, 32, EM_X86_64});
  const struct {
    const char* name;
    Object program;
    // These pointers refer to orvandel and system, which both outlive the table.
    const char* needed;
    const char* expected;  // "" where none is found
  } rows[] = {
      {"DT_RPATH $ORIGIN/../lib: the bundled copy",
       {{orvandel}, "", "$ORIGIN/../lib"},
       orvandel.c_str(),
       "vendor/lib/libOrvandel.so.0"},
      {"${ORIGIN} braced",
       {{orvandel}, "", "${ORIGIN}/../lib"},
       orvandel.c_str(),
       "vendor/lib/libOrvandel.so.0"},
      {"no search path of its own: the system's copy",
       {{orvandel}},
       orvandel.c_str(),
       system.c_str()},
      {"DT_RUNPATH serves its own DT_NEEDED",
       {{orvandel}, "", "", "$ORIGIN/../lib"},
       orvandel.c_str(),
       "vendor/lib/libOrvandel.so.0"},
      {"DT_RPATH beside DT_RUNPATH is ignored",
       {{orvandel}, "", "/other/lib", "/nowhere"},
       orvandel.c_str(),
       system.c_str()},
      {"the program's DT_RPATH serves its library's DT_NEEDED",
       {{"libhelper.so.1"}, "", "$ORIGIN/../lib"},
       orvandel.c_str(),
       "vendor/lib/libOrvandel.so.0"},
      {"the program's DT_RUNPATH does not",
       {{"libhelper.so.1"}, "", "", "$ORIGIN/../lib"},
       orvandel.c_str(),
       system.c_str()},
      {"a library's DT_RUNPATH keeps the program's DT_RPATH from its DT_NEEDED",
       {{"libhelper-runpath.so.1"}, "", "$ORIGIN/../lib"},
       orvandel.c_str(),
       system.c_str()},
      {"a library's $ORIGIN is its own directory",
       {{"libhelper-other.so.1"}, "", "", "/other/lib"},
       orvandel.c_str(),
       "other/lib/libOrvandel.so.0"},
      {"an absolute directory is under the root",
       {{orvandel}, "", "/other/lib"},
       orvandel.c_str(),
       "other/lib/libOrvandel.so.0"},
      {"another class is skipped",
       {{orvandel}, "", "/vendor64/lib"},
       orvandel.c_str(),
       system.c_str()},
      {"another machine is skipped",
       {{orvandel}, "", "/vendor386/lib:/other/lib"},
       orvandel.c_str(),
       "other/lib/libOrvandel.so.0"},
      {"-z nodeflib: no default directory", {{orvandel}, "", "", "", true}, orvandel.c_str(), ""},
      {"an unknown $ token drops the directory",
       {{orvandel}, "", "$NOWHERE/lib:/other/lib"},
       orvandel.c_str(),
       "other/lib/libOrvandel.so.0"},
      {"the first found breadth-first is the one, then reused",
       {{"libhelper-other.so.1", orvandel}, "", "", "/vendor/lib:/other/lib"},
       orvandel.c_str(),
       "vendor/lib/libOrvandel.so.0"},
  };
  for (const auto& row : rows) {
    // Each row overwrites the same program, so $ORIGIN/../lib means vendor/lib throughout.
    const std::string program = write("vendor/bin/app", row.program);
    const LoadTree tree = resolveLoadTree(program, rulesInScratch());
    expectPath(tree, row.needed, row.expected, row.name);
    std::size_t copies = 0;
    // In the last row both the program and libhelper-other.so.1 need the library. The program's
    // need is met first, from vendor/lib, and the helper must reuse that copy although its own
    // $ORIGIN leads to other/lib. No copy at all is allowed too, for the row without default
    // directories.
    for (const auto& object : tree.objects) copies += object.neededAs == orvandel ? 1 : 0;
    expect(copies <= 1, std::string(row.name) + ": " + std::to_string(copies) + " copies loaded");
  }
}

void checkTokensAndCache() {
  // The program's search path has one token with braces and one without; for i386 they must expand
  // to lib/i386-linux-gnu and i686.
  write("opt/lib/i386-linux-gnu/i686/libtoken.so.1", {{}, "libtoken.so.1"});
  const std::string program =
      write("bin/tokens", {{"libtoken.so.1", "libcached.so.2"}, "", "/opt/$LIB/${PLATFORM}"});
  // A cache of one entry of each class, as ldconfig writes it.
  write("custom/libcached.so.2", {{}, "libcached.so.2"});
  // The magic text is 20 characters long, so the entry count written below follows it directly.
  std::string cache = "glibc-ld.so.cache1.1";
  // A header of 48 bytes and two entries of 24, at 48 and 72, so the strings begin at 96.
  cache.resize(48 + 2 * 24, '\0');
  const std::size_t strings = cache.size();
  // The name takes 15 bytes with its terminator and the first path 23, so they start at 96, 111
  // and 134, counted from the start of the cache.
  cache += std::string("libcached.so.2") + '\0' + "/custom/libcached.so.2" + '\0' +
           "/custom64/libcached.so.2" + '\0';
  put(cache, 20, 2, 4);
  put(cache, 48, 0x0303, 4);  // x86-64 first: not for an i386 program
  put(cache, 52, strings, 4);
  put(cache, 56, strings + 15 + 23, 4);
  put(cache, 72, 0x0003, 4);
  // Both entries share one name. A reader that took the first match without looking at the flags
  // would return the custom64 path, which does not exist in the tree.
  put(cache, 76, strings, 4);
  put(cache, 80, strings + 15, 4);
  std::filesystem::create_directories(scratch + "/etc");
  std::ofstream(scratch + "/etc/ld.so.cache", std::ios::binary) << cache;
  LoadTree tree = resolveLoadTree(program, rulesInScratch());
  expectPath(tree, "libtoken.so.1", "opt/lib/i386-linux-gnu/i686/libtoken.so.1",
             "$LIB and $PLATFORM of i386");
  expectPath(tree, "libcached.so.2", "custom/libcached.so.2", "ld.so.cache");
  LoadRules noCache = rulesInScratch();
  // The directory custom is on no search path, so without the cache the name must go missing; this
  // shows that the result above came from the cache.
  noCache.readCache = false;
  tree = resolveLoadTree(program, noCache);
  expectPath(tree, "libcached.so.2", "", "without the cache");
  expect(tree.missing.size() == 1 && tree.missing[0].name == "libcached.so.2",
         "without the cache: libcached.so.2 missing");
  // This system's cache, where it has the i386 C library.
  DynamicInfo i386;
  i386.bits = 32;
  i386.machine = EM_386;
  const auto libc = cachedPath("/etc/ld.so.cache", "libc.so.6", i386);
  // Depends on the machine running the test: without an i386 C library in its cache there is
  // nothing to compare and the check is passed over.
  if (libc) {
    expect(libc->find("i386") != std::string::npos || libc->find("lib32") != std::string::npos,
           "this system's cache gives " + *libc + " for an i386 libc.so.6");
  }
}

void checkBoundsAndReuse() {
  // A ring of libraries that need each other, and a deep chain.
  write("usr/lib/libring-a.so", {{"libring-b.so"}, "libring-a.so"});
  write("usr/lib/libring-b.so", {{"libring-a.so"}, "libring-b.so"});
  // Levels 0 to 9 each need the next one. Level 10 is not written, so without a depth limit the
  // walk would end at a missing name instead.
  for (int level = 0; level < 10; ++level) {
    write("usr/lib/libchain" + std::to_string(level) + ".so",
          {{"libchain" + std::to_string(level + 1) + ".so"}});
  }
  const std::string program = write("bin/ring", {{"libring-a.so", "libchain0.so"}});
  LoadRules rules = rulesInScratch();
  rules.maximumDepth = 4;
  const LoadTree tree = resolveLoadTree(program, rules);
  // The program, the two ring libraries and five chain links make 8, so the limit leaves room for
  // the expected tree but not for the whole chain of ten. The tree must also say that it was cut.
  expect(tree.find("libring-b.so") != nullptr && tree.objects.size() <= 8 && tree.bounded,
         "a ring is loaded once and the chain is cut at 4 levels: " +
             std::to_string(tree.objects.size()) + " objects");
  for (const auto& object : tree.objects) {
    expect(object.depth <= 4, object.path + " at depth " + std::to_string(object.depth));
  }
  // Names found nowhere, more than are looked up.
  std::vector<std::string> missing;
  for (int name = 0; name < 100; ++name) missing.push_back("libmissing" + std::to_string(name));
  LoadRules few = rulesInScratch();
  few.maximumLookups = 10;
  const LoadTree cut = resolveLoadTree(write("bin/missing", {missing}), few);
  // The missing list holds the names that were looked up, so 90 of the 100 do not appear in it;
  // the bounded flag is what tells of them.
  expect(cut.bounded && cut.missing.size() == 10,
         "100 missing names, 10 looked up: " + std::to_string(cut.missing.size()));
}

void checkHostileFiles() {
  std::string bytes = elfBytes({{orvandel}});
  // The first row keeps 60 bytes: the 52-byte ELF header is whole, but the first program header,
  // from 52 to 84, is cut off.
  const struct {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"truncated program headers", bytes.substr(0, 60)},
      {"a name beyond DT_STRTAB",
       [&] {
         std::string damaged = bytes;
         // The dynamic segment starts at 52 + 2 * 32 = 116 and its first entry is the needed name,
         // so its value is at 120.
         put(damaged, 52 + 2 * 32 + 4, 0x7fffffff, 4);  // DT_NEEDED's offset
         return damaged;
       }()},
  };
  for (const auto& row : rows) {
    bool refused = false;
    try {
      (void)readDynamicInfo(MemoryBytes(row.bytes));
    } catch (const ElfError&) {
      refused = true;
    }
    expect(refused, std::string(row.name) + ": not refused");
  }
  // The undamaged bytes must still be read, which shows that the refusals above come from the
  // damage and not from the way the fixture is built.
  const DynamicInfo info = readDynamicInfo(MemoryBytes(bytes));
  expect(info.needed == std::vector<std::string>{orvandel}, "the fixture's DT_NEEDED read back");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: compat_load_tree_test SCRATCH-DIRECTORY\n";
    return 2;
  }
  scratch = std::filesystem::absolute(argv[1]).lexically_normal().string();
  // Deletes whatever the given directory holds, so that files of an earlier run cannot be found by
  // a search. The argument must name a directory that may be lost.
  std::filesystem::remove_all(scratch);
  checkSearchOrder();
  checkTokensAndCache();
  checkBoundsAndReuse();
  checkHostileFiles();
  std::cout << (failures() == 0 ? "every load tree as expected\n" : "");
  return failures() == 0 ? 0 : 1;
}
