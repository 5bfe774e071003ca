// Finding the code that refers to the library's names, through libelf: the
// sections and their relocations, and an object file's calls.

#include "call_sites.h"

#include <elf.h>
#include <gelf.h>
#include <libelf.h>

#include "call_sites_search.h"

CallSiteSearch::CallSiteSearch(const OpenFile& file, Elf* elf, const std::set<std::string>& names)
    : file_(file), elf_(elf), names_(names), sections_(sectionsOf(elf)) {}

CallSites CallSiteSearch::find() {
  GElf_Ehdr header{};
  if (gelf_getehdr(elf_, &header) == nullptr) {
    fail(elf_errmsg(-1));
    return result_;
  }
  if (header.e_machine != EM_386 && header.e_machine != EM_X86_64) {
    fail("its calls are located only in i386 and x86-64 code");
    return result_;
  }
  wide_ = header.e_machine == EM_X86_64;
  if (sections_.empty()) {
    fail("it has no section headers to find its code by");
    return result_;
  }
  result_.objectFile = header.e_type == ET_REL;
  if (result_.objectFile) {
    findRelocations();
  } else {
    findPltReferences();
  }
  if (result_.problem.empty()) result_.located = true;
  return result_;
}

std::vector<CallSiteSearch::Section> CallSiteSearch::sectionsOf(Elf* elf) {
  std::vector<Section> sections;
  std::size_t names = 0;
  if (elf_getshdrstrndx(elf, &names) != 0) return sections;
  for (Elf_Scn* scn = elf_nextscn(elf, nullptr); scn != nullptr; scn = elf_nextscn(elf, scn)) {
    Section section;
    section.index = elf_ndxscn(scn);
    if (gelf_getshdr(scn, &section.header) == nullptr) continue;
    const char* name = elf_strptr(elf, names, section.header.sh_name);
    section.name = name != nullptr ? name : "";
    sections.push_back(section);
  }
  return sections;
}

void CallSiteSearch::fail(const std::string& problem) {
  if (result_.problem.empty()) result_.problem = problem;
}

void CallSiteSearch::addSite(std::uint64_t address, const std::string& name) {
  if (result_.sites.size() >= maximumCallSites) {
    fail("more than " + std::to_string(maximumCallSites) + " references to the library's names");
    return;
  }
  result_.sites.push_back({address, name});
}

const CallSiteSearch::Section* CallSiteSearch::sectionAt(std::size_t index) const {
  for (const auto& section : sections_) {
    if (section.index == index) return &section;
  }
  return nullptr;
}

void CallSiteSearch::forEachRelocation(const Section& relocations, const RelocationVisitor& visit) {
  const Section* symbols = sectionAt(relocations.header.sh_link);
  if (symbols == nullptr) return;
  Elf_Data* symbolData = elf_getdata(elf_getscn(elf_, symbols->index), nullptr);
  Elf_Data* data = elf_getdata(elf_getscn(elf_, relocations.index), nullptr);
  if (symbolData == nullptr || data == nullptr || relocations.header.sh_entsize == 0) {
    fail("its relocations in " + relocations.name + " cannot be read");
    return;
  }
  const std::size_t count = relocations.header.sh_size / relocations.header.sh_entsize;
  for (std::size_t index = 0; index < count; ++index) {
    GElf_Rela rela{};
    if (relocations.header.sh_type == SHT_RELA) {
      if (gelf_getrela(data, static_cast<int>(index), &rela) == nullptr) break;
    } else {
      GElf_Rel rel{};
      if (gelf_getrel(data, static_cast<int>(index), &rel) == nullptr) break;
      rela.r_offset = rel.r_offset;
      rela.r_info = rel.r_info;
    }
    const auto symbolIndex = GELF_R_SYM(rela.r_info);
    if (symbolIndex == 0) continue;
    GElf_Sym symbol{};
    if (gelf_getsym(symbolData, static_cast<int>(symbolIndex), &symbol) == nullptr) continue;
    const char* name = elf_strptr(elf_, symbols->header.sh_link, symbol.st_name);
    if (name == nullptr || names_.count(name) == 0) continue;
    visit(rela, std::string(name));
  }
}

// An object file's calls are its relocations in code.
void CallSiteSearch::findRelocations() {
  for (const auto& section : sections_) {
    if (section.header.sh_type == SHT_SYMTAB) countSourceFiles(section);
    if (section.header.sh_type != SHT_REL && section.header.sh_type != SHT_RELA) continue;
    const Section* target = sectionAt(section.header.sh_info);
    if (target == nullptr || (target->header.sh_flags & SHF_ALLOC) == 0) continue;
    forEachRelocation(section, [&](const GElf_Rela& rela, const std::string& name) {
      if ((target->header.sh_flags & SHF_EXECINSTR) != 0) {
        addSite(rela.r_offset, name);
      } else {
        fail("its data in " + target->name + " holds the address of " + name);
      }
    });
  }
}

void CallSiteSearch::forEachSymbol(const Section& symbols, const SymbolVisitor& visit) const {
  Elf_Data* data = elf_getdata(elf_getscn(elf_, symbols.index), nullptr);
  if (data == nullptr || symbols.header.sh_entsize == 0) return;
  const std::size_t count = symbols.header.sh_size / symbols.header.sh_entsize;
  // Symbol 0 is the table's null entry.
  for (std::size_t index = 1; index < count; ++index) {
    GElf_Sym symbol{};
    if (gelf_getsym(data, static_cast<int>(index), &symbol) == nullptr) break;
    visit(symbol);
  }
}

void CallSiteSearch::countSourceFiles(const Section& symbols) {
  forEachSymbol(symbols, [&](const GElf_Sym& symbol) {
    if (GELF_ST_TYPE(symbol.st_info) == STT_FILE) ++result_.sourceFiles;
  });
}

CallSites findCallSites(const OpenFile& file, const std::set<std::string>& names) {
  Elf* elf = file.elf();
  if (elf == nullptr) {
    CallSites sites;
    sites.problem = elf_errmsg(-1);
    return sites;
  }
  return CallSiteSearch(file, elf, names).find();
}
