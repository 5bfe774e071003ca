// The packages and the machines they are built for.

#include "known_libraries.h"

#include <elf.h>

namespace {

// Machine, class and byte order together pick a row. They need not be unique: 32-bit little-endian
// EM_ARM has two rows, armhf and armel.
struct MachineArchitecture {
  unsigned machine = 0;
  int bits = 0;
  bool bigEndian = false;
  DebianArchitecture architecture;
};

// Debian's architectures, by what an ELF header says of them.
constexpr MachineArchitecture architectures[] = {
    {EM_386, 32, false, {"i386", "i386-linux-gnu"}},
    {EM_X86_64, 64, false, {"amd64", "x86_64-linux-gnu"}},
    {EM_X86_64, 32, false, {"x32", "x86_64-linux-gnux32"}},
    {EM_AARCH64, 64, false, {"arm64", "aarch64-linux-gnu"}},
    {EM_ARM, 32, false, {"armhf", "arm-linux-gnueabihf"}},
    {EM_ARM, 32, false, {"armel", "arm-linux-gnueabi"}},
    {EM_PPC64, 64, false, {"ppc64el", "powerpc64le-linux-gnu"}},
    {EM_PPC64, 64, true, {"ppc64", "powerpc64-linux-gnu"}},
    {EM_PPC, 32, true, {"powerpc", "powerpc-linux-gnu"}},
    {EM_S390, 64, true, {"s390x", "s390x-linux-gnu"}},
    {EM_RISCV, 64, false, {"riscv64", "riscv64-linux-gnu"}},
    {EM_MIPS, 64, false, {"mips64el", "mips64el-linux-gnuabi64"}},
    {EM_MIPS, 32, false, {"mipsel", "mipsel-linux-gnu"}},
    {EM_SPARCV9, 64, true, {"sparc64", "sparc64-linux-gnu"}},
    {EM_LOONGARCH, 64, false, {"loong64", "loongarch64-linux-gnu"}},
};

}  // namespace

std::string_view packageFor(StringAbi flavour) {
  return flavour == StringAbi::legacy ? "liborvandel0-legacy" : "liborvandel0";
}

// The architecture is added only when a single one matches. EM_386 gives "liborvandel0:i386",
// while 32-bit EM_ARM matches both armhf and armel and, like an unknown machine, leaves the name
// bare.
std::string packageFor(StringAbi flavour, const ElfKind& kind) {
  const auto known = debianArchitecturesOf(kind);
  std::string package(packageFor(flavour));
  if (known.size() == 1) package += ":" + std::string(known.front().name);
  return package;
}

// Matches keep the table's order, which is the order LibraryChoice::candidatesFor tries their
// triplets in, so armhf comes before armel.
std::vector<DebianArchitecture> debianArchitecturesOf(const ElfKind& kind) {
  std::vector<DebianArchitecture> found;
  for (const auto& each : architectures) {
    // The machine alone is not enough: EM_X86_64 is amd64 with 64 bits and x32 with 32, and
    // EM_PPC64 is told apart by byte order.
    if (each.machine == kind.machine && each.bits == kind.bits &&
        each.bigEndian == kind.bigEndian) {
      found.push_back(each.architecture);
    }
  }
  return found;
}
