// A linked file's calls to the library: its PLT entries for the names, and
// every place in its code whose bytes reach one of them.

#include <elf.h>
#include <gelf.h>
#include <libelf.h>

#include <algorithm>

#include "call_sites_search.h"

namespace {

// The section's bytes in blocks, each with the `overlap` bytes that follow
// it, so that a value that straddles two blocks is seen whole. False if
// the file does not hold them all.
template <typename Visit>
bool readBlocks(const OpenFile& file, const GElf_Shdr& header, std::size_t overlap, Visit visit) {
  if (header.sh_offset > file.size() || header.sh_size > file.size() - header.sh_offset) {
    return false;
  }
  constexpr std::size_t block = std::size_t{1} << 20;
  std::vector<unsigned char> bytes(block + overlap);
  for (std::uint64_t done = 0; done < header.sh_size; done += block) {
    const auto wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(block + overlap, header.sh_size - done));
    try {
      file.read(header.sh_offset + done, reinterpret_cast<char*>(bytes.data()), wanted);
    } catch (const ElfError&) {
      return false;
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

}  // namespace

// A linked file calls a shared library's function through its PLT entry,
// which jumps through the GOT slot of the function's JUMP_SLOT
// relocation. Any other relocation against the name means its address is
// taken or loaded from the GOT, which this does not follow.
void CallSiteSearch::findPltReferences() {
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
void CallSiteSearch::checkCanonicalEntries(const Section& symbols) {
  forEachSymbol(symbols, [&](const GElf_Sym& symbol) {
    if (symbol.st_shndx != SHN_UNDEF || symbol.st_value == 0) return;
    const char* name = elf_strptr(elf_, symbols.header.sh_link, symbol.st_name);
    if (name != nullptr && names_.count(name) != 0) {
      fail("it takes the address of " + std::string(name));
    }
  });
}

void CallSiteSearch::findPltEntries(const std::map<std::uint64_t, std::string>& slots) {
  const std::uint64_t got = gotAddress();
  std::set<std::string> reached;
  for (const auto& section : sections_) {
    if (!isPlt(section.name) || section.header.sh_type != SHT_PROGBITS) continue;
    const std::size_t entrySize = section.name == ".plt.got" ? 8 : 16;
    const bool read = readBlocks(
        file_, section.header, 0,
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
std::uint64_t CallSiteSearch::jumpSlotOf(const unsigned char* entry, std::size_t size,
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
void CallSiteSearch::scanForReferences() {
  std::uint64_t codeBytes = 0;
  for (const auto& section : sections_) {
    const auto type = section.header.sh_type;
    if ((section.header.sh_flags & SHF_ALLOC) == 0 || isNotCode(section.name) ||
        (type != SHT_PROGBITS && type != SHT_INIT_ARRAY && type != SHT_FINI_ARRAY &&
         type != SHT_PREINIT_ARRAY)) {
      continue;
    }
    // Compared before it is added: a size the file claims could wrap the sum.
    if (section.header.sh_size > maximumCodeBytes - codeBytes) {
      fail("more than " + std::to_string(maximumCodeBytes >> 20) + " MiB of code and data");
      return;
    }
    codeBytes += section.header.sh_size;
    scanSection(section, gotAddress());
  }
}

void CallSiteSearch::scanSection(const Section& section, std::uint64_t got) {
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
  const auto scan = [&](std::uint64_t address, const unsigned char* bytes, std::size_t length,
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
  };
  if (!readBlocks(file_, section.header, 7, scan)) fail("its " + section.name + " cannot be read");
}

// Where %ebx points in i386 position-independent code.
std::uint64_t CallSiteSearch::gotAddress() const {
  std::uint64_t got = 0;
  for (const auto& section : sections_) {
    if (section.name == ".got.plt" || (got == 0 && section.name == ".got")) {
      got = section.header.sh_addr;
    }
  }
  return got;
}
