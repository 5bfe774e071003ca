// The texts of a file's loaded data that hold words asked for: how a
// program that loads the library with dlopen names it.
//
//   searchLoadedData(file, {"libOrvandel.so"}, tags, contents);
//   contents.dataTexts;  // {"libOrvandel.so.0"}

#ifndef ORVANDEL_TOOLS_ELF_DATA_TEXTS_H
#define ORVANDEL_TOOLS_ELF_DATA_TEXTS_H

#include <string_view>
#include <vector>

#include "elf_dynamic.h"

// Searches the sections that are loaded, have bytes and hold no code, or
// without section headers the loaded segments apart from the dynamic
// string table that `tags` (nullptr: none known) point to; at most
// maximumDataBytes, read from the source in blocks, not kept.
void searchLoadedData(const ElfFile& file, const std::vector<std::string_view>& words,
                      const DynamicTags* tags, ElfContents& result);

#endif  // ORVANDEL_TOOLS_ELF_DATA_TEXTS_H
