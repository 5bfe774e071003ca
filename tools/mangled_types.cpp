// Types, template arguments and parameters, and literals.

#include <string_view>

#include "mangled_grammar.h"

namespace mangled_grammar {

// NOLINTBEGIN(misc-no-recursion): the grammar nests; Nesting bounds the depth.

bool MarkParser::templateArgs() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep() || !consume('I')) return false;
  while (!consume('E')) {
    if (consume('Q')) return expression() && consume('E');  // a requires-clause
    if (!templateArg()) return false;
  }
  return true;
}

bool MarkParser::templateArg() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  if (consume('X')) return expression() && consume('E');
  if (consume('J') || consume('I')) return templateArgsThen('E');  // a pack; I before GCC 4.7
  if (consume('L')) return literal();
  if (isTemplateParamDecl()) return templateParamDecl() && templateArg();
  return type();
}

bool MarkParser::templateArgsThen(char end) {
  while (!consume(end)) {
    if (!templateArg()) return false;
  }
  return true;
}

// T [<number>] _, and TL <number> _ [<number>] _ (a lambda's)
bool MarkParser::templateParam() {
  ++at_;  // T
  if (consume('L') && !(digits() && consume('_'))) return false;
  return optionalNumberThen('_');
}

bool MarkParser::isTemplateParamDecl() const {
  return peek() == 'T' && std::string_view("yknpt").find(peek(1)) != std::string_view::npos;
}

// Ty, Tk <constraint>, Tn <type>, Tt <decl>* E, Tp <decl>
bool MarkParser::templateParamDecl() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  ++at_;  // T
  switch (name_[at_++]) {
    case 'y':
      return true;
    case 'k':
      return name(Scope::global);
    case 'n':
      return type();
    case 'p':
      return isTemplateParamDecl() && templateParamDecl();
    default:  // t
      while (!consume('E')) {
        if (!isTemplateParamDecl() || !templateParamDecl()) return false;
      }
      return true;
  }
}

bool MarkParser::type() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  const char c = peek();
  if (std::string_view("vwbcahstijlmxynofdegz").find(c) != std::string_view::npos) {
    ++at_;
    return true;
  }
  switch (c) {
    case 'r':  // restrict, volatile, const
    case 'V':
    case 'K':
    case 'P':
    case 'R':
    case 'O':
    case 'C':
    case 'G':
      ++at_;
      return type();
    case 'U':
      if (isDigit(peek(1))) {  // a vendor's qualifier
        ++at_;
        return sourceName().has_value() && (peek() != 'I' || templateArgs()) && type();
      }
      return name(Scope::global);  // a closure or unnamed type
    case 'u':                      // a vendor's type
      ++at_;
      return sourceName().has_value() && (peek() != 'I' || templateArgs());
    case 'D':
      return builtinD();
    case 'F':
      return functionType();
    case 'A':
      return arrayType();
    case 'M':  // a pointer to member: its class, its type
      ++at_;
      return type() && type();
    case 'T':
      if (peek(1) == 's' || peek(1) == 'u' || peek(1) == 'e') {  // struct, union, enum
        at_ += 2;
        return name(Scope::global);
      }
      return templateParam() && (peek() != 'I' || templateArgs());
    case 'S':
      if (peek(1) == 't') return name(Scope::global);
      return substitution() && (peek() != 'I' || templateArgs());
    case 'N':
    case 'Z':
      return name(Scope::global);
    default:
      return isDigit(c) && name(Scope::global);
  }
}

// The types that start with D.
bool MarkParser::builtinD() {
  ++at_;  // D
  const char c = peek();
  if (std::string_view("defhisuacn").find(c) != std::string_view::npos) {
    ++at_;
    return true;
  }
  switch (c) {
    case 'F':  // DF <bits> _, DF <bits> x, DF16b
      ++at_;
      return digits() && (consume('_') || consume('x') || consume('b'));
    case 'B':  // _BitInt: DB <bits> _, DB <expression> _
    case 'U':
      ++at_;
      return (digits() || expression()) && consume('_');
    case 'v':  // a vector: Dv <count> _ <type>, Dv _ <expression> _ <type>
      ++at_;
      if (consume('_')) return expression() && consume('_') && type();
      return digits() && consume('_') && type();
    case 'p':  // a pack expansion
      ++at_;
      return type();
    case 'T':
    case 't':
      --at_;
      return decltypeType();
    case 'k':  // a constrained auto
    case 'K':
      ++at_;
      return name(Scope::global);
    case 'o':
    case 'O':
    case 'w':
    case 'x':
      --at_;
      return functionType();
    default:
      return false;
  }
}

// DT <expression> E, Dt <expression> E
bool MarkParser::decltypeType() {
  at_ += 2;
  return expression() && consume('E');
}

// [Do | DO <expression> E | Dw <type>+ E] [Dx] F [Y] <return type> <parameter type>+
// [<ref-qualifier>] E
bool MarkParser::functionType() {
  if (consume("DO")) {
    if (!expression() || !consume('E')) return false;
  } else if (consume("Dw")) {
    while (!consume('E')) {
      if (!type()) return false;
    }
  } else {
    consume("Do");
  }
  consume("Dx");
  if (!consume('F')) return false;
  consume('Y');
  if (!type()) return false;
  while (!consume('E')) {
    if (consume("RE") || consume("OE")) return true;
    if (!type()) return false;
  }
  return true;
}

// A <number> _ <type>, A [<expression>] _ <type>
bool MarkParser::arrayType() {
  ++at_;  // A
  if (!digits() && peek() != '_' && !expression()) return false;
  return consume('_') && type();
}

// After L: <type> <value> E, or an external name _Z <encoding> E.
bool MarkParser::literal() {
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  if (consume("_Z") || consume('Z')) return encoding() && consume('E');
  if (!type()) return false;
  // The value: a number, hexadecimal float digits, a complex's _.
  while (isDigit(peek()) || isLower(peek()) || peek() == '_') ++at_;
  return consume('E');
}
// NOLINTEND(misc-no-recursion)

}  // namespace mangled_grammar
