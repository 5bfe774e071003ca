// What an ELF file shows about itself, read through libelf piece by piece,
// with every offset, size and count checked against the file before libelf
// is asked for it.
//
// Only the tables asked for are read, each at most maximumTableSize bytes:
// a 32-bit process reads large files this way, where mapping or reading a
// whole file of a gigabyte or more could exhaust its address space (but
// libelf reads no table beyond 4 GiB there: a file with one is refused). A
// truncated or corrupt file is refused with a message that says what is
// wrong, never read past its end.
//
//   OpenFile file("provider-daemon");
//   ElfContents contents = readElf(file, [](const ElfSymbol& symbol) {
//     symbol.name;     // "_ZN10SambaArray4sizeEv"
//     symbol.defined;  // false: the file expects another object to provide it
//   });
//   contents.kind.machine;  // EM_386
//   contents.needed;        // {"libOrvandel.so.0", "libstdc++.so.6", ...}

#ifndef ORVANDEL_TOOLS_ELF_SYMBOLS_H
#define ORVANDEL_TOOLS_ELF_SYMBOLS_H

#include <libelf.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

// The bytes of a file, read on demand.
class ByteSource {
 public:
  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  ByteSource(ByteSource&&) = delete;
  ByteSource& operator=(ByteSource&&) = delete;
  virtual ~ByteSource() = default;

  [[nodiscard]] virtual std::uint64_t size() const = 0;
  // Exactly `length` bytes at `offset`, which the caller has checked lie in
  // the file. Throws ElfError on a read error.
  virtual void read(std::uint64_t offset, char* out, std::size_t length) const = 0;
  // The bytes as libelf reads them, begun on first use and ended with the
  // source. nullptr if they are no ELF file libelf begins, or if their
  // header claims more section headers than a table this reads holds (so
  // that libelf never allocates for a hostile count); always nullptr for a
  // source that does not say how libelf reads it, which readElf refuses.
  [[nodiscard]] virtual Elf* elf() const { return nullptr; }
};

// Bytes already in memory: for tests. libelf reads a copy of them, as it
// may convert an image of the other byte order in place.
class MemoryBytes final : public ByteSource {
 public:
  explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
  MemoryBytes(const MemoryBytes&) = delete;
  MemoryBytes& operator=(const MemoryBytes&) = delete;
  MemoryBytes(MemoryBytes&&) = delete;
  MemoryBytes& operator=(MemoryBytes&&) = delete;
  ~MemoryBytes() override;

  [[nodiscard]] std::uint64_t size() const override { return bytes_.size(); }
  void read(std::uint64_t offset, char* out, std::size_t length) const override;
  [[nodiscard]] Elf* elf() const override;

 private:
  std::string_view bytes_;
  mutable std::vector<char> copy_;
  mutable Elf* elf_ = nullptr;
};

// A regular file, open for reading. Throws ElfError if it is missing, not a
// regular file or unreadable.
class OpenFile final : public ByteSource {
 public:
  explicit OpenFile(const std::string& path);
  // Takes over a descriptor open for reading, and closes it.
  explicit OpenFile(int descriptor);
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  OpenFile(OpenFile&&) = delete;
  OpenFile& operator=(OpenFile&&) = delete;
  ~OpenFile() override;

  [[nodiscard]] std::uint64_t size() const override { return size_; }
  void read(std::uint64_t offset, char* out, std::size_t length) const override;
  [[nodiscard]] int descriptor() const { return descriptor_; }
  // The file as libelf reads it (ELF_C_READ: read on demand, never mapped),
  // begun on first use and ended with the file, so that whatever reads it
  // (its ELF, its DWARF, its code) shares one descriptor and one handle.
  // nullptr as ByteSource::elf says.
  [[nodiscard]] Elf* elf() const override;

 private:
  int descriptor_ = -1;
  mutable Elf* elf_ = nullptr;
  std::uint64_t size_ = 0;
};

// What kind of object a file is, from its header, program headers and
// section headers.
struct ElfKind {
  int bits = 0;                 // 32 or 64 (ELFCLASS32, ELFCLASS64)
  bool bigEndian = false;       // ELFDATA2MSB
  unsigned machine = 0;         // e_machine: EM_386 (also for a program marked EM_486), ...
  unsigned type = 0;            // e_type: ET_EXEC, ET_DYN or ET_REL
  bool hasInterpreter = false;  // PT_INTERP: a program, even when position-independent
  // A separate debug file (objcopy --only-keep-debug, a -dbgsym package):
  // its loaded sections have no bytes, only the symbol table, notes and
  // DWARF of the program it was split from; and neither its interpreter's
  // name, its dynamic segment nor its code has bytes.
  bool debugFile = false;

  // Whether code of one kind can be loaded into a process of the other.
  [[nodiscard]] bool sameTarget(const ElfKind& other) const {
    return bits == other.bits && bigEndian == other.bigEndian && machine == other.machine;
  }
  [[nodiscard]] unsigned pointerSize() const { return static_cast<unsigned>(bits) / 8; }
};

