// The search of one file for the places that refer to the library's names,
// through the file's libelf handle. Its parts: the sections and their
// relocations, and an object file's calls (call_sites.cpp); a linked file's
// PLT entries and the references to them (call_sites_plt.cpp).

#ifndef ORVANDEL_TOOLS_CALL_SITES_SEARCH_H
#define ORVANDEL_TOOLS_CALL_SITES_SEARCH_H

#include <gelf.h>
#include <libelf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "call_sites.h"
#include "elf_symbols.h"

class CallSiteSearch {
 public:
  // `elf` is `file`'s handle; neither is ended here.
  CallSiteSearch(const OpenFile& file, Elf* elf, const std::set<std::string>& names);

  CallSites find();

 private:
  struct Section {
    std::size_t index = 0;
    GElf_Shdr header{};
    std::string name;
  };
  using RelocationVisitor = std::function<void(const GElf_Rela&, const std::string&)>;
  using SymbolVisitor = std::function<void(const GElf_Sym&)>;

  static std::vector<Section> sectionsOf(Elf* elf);
  // The first problem found is the one kept: the calls are then not located.
  void fail(const std::string& problem);
  void addSite(std::uint64_t address, const std::string& name);
  [[nodiscard]] const Section* sectionAt(std::size_t index) const;
  // Each relocation of the section against one of the names.
  void forEachRelocation(const Section& relocations, const RelocationVisitor& visit);

  // Each symbol of a symbol table, its null entry apart.
  void forEachSymbol(const Section& symbols, const SymbolVisitor& visit) const;

  void findRelocations();
  void countSourceFiles(const Section& symbols);

  void findPltReferences();
  void checkCanonicalEntries(const Section& symbols);
  void findPltEntries(const std::map<std::uint64_t, std::string>& slots);
  [[nodiscard]] std::uint64_t jumpSlotOf(const unsigned char* entry, std::size_t size,
                                         std::uint64_t address, std::uint64_t got) const;
  void scanForReferences();
  void scanSection(const Section& section, std::uint64_t got);
  [[nodiscard]] std::uint64_t gotAddress() const;

  const OpenFile& file_;
  Elf* elf_;
  const std::set<std::string>& names_;
  std::vector<Section> sections_;
  bool wide_ = false;
  std::map<std::uint64_t, std::string> entries_;  // PLT entry address -> name
  CallSites result_;
};

#endif  // ORVANDEL_TOOLS_CALL_SITES_SEARCH_H
