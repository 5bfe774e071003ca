// Finding the code that refers to the library's names, through libelf.

#include "call_sites.h"

#include <elf.h>
#include <gelf.h>
#include <libelf.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>

namespace {

struct ElfEnd {
  void operator()(Elf* elf) const { elf_end(elf); }
};

struct Section {
  std::size_t index = 0;
  GElf_Shdr header{};
  std::string name;
};

std::vector<Section> sectionsOf(Elf* elf) {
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

// The section's bytes in blocks, each with the `overlap` bytes that follow
// it, so that a value that straddles two blocks is seen whole.
template <typename Visit>
bool readBlocks(int descriptor, const GElf_Shdr& header, std::size_t overlap, Visit visit) {
  constexpr std::size_t block = std::size_t{1} << 20;
  std::vector<unsigned char> bytes(block + overlap);
  for (std::uint64_t done = 0; done < header.sh_size; done += block) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block + overlap, header.sh_size - done));
    std::size_t got = 0;
    while (got < wanted) {
      const ssize_t count = ::pread(descriptor, bytes.data() + got, wanted - got,
                                    static_cast<off_t>(header.sh_offset + done + got));
      if (count < 0 && errno == EINTR) continue;
      if (count <= 0) return false;
      got += static_cast<std::size_t>(count);
    }
    visit(header.sh_addr + done, bytes.data(), std::min(wanted, block), wanted);
  }
  return true;
}

std::uint64_t little(const unsigned char* bytes, std::size_t width) {
  std::uint64_t value = 0;
  for (std::size_t index = width; index-- > 0;) value = (value << 8) | bytes[index];
  return value;
}

std::int64_t signed32(const unsigned char* bytes) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(little(bytes, 4)));
}

bool isPlt(const std::string& name) {
  return name == ".plt" || name == ".plt.sec" || name == ".plt.got";
}

// Tables the loader and unwinder read, which point at the PLT without
// being code that calls through it.
bool isNotCode(const std::string& name) {
  return isPlt(name) || name == ".got" || name == ".got.plt" || name == ".eh_frame" ||
         name == ".eh_frame_hdr";
}

class Finder {
 public:
  Finder(int descriptor, Elf* elf, const std::set<std::string>& names)
      : descriptor_(descriptor), elf_(elf), names_(names), sections_(sectionsOf(elf)) {}

  CallSites find() {
    GElf_Ehdr header{};
    if (gelf_getehdr(elf_, &header) == nullptr) return fail(elf_errmsg(-1));
    if (header.e_machine != EM_386 && header.e_machine != EM_X86_64) {
      return fail("its calls are located only in i386 and x86-64 code");
    }
    wide_ = header.e_machine == EM_X86_64;
    if (sections_.empty()) return fail("it has no section headers to find its code by");
    result_.objectFile = header.e_type == ET_REL;
    if (result_.objectFile) {
      findRelocations();
    } else {
      findPltReferences();
    }
    if (result_.problem.empty()) result_.located = true;
    return result_;
  }

 private:
  CallSites fail(const std::string& problem) {
    if (result_.problem.empty()) result_.problem = problem;
    return result_;
  }

  void addSite(std::uint64_t address, const std::string& name) {
    if (result_.sites.size() >= maximumCallSites) {
      fail("more than " + std::to_string(maximumCallSites) + " references to the library's names");
      return;
    }
    result_.sites.push_back({address, name});
  }

  [[nodiscard]] const Section* sectionAt(std::size_t index) const {
    for (const auto& section : sections_) {
      if (section.index == index) return &section;
    }
    return nullptr;
  }

