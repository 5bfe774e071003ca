// The dynamic symbols of an ELF file, read from its bytes with every offset,
// size and index checked against them.
//
// A file is read whole into memory and parsed from there: a truncated or
// corrupt file is refused with a message that says what is wrong, never read
// past its end.
//
//   ElfSymbols caller = readDynamicSymbols(readWholeFile("provider-daemon"));
//   caller.kind.machine;       // EM_386
//   caller.symbols[3].name;    // "_ZN10SambaArray4sizeEv", defined == false

#ifndef ORVANDEL_TOOLS_ELF_SYMBOLS_H
#define ORVANDEL_TOOLS_ELF_SYMBOLS_H

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that cannot be read, or is not a whole ELF object. The message names
// what is wrong, not the file: callers add the file's name.
class ElfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What kind of object a file is, from its header and program headers.
struct ElfKind {
  int bits = 0;                 // 32 or 64 (ELFCLASS32, ELFCLASS64)
  bool bigEndian = false;       // ELFDATA2MSB
  unsigned machine = 0;         // e_machine: EM_386, EM_X86_64, ...
  unsigned type = 0;            // e_type: ET_EXEC, ET_DYN or ET_REL
  bool hasInterpreter = false;  // PT_INTERP: a program, even when position-independent

  // Whether code of one kind can be loaded into a process of the other.
  [[nodiscard]] bool sameTarget(const ElfKind& other) const {
    return bits == other.bits && bigEndian == other.bigEndian && machine == other.machine;
  }
};

// The machine a kind of object runs on: "i386 (32-bit)", "x86-64 (64-bit)".
std::string describeTarget(const ElfKind& kind);

// The machine and the kind of object: "i386 (32-bit) shared object",
// "x86-64 (64-bit) executable (position-independent)".
std::string describe(const ElfKind& kind);

struct DynamicSymbol {
  std::string name;
  bool defined = false;  // false: the file expects another object to provide it
};

struct ElfSymbols {
  ElfKind kind;
  // The global and weak symbols in table order: the dynamic symbol table (of
  // a relocatable object, which has none, the static one).
  std::vector<DynamicSymbol> symbols;
};

// Reads the symbols from the section headers' dynamic symbol table or, if
// the file has no section headers (or no such section), through its dynamic
// segment and hash table. A file without either has no dynamic symbols.
// Throws ElfError if the bytes are not a whole ELF executable, shared object
// or relocatable object.
ElfSymbols readDynamicSymbols(std::string_view file);

// The whole file. Throws ElfError if it is missing, not a regular file,
// unreadable, or larger than maximumFileSize.
std::string readWholeFile(const std::string& path);

// Larger than any program or library this is meant for; refusing more keeps a
// wrong argument (a disk image, a device) from exhausting memory.
constexpr std::uint64_t maximumFileSize = std::uint64_t{1} << 30;

#endif  // ORVANDEL_TOOLS_ELF_SYMBOLS_H
