// Reading an ELF file: its kind from the header, its dynamic symbols and
// DT_NEEDED from the dynamic segment, the rest from its sections. The
// parts are read through libelf by elf_file, elf_dynamic, elf_sections,
// elf_notes and elf_data_texts; this puts them together.

#include "elf_symbols.h"

#include <algorithm>
#include <utility>

#include "elf_data_texts.h"
#include "elf_dynamic.h"
#include "elf_sections.h"

namespace {

// e_machine 6, which elf.h no longer names: the kernel still takes it for i386.
constexpr unsigned machine486 = 6;

std::string machineName(unsigned machine) {
  static const std::pair<unsigned, const char*> names[] = {
      {EM_386, "i386"},    {EM_X86_64, "x86-64"},    {EM_ARM, "ARM"},      {EM_AARCH64, "AArch64"},
      {EM_PPC, "PowerPC"}, {EM_PPC64, "PowerPC64"},  {EM_S390, "S/390"},   {EM_MIPS, "MIPS"},
      {EM_SPARC, "SPARC"}, {EM_SPARCV9, "SPARC V9"}, {EM_RISCV, "RISC-V"}, {EM_IA_64, "IA-64"}};
  for (const auto& [number, name] : names) {
    if (number == machine) return name;
  }
  return "machine " + std::to_string(machine);
}

ElfKind kindOf(const ElfFile& file) {
  ElfKind kind;
  kind.bits = file.bits();
  kind.bigEndian = file.bigEndian();
  kind.machine = file.header().e_machine;
  kind.type = file.header().e_type;
  if (kind.type != ET_EXEC && kind.type != ET_DYN && kind.type != ET_REL) {
    throw ElfError((kind.type == ET_CORE ? std::string("a core dump")
                                         : "an ELF file of type " + std::to_string(kind.type)) +
                   ", not an executable, shared object or object file");
  }
  kind.hasInterpreter = file.lastSegment(PT_INTERP) != nullptr;
  kind.debugFile = kind.type != ET_REL && isDebugFile(file);
  // The kernel runs an i386 program marked EM_486; ld.so loads no shared
  // object so marked.
  if (kind.machine == machine486 && kind.bits == 32 && !kind.bigEndian &&
      (kind.type == ET_EXEC || (kind.type == ET_DYN && kind.hasInterpreter))) {
    kind.machine = EM_386;
  }
  return kind;
}

// The dynamic segment and its string table, each read once, when first
// asked for: a relocatable object or a debug file has no bytes for them.
class Dynamic {
 public:
  explicit Dynamic(const ElfFile& file) : file_(file) {}

  [[nodiscard]] const DynamicTags* tags() const {
    if (!tags_) tags_.emplace(readDynamicTags(file_));
    return tags_->has_value() ? &**tags_ : nullptr;
  }
  [[nodiscard]] std::string_view strings() const {
    if (!strings_) strings_ = readDynamicStrings(file_, *tags());
    return *strings_;
  }

