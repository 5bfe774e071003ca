// Names: nested, local and unqualified ones, source names, substitutions, and
// the marks that the std components among them show.

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>

#include "mangled_grammar.h"

namespace mangled_grammar {

// NOLINTBEGIN(misc-no-recursion): the grammar nests; Nesting bounds the depth.

bool MarkParser::name(Scope scope) {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  if (peek() == 'N') return nestedName();
  if (peek() == 'Z') return localName();
  Scope next = Scope::other;
  if (consume("St")) {
    if (!unqualifiedName(Scope::std, next)) return false;
  } else if (peek() == 'S') {
    if (!substitution()) return false;
  } else if (!unqualifiedName(scope, next)) {
    return false;
  }
  return peek() != 'I' || templateArgs();
}

// N [<CV-qualifiers>] [<ref-qualifier>] <prefix> <unqualified-name> E
bool MarkParser::nestedName() {
  ++at_;         // N
  consume('H');  // an explicit object parameter
  while (consume('r') || consume('V') || consume('K')) {
  }
  if (!consume('R')) consume('O');
  Scope scope = Scope::global;
  bool empty = true;
  while (!consume('E')) {
    if (!prefixComponent(empty, scope)) return false;
    empty = false;
  }
  return !empty;
}

// One part of a qualified name; `scope` is where it stands, then the
// scope it opens.
bool MarkParser::prefixComponent(bool first, Scope& scope) {
  if (consume("St")) {  // std, or a member's std:: (GCC reads St anywhere)
    scope = first ? Scope::std : Scope::other;
    return true;
  }
  const Scope within = scope;
  scope = Scope::other;
  switch (peek()) {
    case 'S':
      return substitution();
    case 'I':
      return !first && templateArgs();
    case 'T':
      return templateParam();
    case 'M':  // a closure's data-member prefix
      ++at_;
      return !first;
    case 'D':
      if (peek(1) == 'T' || peek(1) == 't') return decltypeType();
      break;
    default:
      break;
  }
  return unqualifiedName(within, scope);
}

// Z <encoding> E <entity name> [<discriminator>]
// Z <encoding> E s [<discriminator>]: a string literal
// Z <encoding> Ed [<number>] _ <entity name>: in a default argument
bool MarkParser::localName() {
  ++at_;  // Z
  if (!encoding() || !consume('E')) return false;
  if (consume('s')) return discriminator();
  if (consume('d')) return optionalNumberThen('_') && name(Scope::other);
  return name(Scope::other) && discriminator();
}

// _ <digit> | __ <number> _, or none.
bool MarkParser::discriminator() {
  if (peek() == '_' && isDigit(peek(1))) {
    at_ += 2;
    return true;
  }
  return !consume("__") || (digits() && consume('_'));
}

// A name inside its scope. `next` is the scope it opens as a prefix.
bool MarkParser::unqualifiedName(Scope scope, Scope& next) {
  next = Scope::other;
  while (consume('W')) {  // a C++20 module
    consume('P');
    if (!sourceName().has_value()) return false;
  }
  consume('F');        // a friend
  if (consume('L')) {  // GCC's internal linkage
    if (!identifierIn(scope, next) || !discriminator()) return false;
  } else if (isDigit(peek())) {
    if (!identifierIn(scope, next)) return false;
  } else if (!unnamedName()) {
    return false;
  }
  if (peek() == 'B') next = Scope::other;
  return abiTags();
}

bool MarkParser::identifierIn(Scope scope, Scope& next) {
  const std::optional<std::string_view> identifier = sourceName();
  if (!identifier.has_value()) return false;
  if (scope == Scope::std) noteStdName(*identifier);
  if (scope == Scope::global && *identifier == "std") next = Scope::std;
  if (scope == Scope::global && *identifier == "__gnu_debug") marks_.debugMode = true;
  return true;
}

// The unqualified names that are not identifiers.
bool MarkParser::unnamedName() {
  switch (peek()) {
    case 'U':
      return unnamedTypeName();
    case 'C':
      return constructorName();
    case 'D':
      if (!consume("DC")) return destructorName();
      do {  // a structured binding: its names
        if (!sourceName().has_value()) return false;
      } while (!consume('E'));
      return true;
    default:
      return operatorName();
  }
}

// Since GCC 5, libstdc++'s string and list are std::__cxx11's: directly
// in std they are the legacy ones, whose sizes differ.
void MarkParser::noteStdName(std::string_view identifier) {
  if (identifier == "__cxx11") marks_.cxx11 = true;
  if (identifier == "__1") marks_.libcxx = true;
  if (identifier == "__debug") marks_.debugMode = true;
  if (identifier == "string" || identifier == "basic_string" || identifier == "list") {
    marks_.legacy = true;
  }
}

bool MarkParser::abiTags() {
  while (consume('B')) {
    const std::optional<std::string_view> tag = sourceName();
    if (!tag.has_value()) return false;
    if (*tag == "cxx11") marks_.cxx11 = true;
  }
  return true;
}

// C1 to C5, and CI1, CI2 <base type> (an inheriting constructor).
bool MarkParser::constructorName() {
  ++at_;  // C
  const bool inheriting = consume('I');
  const char kind = peek();
  if (kind < '1' || kind > '5') return false;
  ++at_;
  return !inheriting || type();
}

// D0 to D5
bool MarkParser::destructorName() {
  if (peek() != 'D' || peek(1) < '0' || peek(1) > '5') return false;
  at_ += 2;
  return true;
}

// Ut [<number>] _, Ul <lambda-sig> E [<number>] _, Ub [<number>] _
bool MarkParser::unnamedTypeName() {
  ++at_;  // U
  if (consume('t') || consume('b')) return optionalNumberThen('_');
  if (!consume('l')) return false;
  while (isTemplateParamDecl()) {
    if (!templateParamDecl()) return false;
  }
  do {
    if (!type()) return false;
  } while (!consume('E'));
  return optionalNumberThen('_');
}

bool MarkParser::operatorName() {
  if (consume("cv")) return type();                    // a conversion
  if (consume("li")) return sourceName().has_value();  // a literal operator
  if (peek() == 'v' && isDigit(peek(1))) {             // a vendor's
    at_ += 2;
    return sourceName().has_value();
  }
  const OperatorCode* entry = findOperator(name_.substr(at_, 2));
  if (entry == nullptr || !entry->overloadable) return false;
  at_ += 2;
  return true;
}

// A length and that many bytes.
std::optional<std::string_view> MarkParser::sourceName() {
  std::size_t length = 0;
  if (!isDigit(peek())) return std::nullopt;
  while (isDigit(peek())) {
    length =
        std::min<std::size_t>(length * 10 + static_cast<std::size_t>(peek() - '0'), name_.size());
    ++at_;
  }
  if (length == 0 || length > name_.size() - at_) return std::nullopt;
  const std::string_view identifier = name_.substr(at_, length);
  at_ += length;
  return identifier;
}

// S_, S <seq-id> _, and the standard abbreviations Sa, Sb, Ss, Si, So, Sd.
// A reference to an earlier part of the name shows no type the name has
// not shown already.
bool MarkParser::substitution() {
  ++at_;  // S
  const char kind = peek();
  if (kind == 's' || kind == 'b') {  // std::string, std::basic_string
    marks_.legacy = true;
    ++at_;
    return true;
  }
  if (kind == 'a' || kind == 'i' || kind == 'o' || kind == 'd') {
    ++at_;
    return true;
  }
  return seqIdThen('_');
}
// NOLINTEND(misc-no-recursion)

}  // namespace mangled_grammar