// The machine a kind of object runs on: "i386 (32-bit)", "x86-64 (64-bit)".
std::string describeTarget(const ElfKind& kind);

// The machine and the kind of object: "i386 (32-bit) shared object",
// "x86-64 (64-bit) executable (position-independent)".
std::string describe(const ElfKind& kind);

enum class SymbolTable {
  dynamic,  // the table the dynamic segment points to, or without one .dynsym
  full,     // .symtab: a relocatable object's, or what stripping left
};

struct ElfSymbol {
  std::string_view name;  // valid during the call only
  bool defined = false;   // false: the file expects another object to provide it
  SymbolTable table = SymbolTable::dynamic;
};

using SymbolVisitor = std::function<void(const ElfSymbol&)>;

struct ElfContents {
  ElfKind kind;
  std::vector<std::string> needed;    // DT_NEEDED, in order
  std::string buildId;                // NT_GNU_BUILD_ID in lowercase hex; empty if none
  std::vector<std::string> comments;  // the distinct texts of .comment (compilers)
  bool hasDebugInfo = false;          // a .debug_info section with bytes
  std::uint64_t debugBytes = 0;       // the DWARF sections' sizes once decompressed
  std::uint64_t sectionCount = 0;

  // Texts of its loaded data (not its symbol or string tables) that hold
  // one of the words asked for: each the NUL-ended string around a match,
  // at most maximumDataText bytes of it; the first maximumDataTexts
  // distinct ones, the rest only counted.
  std::vector<std::string> dataTexts;
  std::size_t dataTextsLeftOut = 0;
  std::uint64_t dataBytesSearched = 0;
  std::uint64_t dataBytesNotSearched = 0;  // beyond maximumDataBytes

  // .gnu.lto_* sections: GCC's -flto object, whose code and names are
  // GIMPLE there. A slim one (the default) has no other code, and only
  // __gnu_lto_slim in its ELF symbol table.
  bool ltoSections = false;
};

// Reads the file's header, dynamic segment, notes and section names and,
// unless `visit` is empty, hands it each global and weak symbol of its
// dynamic symbol table and of its full symbol table. The dynamic symbols
// and DT_NEEDED are read as the loader reads them: through the dynamic
// segment, as many symbols as the hash table counts and the relocations
// name (a section header only where there is no dynamic segment, or no
// hash table). Throws ElfError if the bytes are not a whole ELF executable,
// shared object or relocatable object, a table is larger than
// maximumTableSize, or more than maximumReadsPerByte times the file's size
// would be read (counting what libelf is asked to read).
ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit);

// readElf, and also the texts of the file's loaded data that hold any of
// `words` (in ElfContents::dataTexts): the sections that are loaded, have
// bytes and hold no code, or without section headers the loaded segments
// apart from the dynamic string table. At most maximumDataBytes are searched.
//
//   readElf(file, {}, {"libOrvandel.so"}).dataTexts;  // {"libOrvandel.so.0"}: it names the
//                                                     // library as a text, as dlopen wants it
ElfContents readElf(const ByteSource& file, const SymbolVisitor& visit,
                    const std::vector<std::string_view>& words);

struct DynamicSymbol {
  std::string name;
  bool defined = false;
};

struct ElfSymbols {
  ElfKind kind;
  // The global and weak symbols of the dynamic symbol table in table order
  // (of a relocatable object, which has none, of its full table).
  std::vector<DynamicSymbol> symbols;
  std::vector<std::string> needed;  // DT_NEEDED, in order
};

// The e_type of an ELF file (ET_EXEC, ET_DYN, ET_REL, ET_CORE, ...), from
// its first bytes only; nullopt if it does not start as an ELF file.
std::optional<unsigned> elfType(const ByteSource& file);

// readElf's dynamic symbols, collected: for tests.
ElfSymbols readDynamicSymbols(std::string_view file);

// Larger than any symbol or string table of a real program or library (the
// largest on a Debian system hold a few MiB); refusing more bounds the
// memory one file can take.
constexpr std::uint64_t maximumTableSize = std::uint64_t{64} << 20;

// Of a file's loaded data, at most this much is searched for texts: more
// than the read-only data of any real program. What lies beyond is counted.
constexpr std::uint64_t maximumDataBytes = std::uint64_t{256} << 20;
constexpr std::size_t maximumDataText = 256;
constexpr std::size_t maximumDataTexts = 16;

// Of one file, at most this many times its size and this much more are
// read: each range once, so a real file takes about its size. A file whose
// headers claim the same bytes over and over is refused there.
constexpr std::uint64_t maximumReadsPerByte = 4;
constexpr std::uint64_t maximumReadsBeyondSize = std::uint64_t{1} << 20;

#endif  // ORVANDEL_TOOLS_ELF_SYMBOLS_H