 private:
  const ElfFile& file_;
  mutable std::optional<std::optional<DynamicTags>> tags_;
  mutable std::optional<std::string_view> strings_;
};

std::vector<std::string> readNeeded(const Dynamic& dynamic) {
  const DynamicTags* tags = dynamic.tags();
  if (tags == nullptr || tags->needed.empty()) return {};
  std::vector<std::string> needed;
  for (const auto offset : tags->needed) {
    needed.emplace_back(nameAt(dynamic.strings(), offset, "a DT_NEEDED name"));
  }
  return needed;
}

void readSymbols(const ElfFile& file, const ElfKind& kind, const Dynamic& dynamic,
                 const SymbolVisitor& visit) {
  const auto& sections = file.sections();
  const auto find = [&](std::uint32_t type) {
    return std::find_if(sections.begin(), sections.end(),
                        [&](const GElf_Shdr& section) { return section.sh_type == type; });
  };
  // A relocatable object has no dynamic symbols yet: its full table holds
  // the names it will ask the linker for. A debug file keeps only that one.
  // The loader reads the dynamic symbols through the dynamic segment; the
  // section header is read only without one, as nothing binds by it.
  const bool loadable = kind.type != ET_REL && !kind.debugFile;
  if (loadable) {
    const auto symbols = find(SHT_DYNSYM);
    if (file.lastSegment(PT_DYNAMIC) != nullptr) {
      if (const DynamicTags* tags = dynamic.tags(); tags != nullptr) {
        if (!tags->symbolTable) throw corrupt("the dynamic segment lacks DT_SYMTAB");
        visitDynamicSymbols(file, *tags, dynamic.strings(),
                            symbols == sections.end() ? nullptr : &*symbols, visit);
      }
    } else if (symbols != sections.end()) {
      visitSectionSymbols(file, symbols - sections.begin(), SymbolTable::dynamic, visit);
    }
  }
  const auto full = find(SHT_SYMTAB);
  if (full == sections.end()) return;
  // Beside the dynamic symbols, the full table is more evidence, not the
  // names the file binds by: one whose names would not be read is left
  // out rather than the file refused.
  const std::uint64_t link = full->sh_link;
  if (loadable && ((link < sections.size() && sections[link].sh_size > maximumTableSize) ||
                   full->sh_size > maximumTableSize)) {
    return;
  }
  visitSectionSymbols(file, full - sections.begin(), SymbolTable::full, visit);
}

}  // namespace

std::string describeTarget(const ElfKind& kind) {
  return machineName(kind.machine) + " (" + std::to_string(kind.bits) + "-bit" +
         (kind.bigEndian ? ", big-endian)" : ")");
}

std::string describe(const ElfKind& kind) {
  const std::string text = describeTarget(kind) + " ";
  if (kind.debugFile) return text + "separate debug file";
  if (kind.type == ET_EXEC) return text + "executable";
  if (kind.type == ET_REL) return text + "object file";
  return text + (kind.hasInterpreter ? "executable (position-independent)" : "shared object");
}

ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit) {
  return readElf(file, visit, {});
}

ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit,
                    const std::vector<std::string_view>& words) {
  static_assert(sizeof(off_t) == 8, "large-file offsets: build with _FILE_OFFSET_BITS=64");
  const ElfFile elf(file, ElfFile::Sections::read);
  ElfContents result;
  result.kind = kindOf(elf);
  const ElfKind& kind = result.kind;
  result.sectionCount = elf.sections().size();
  const std::string_view names = sectionNames(elf);
  const Dynamic dynamic(elf);
  if (visit) readSymbols(elf, kind, dynamic, visit);
  const bool loadable = kind.type != ET_REL && !kind.debugFile;
  if (loadable) result.needed = readNeeded(dynamic);
  result.buildId = readBuildId(elf);
  readNamedSections(elf, names, result);
  if (!words.empty() && !kind.debugFile) {
    const DynamicTags* tags = nullptr;
    try {
      if (elf.sections().empty()) tags = dynamic.tags();
    } catch (const ElfError&) {
      // Without a string table to leave out, every loaded byte is searched.
    }
    searchLoadedData(elf, words, tags, result);
  }
  return result;
}

ElfSymbols readDynamicSymbols(std::string_view file) {
  const MemoryBytes bytes(file);
  std::vector<DynamicSymbol> tables[2];
  ElfSymbols result;
  ElfContents contents = readElf(bytes, [&](const ElfSymbol& symbol) {
    tables[symbol.table == SymbolTable::full ? 1 : 0].push_back(
        {std::string(symbol.name), symbol.defined});
  });
  result.kind = contents.kind;
  result.needed = std::move(contents.needed);
  result.symbols = std::move(tables[result.kind.type == ET_REL ? 1 : 0]);
  return result;
}
