// The DWARF reader's answer as text, for the child that reads DWARF to hand
// it back through a pipe: lines of `key value`, texts as their length, a
// colon and their bytes, closed by `end`. The file's name (source) is not
// carried: the caller knows it.
//
//   std::string text = dwarfAnswer(evidence);   // "read 1\nproblem 0:\nsize 16 1\n...end\n"
//   DwarfEvidence back;
//   parseDwarfAnswer(text, back);               // true: back holds evidence's facts

#ifndef ORVANDEL_TOOLS_DWARF_ANSWER_H
#define ORVANDEL_TOOLS_DWARF_ANSWER_H

#include <string>

#include "verdict.h"

std::string dwarfAnswer(const DwarfEvidence& evidence);

// False if `text` is not a whole answer: one cut short, or with a key or
// text length it does not know.
bool parseDwarfAnswer(const std::string& text, DwarfEvidence& evidence);

#endif  // ORVANDEL_TOOLS_DWARF_ANSWER_H