  // Each relocation of the section against one of the names.
  template <typename Visit>
  void forEachRelocation(const Section& relocations, Visit visit) {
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
  void findRelocations() {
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

  void countSourceFiles(const Section& symbols) {
    Elf_Data* data = elf_getdata(elf_getscn(elf_, symbols.index), nullptr);
    if (data == nullptr || symbols.header.sh_entsize == 0) return;
    const std::size_t count = symbols.header.sh_size / symbols.header.sh_entsize;
    for (std::size_t index = 0; index < count; ++index) {
      GElf_Sym symbol{};
      if (gelf_getsym(data, static_cast<int>(index), &symbol) == nullptr) break;
      if (GELF_ST_TYPE(symbol.st_info) == STT_FILE) ++result_.sourceFiles;
    }
  }

  // A linked file calls a shared library's function through its PLT entry,
  // which jumps through the GOT slot of the function's JUMP_SLOT
  // relocation. Any other relocation against the name means its address is
  // taken or loaded from the GOT, which this does not follow.
  void findPltReferences() {
    std::map<std::uint64_t, std::string> slots;
    for (const auto& section : sections_) {
      if (section.header.sh_type == SHT_NOBITS && (section.header.sh_flags & SHF_EXECINSTR) != 0 &&
          section.header.sh_size > 0) {
        fail("it holds no code (a separate debug file): check the program it was split from");
        return;
      }
      if (section.header.sh_type == SHT_DYNSYM) checkCanonicalEntries(section);
      if ((section.header.sh_type != SHT_REL && section.header.sh_type != SHT_RELA) ||
          (section.header.sh_flags & SHF_ALLOC) == 0) {
        continue;
      }
      forEachRelocation(section, [&](const GElf_Rela& rela, const std::string& name) {
        if (GELF_R_TYPE(rela.r_info) == R_386_JMP_SLOT) {  // R_X86_64_JUMP_SLOT too
          slots[rela.r_offset] = name;
        } else {
          fail("it refers to " + name + " otherwise than through its PLT entry (relocation type " +
               std::to_string(GELF_R_TYPE(rela.r_info)) + ": its address is taken, or -fno-plt)");
        }
      });
    }
    if (!result_.problem.empty() || slots.empty()) return;
    findPltEntries(slots);
    if (!result_.problem.empty()) return;
    scanForReferences();
  }

  // A program's undefined function whose address it takes gets a nonzero
  // value: its PLT entry stands for it everywhere.
  void checkCanonicalEntries(const Section& symbols) {
    Elf_Data* data = elf_getdata(elf_getscn(elf_, symbols.index), nullptr);
    if (data == nullptr || symbols.header.sh_entsize == 0) return;
    const std::size_t count = symbols.header.sh_size / symbols.header.sh_entsize;
    for (std::size_t index = 1; index < count; ++index) {
      GElf_Sym symbol{};
      if (gelf_getsym(data, static_cast<int>(index), &symbol) == nullptr) break;
      if (symbol.st_shndx != SHN_UNDEF || symbol.st_value == 0) continue;
      const char* name = elf_strptr(elf_, symbols.header.sh_link, symbol.st_name);
      if (name != nullptr && names_.count(name) != 0) {
        fail("it takes the address of " + std::string(name));
      }
    }
  }

  void findPltEntries(const std::map<std::uint64_t, std::string>& slots) {
    const std::uint64_t got = gotAddress();
    std::set<std::string> reached;
    for (const auto& section : sections_) {
      if (!isPlt(section.name) || section.header.sh_type != SHT_PROGBITS) continue;
      const std::size_t entrySize = section.name == ".plt.got" ? 8 : 16;
      const bool read = readBlocks(
          descriptor_, section.header, 0,
          [&](std::uint64_t address, const unsigned char* bytes, std::size_t length, std::size_t) {
            for (std::size_t entry = 0; entry + entrySize <= length; entry += entrySize) {
              const auto slot = jumpSlotOf(bytes + entry, entrySize, address + entry, got);
              const auto found = slots.find(slot);
              if (found == slots.end()) continue;
              entries_[address + entry] = found->second;
              reached.insert(found->second);
            }
          });
      if (!read) fail("its " + section.name + " cannot be read");
    }
    for (const auto& [slot, name] : slots) {
      if (reached.count(name) == 0) fail("no PLT entry found for " + name);
    }
  }

  // The GOT slot the first indirect jump of a PLT entry goes through, or 0.
  [[nodiscard]] std::uint64_t jumpSlotOf(const unsigned char* entry, std::size_t size,
                                         std::uint64_t address, std::uint64_t got) const {
    for (std::size_t at = 0; at + 6 <= size; ++at) {
      if (entry[at] != 0xff) continue;
      if (entry[at + 1] == 0x25) {  // jmp *slot, or jmp *slot(%rip)
        const std::int64_t displacement = signed32(entry + at + 2);
        return wide_ ? address + at + 6 + static_cast<std::uint64_t>(displacement)
                     : little(entry + at + 2, 4);
      }
      if (!wide_ && entry[at + 1] == 0xa3) {  // jmp *offset(%ebx), %ebx the GOT
        return got + static_cast<std::uint64_t>(signed32(entry + at + 2));
      }
    }
    return 0;
  }

  // Every place whose four or eight bytes reach a PLT entry: a call or jump
  // relative to the next instruction, an absolute address, or (i386) an
  // offset from the GOT. In data, such a place is a pointer to the function.
  void scanForReferences() {
    std::uint64_t codeBytes = 0;
    for (const auto& section : sections_) {
      const auto type = section.header.sh_type;
      if ((section.header.sh_flags & SHF_ALLOC) == 0 || isNotCode(section.name) ||
          (type != SHT_PROGBITS && type != SHT_INIT_ARRAY && type != SHT_FINI_ARRAY &&
           type != SHT_PREINIT_ARRAY)) {
        continue;
      }
      codeBytes += section.header.sh_size;
      if (codeBytes > maximumCodeBytes) {
        fail("more than " + std::to_string(maximumCodeBytes >> 20) + " MiB of code and data");
        return;
      }
      scanSection(section, gotAddress());
    }
  }

  void scanSection(const Section& section, std::uint64_t got) {
    const bool code = (section.header.sh_flags & SHF_EXECINSTR) != 0;
    const std::uint64_t lowest = entries_.begin()->first;
    const std::uint64_t highest = entries_.rbegin()->first;
    const auto check = [&](std::uint64_t target, std::uint64_t at) {
      if (target < lowest || target > highest) return;
      const auto entry = entries_.find(target);
      if (entry == entries_.end()) return;
      if (code) {
        addSite(at, entry->second);
      } else {
        fail("its data in " + section.name + " holds the address of " + entry->second);
      }
    };
    const bool read =
        readBlocks(descriptor_, section.header, 7,
                   [&](std::uint64_t address, const unsigned char* bytes, std::size_t length,
                       std::size_t available) {
                     for (std::size_t at = 0; at < length && at + 4 <= available; ++at) {
                       const std::uint64_t place = address + at;
                       const auto relative = static_cast<std::uint64_t>(signed32(bytes + at));
                       if (code) check(place + 4 + relative, place);
                       if (wide_) {
                         if (at + 8 <= available) check(little(bytes + at, 8), place);
                       } else {
                         check(little(bytes + at, 4), place);
                         check((got + relative) & 0xffffffffU, place);
                       }
                     }
                   });
    if (!read) fail("its " + section.name + " cannot be read");
  }

  // Where %ebx points in i386 position-independent code.
  [[nodiscard]] std::uint64_t gotAddress() const {
    std::uint64_t got = 0;
    for (const auto& section : sections_) {
      if (section.name == ".got.plt" || (got == 0 && section.name == ".got")) {
        got = section.header.sh_addr;
      }
    }
    return got;
  }

  int descriptor_;
  Elf* elf_;
  const std::set<std::string>& names_;
  std::vector<Section> sections_;
  bool wide_ = false;
  std::map<std::uint64_t, std::string> entries_;  // PLT entry address -> name
  CallSites result_;
};

}  // namespace

CallSites findCallSites(int descriptor, const std::set<std::string>& names) {
  elf_version(EV_CURRENT);
  const std::unique_ptr<Elf, ElfEnd> elf(elf_begin(descriptor, ELF_C_READ, nullptr));
  if (!elf) {
    CallSites sites;
    sites.problem = elf_errmsg(-1);
    return sites;
  }
  return Finder(descriptor, elf.get(), names).find();
}
