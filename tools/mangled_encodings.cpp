// A whole mangled name: the encoding of a function or an object, or a special
// name (a virtual table, a guard variable, a thunk, ...), and GCC's clone
// suffixes after it.

#include <string_view>

#include "mangled_grammar.h"

namespace mangled_grammar {

// NOLINTBEGIN(misc-no-recursion): the grammar nests; Nesting bounds the depth.

// .cold, .isra.0, .constprop.1.part.0: GCC's clones of a function.
bool MarkParser::cloneSuffixes() {
  while (peek() == '.' && (isLower(peek(1)) || isDigit(peek(1)) || peek(1) == '_')) {
    ++at_;
    while (isLower(peek()) || isDigit(peek()) || peek() == '_') ++at_;
  }
  return true;
}

// <encoding> ::= <name> [<bare-function-type>] | <special-name>. Whether
// a return type leads the parameters does not change which bytes are
// types, so the parameter types are read as one run.
bool MarkParser::encoding() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  if (peek() == 'T' ||
      (peek() == 'G' && std::string_view("VRAT").find(peek(1)) != std::string_view::npos)) {
    return specialName();
  }
  if (!name(Scope::global)) return false;
  while (at_ < name_.size() && peek() != 'E' && peek() != '.' && peek() != 'Q') {
    if (!type()) return false;
  }
  if (consume('Q')) return expression();  // a requires-clause
  return true;
}

bool MarkParser::specialName() {
  if (consume('G')) {
    switch (name_[at_++]) {
      case 'V':  // a guard variable
        return name(Scope::global);
      case 'R':  // a reference temporary, numbered or not
        if (!name(Scope::global)) return false;
        seqIdThen('_');
        return true;
      case 'A':  // a hidden alias
        return encoding();
      default:  // T: a transaction clone
        return (consume('t') || consume('n')) && encoding();
    }
  }
  ++at_;  // T
  switch (peek()) {
    case 'V':  // virtual table
    case 'T':  // VTT
    case 'I':  // type_info
    case 'S':  // type_info's name
    case 'F':  // type_info function (old GCC)
    case 'J':  // Java class (old GCC)
      ++at_;
      return type();
    case 'h':
    case 'v':
      return callOffset() && encoding();
    case 'c':  // covariant thunk
      ++at_;
      return callOffset() && callOffset() && encoding();
    case 'C':  // construction virtual table: the type, its offset, the base
      ++at_;
      return type() && number() && consume('_') && type();
    case 'H':  // thread-local initialisation function
    case 'W':  // thread-local wrapper
      ++at_;
      return name(Scope::global);
    case 'A':  // template parameter object
      ++at_;
      return templateArg();
    default:
      return false;
  }
}

// h <number> _ | v <number> _ <number> _
bool MarkParser::callOffset() {
  if (consume('h')) return number() && consume('_');
  return consume('v') && number() && consume('_') && number() && consume('_');
}
// NOLINTEND(misc-no-recursion)

}  // namespace mangled_grammar
