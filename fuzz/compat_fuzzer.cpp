// orvandel-compat's reader: the fuzz input is an ELF file. Whatever its
// bytes, reading it either succeeds or throws ElfError, within the bounds
// it promises; every name read is classified in one pass and printed with
// no control byte left.

#include <elf.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "check.h"
#include "elf_symbols.h"
#include "interface_names.h"
#include "report.h"
#include "tests/file_in_memory.h"

namespace {

// The length of a well-formed UTF-8 sequence at `at` (RFC 3629, table 3-7
// of Unicode's), or 0.
std::size_t sequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t index) {
    return at + index < text.size() ? static_cast<unsigned char>(text[at + index]) : 0U;
  };
  const auto tail = [&](std::size_t index, unsigned low = 0x80, unsigned high = 0xbf) {
    return byte(index) >= low && byte(index) <= high;
  };
  const unsigned lead = byte(0);
  if (lead >= 0xc2 && lead <= 0xdf) return tail(1) ? 2 : 0;
  if (lead == 0xe0) return tail(1, 0xa0) && tail(2) ? 3 : 0;
  if ((lead >= 0xe1 && lead <= 0xec) || lead == 0xee || lead == 0xef) {
    return tail(1) && tail(2) ? 3 : 0;
  }
  if (lead == 0xed) return tail(1, 0x80, 0x9f) && tail(2) ? 3 : 0;
  if (lead == 0xf0) return tail(1, 0x90) && tail(2) && tail(3) ? 4 : 0;
  if (lead >= 0xf1 && lead <= 0xf3) return tail(1) && tail(2) && tail(3) ? 4 : 0;
  if (lead == 0xf4) return tail(1, 0x80, 0x8f) && tail(2) && tail(3) ? 4 : 0;
  return 0;
}

// Whether a terminal could take any of the text as a control: a C0 byte,
// DEL, a C1 byte outside a character, or a C1 character in UTF-8.
bool hasControl(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = sequenceAt(text, at);
    if (length == 2 && byte == 0xc2 && static_cast<unsigned char>(text[at + 1]) <= 0x9f) {
      return true;
    }
    if (length == 0 && (byte < 0x20 || (byte >= 0x7f && byte <= 0x9f))) return true;
    at += length == 0 ? 1 : length;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes = fuzz::bytes(data, size);
  const FileInMemory file(bytes);
  std::uint64_t nameBytes = 0;
  try {
    const ElfContents contents = readElf(file,
                                         [&](const ElfSymbol& symbol) {
                                           nameBytes += symbol.name.size();
                                           (void)isInterfaceName(symbol.name);
                                           (void)stringMarksOf(symbol.name);
                                           fuzz::require(!hasControl(escaped(symbol.name)),
                                                         "a control byte escaped unescaped");
                                         },
                                         {"libOrvandel.so", "10SambaArray", "_Z5strip"});
    // Texts of the loaded data: few, short, from no more bytes than the
    // bound, and each holding a word asked for or cut to its length.
    fuzz::require(contents.dataTexts.size() <= maximumDataTexts, "too many texts kept");
    fuzz::require(contents.dataBytesSearched <= maximumDataBytes, "more data searched than bound");
    for (const auto& text : contents.dataTexts) {
      fuzz::require(text.size() <= maximumDataText, "a text longer than its bound");
      fuzz::require(text.find('\0') == std::string::npos, "a text with a NUL in it");
    }
    // The names handed on add up to at most four times each of the (at
    // most two) string tables, and those lie in the file.
    fuzz::require(nameBytes <= 2 * (4 * std::uint64_t{size} + 4096), "names beyond their bound");
    for (const auto& needed : contents.needed) {
      fuzz::require(needed.size() <= size, "a DT_NEEDED name larger than the file");
    }
  } catch (const ElfError&) {
    // Refused, with a reason.
  }
  // Read or refused, at most in proportion to its size.
  fuzz::require(file.bytesRead() <=
                    maximumReadsPerByte * std::uint64_t{size} + maximumReadsBeyondSize + EI_NIDENT,
                "more read than the bound in proportion to the size");
  // The escaping of the input itself, as a file name might be.
  const std::string shown = escaped(bytes);
  fuzz::require(!hasControl(shown), "a control byte left unescaped");
  return 0;
}
