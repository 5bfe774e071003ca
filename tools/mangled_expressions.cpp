// Expressions in a name (in template arguments, array bounds, decltype),
// their operator codes, and the names a template could not resolve.

#include <optional>
#include <string_view>

#include "mangled_grammar.h"

namespace mangled_grammar {

// Each kind selects the operands that operands() reads after the code, so a wrong kind makes the
// parser lose its place in the rest of the name. Case matters: "an" and "aN" are separate entries.
// The flag is what operatorName() checks before it takes a code as a function's name; "cv" can be
// false here because operatorName() handles it before the lookup. The order of entries is free,
// since the search is linear.
constexpr OperatorCode operatorCodes[] = {
    {"aa", OperatorKind::binary, true},         {"ad", OperatorKind::unary, true},
    {"an", OperatorKind::binary, true},         {"aN", OperatorKind::binary, true},
    {"aS", OperatorKind::binary, true},         {"at", OperatorKind::ofType, false},
    {"aw", OperatorKind::unary, true},          {"az", OperatorKind::unary, false},
    {"cc", OperatorKind::cast, false},          {"cl", OperatorKind::call, true},
    {"cm", OperatorKind::binary, true},         {"co", OperatorKind::unary, true},
    {"cp", OperatorKind::callNotFound, false},  {"cv", OperatorKind::conversion, false},
    {"da", OperatorKind::unary, true},          {"dc", OperatorKind::cast, false},
    {"de", OperatorKind::unary, true},          {"dl", OperatorKind::unary, true},
    {"ds", OperatorKind::binary, false},        {"dt", OperatorKind::member, false},
    {"dv", OperatorKind::binary, true},         {"dV", OperatorKind::binary, true},
    {"eo", OperatorKind::binary, true},         {"eO", OperatorKind::binary, true},
    {"eq", OperatorKind::binary, true},         {"fl", OperatorKind::unaryFold, false},
    {"fr", OperatorKind::unaryFold, false},     {"fL", OperatorKind::binaryFold, false},
    {"fR", OperatorKind::binaryFold, false},    {"ge", OperatorKind::binary, true},
    {"gt", OperatorKind::binary, true},         {"il", OperatorKind::initList, false},
    {"ix", OperatorKind::binary, true},         {"lS", OperatorKind::binary, true},
    {"le", OperatorKind::binary, true},         {"ls", OperatorKind::binary, true},
    {"lt", OperatorKind::binary, true},         {"mI", OperatorKind::binary, true},
    {"mL", OperatorKind::binary, true},         {"mc", OperatorKind::memberConversion, false},
    {"mi", OperatorKind::binary, true},         {"ml", OperatorKind::binary, true},
    {"mm", OperatorKind::unary, true},          {"na", OperatorKind::newExpression, true},
    {"ne", OperatorKind::binary, true},         {"ng", OperatorKind::unary, true},
    {"nt", OperatorKind::unary, true},          {"nw", OperatorKind::newExpression, true},
    {"nx", OperatorKind::unary, false},         {"oR", OperatorKind::binary, true},
    {"oo", OperatorKind::binary, true},         {"or", OperatorKind::binary, true},
    {"pL", OperatorKind::binary, true},         {"pl", OperatorKind::binary, true},
    {"pm", OperatorKind::binary, true},         {"pp", OperatorKind::unary, true},
    {"ps", OperatorKind::unary, true},          {"pt", OperatorKind::member, true},
    {"qu", OperatorKind::ternary, true},        {"rM", OperatorKind::binary, true},
    {"rS", OperatorKind::binary, true},         {"rc", OperatorKind::cast, false},
    {"rm", OperatorKind::binary, true},         {"rs", OperatorKind::binary, true},
    {"sc", OperatorKind::cast, false},          {"so", OperatorKind::subobject, false},
    {"sp", OperatorKind::unary, false},         {"ss", OperatorKind::binary, true},
    {"st", OperatorKind::ofType, false},        {"sz", OperatorKind::unary, false},
    {"sZ", OperatorKind::packSize, false},      {"sP", OperatorKind::packSizeOfArgs, false},
    {"tl", OperatorKind::typedInitList, false}, {"te", OperatorKind::unary, false},
    {"ti", OperatorKind::ofType, false},        {"tr", OperatorKind::nullary, false},
    {"tw", OperatorKind::unary, false},
};

const OperatorCode* findOperator(std::string_view code) {
  for (const OperatorCode& entry : operatorCodes) {
    // Whole codes are compared, so the single byte or empty view left at the end of a name matches
    // nothing.
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

OperatorKind operatorKind(std::string_view code) {
  const OperatorCode* entry = findOperator(code);
  return entry == nullptr ? OperatorKind::none : entry->kind;
}

// NOLINTBEGIN(misc-no-recursion): the grammar nests; Nesting bounds the depth.

bool MarkParser::expression() {
  // The count goes up here and down again on every return. The operand and list readers below have
  // no guard of their own and rely on this one when they recurse through expression().
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  const char c = peek();
  if (consume('L')) return literal();
  if (c == 'T') return templateParam();
  // "fL" starts both a parameter of an outer function and a binary fold. A digit, the level, marks
  // the parameter: "fL0p_" goes to functionParam(), while "fLpl" goes on to the operator table.
  if (c == 'f' && (peek(1) == 'p' || (peek(1) == 'L' && isDigit(peek(2))))) {
    return functionParam();
  }
  if (c == 'u' && isDigit(peek(1))) {  // a vendor's: u <name> <template-arg>* E
    ++at_;
    return sourceName().has_value() && templateArgsThen('E');
  }
  // The prefix is consumed before the code is known. It belongs to an operator only for new and
  // delete; before anything else it qualifies a name, so "gs3foo" reaches unresolvedName() at the
  // "3".
  const bool global = consume("gs");
  const std::string_view code = name_.substr(at_, 2);
  const OperatorKind kind = operatorKind(code);
  // Names arrive here by elimination: a length digit, "sr", "on" and "dn" are not in the table, so
  // their kind is none. Nothing has been consumed past "gs" yet, and unresolvedName() reads those
  // bytes itself.
  if (kind == OperatorKind::none ||
      (global && code != "nw" && code != "na" && code != "dl" && code != "da")) {
    return unresolvedName();
  }
  at_ += 2;
  // No expression starts with '_', so one byte settles it: "pp_fp_" is the prefix form and "ppfp_"
  // the postfix form, both applied to the first parameter.
  if ((code == "pp" || code == "mm") && peek() == '_') ++at_;  // the prefix form
  return operands(kind);
}

// What follows an operator's code.
bool MarkParser::operands(OperatorKind kind) {
  switch (kind) {
    case OperatorKind::none:
      return false;
    case OperatorKind::unary:
      return expression();
    case OperatorKind::binary:
      // Each call moves at_ past its operand, so the left-to-right order of && is what keeps the
      // operands in step with the name. A failure does not move at_ back; it fails the whole
      // parse.
      return expression() && expression();
    case OperatorKind::ternary:
      return expression() && expression() && expression();
    case OperatorKind::ofType:
      return type();
    case OperatorKind::cast:
      return type() && expression();
    case OperatorKind::member:  // x.y, x->y: the member a name, or GCC's L_Z <encoding> E
      // The member's name goes through expression() too: in "dtfp_3foo", "fp_" is the object and
      // "3foo" falls through to unresolvedName().
      return expression() && expression();
    case OperatorKind::call:
      return expression() && expressionsThen('E');
    case OperatorKind::callNotFound:  // (f)(...), which suppresses ADL
      return baseUnresolvedName(Scope::global) && expressionsThen('E');
    case OperatorKind::conversion:  // cv <type> <expression>, cv <type> _ <expression>* E
      // '_' cannot start an expression, so it safely announces the list: "cvifp_" converts one
      // operand, "cvi_fp_fp0_E" takes two.
      return type() && (consume('_') ? expressionsThen('E') : expression());
    case OperatorKind::initList:
      return bracedsThen('E');
    case OperatorKind::typedInitList:
      return type() && bracedsThen('E');
    case OperatorKind::newExpression:
      return newOperands();
    case OperatorKind::packSize:  // sizeof...(T), sizeof...(parameter)
      return peek() == 'T' ? templateParam() : functionParam();
    case OperatorKind::packSizeOfArgs:
      return templateArgsThen('E');
    case OperatorKind::nullary:
      return true;
    case OperatorKind::subobject:  // so <type> <expression> [<offset>] {_ <number>} [p] E
      return subobjectOperands();
    case OperatorKind::memberConversion:  // mc <type> <expression> [<offset>] E
      if (!type() || !expression()) return false;
      // The offset may be absent, so the result is ignored and the closing E decides.
      number();
      return consume('E');
    case OperatorKind::unaryFold:  // fl <operator> <pack>
      return foldOperator() && expression();
    case OperatorKind::binaryFold:  // fL <operator> <pack> <init>
      return foldOperator() && expression() && expression();
  }
  // Every enumerator returns above; this covers a value outside the enumeration.
  return false;
}

// <expression>* _ <type> E, <expression>* _ <type> pi <expression>* E,
// <expression>* _ <type> <braced initializer> E
bool MarkParser::newOperands() {
  // The placement list may be empty: "nw_iE" is a new int with no arguments and no initializer.
  if (!expressionsThen('_') || !type()) return false;
  if (consume('E')) return true;
  if (consume("pi")) return expressionsThen('E');
  // A braced initializer has its own E, read inside expression(), and the E consumed here closes
  // the new-expression.
  return expression() && consume('E');
}

bool MarkParser::subobjectOperands() {
  if (!type() || !expression()) return false;
  number();
  // Each '_' must bring a number, unlike the offset before it. In "soifp_4_1E" the type is "i",
  // the expression "fp_", the offset 4 and the one path entry 1.
  while (consume('_')) {
    if (!number()) return false;
  }
  consume('p');
  return consume('E');
}

bool MarkParser::foldOperator() {
  // Only codes of binary kind can fold: "pl" and "ds" pass, while "pt" has the member kind and
  // fails.
  if (operatorKind(name_.substr(at_, 2)) != OperatorKind::binary) return false;
  at_ += 2;
  return true;
}

bool MarkParser::expressionsThen(char end) {
  // The terminator is tested first, which allows an empty list. It works because neither 'E' nor
  // '_' starts an expression. At the end of the name expression() fails, so the loop cannot run
  // on.
  while (!consume(end)) {
    if (!expression()) return false;
  }
  return true;
}

// The members of an initializer list: di <field> <braced>, dx <index>
// <braced>, dX <first> <last> <braced>, or an expression.
bool MarkParser::bracedsThen(char end) {
  while (!consume(end)) {
    if (!braced()) return false;
  }
  return true;
}

bool MarkParser::braced() {
  // Designators recurse straight into braced() without passing expression(), so a long chain of
  // them needs this guard.
  const Nesting nesting(depth_);
  if (nesting.tooDeep()) return false;
  // Designators nest: "di1adi1bLi5E" is .a.b = 5. Their codes are absent from the operator table,
  // so they must be taken before expression() sees them.
  if (consume("di")) return sourceName().has_value() && braced();
  if (consume("dx")) return expression() && braced();
  if (consume("dX")) return expression() && expression() && braced();
  return expression();
}

// fp [<CV-qualifiers>] [<number>] _, fpT (this),
// fL <level> p [<CV-qualifiers>] [<number>] _
bool MarkParser::functionParam() {
  // This has to come before the plain "fp", which would leave the T where a number or '_' is
  // expected.
  if (consume("fpT")) return true;
  if (consume("fL")) {
    if (!digits() || !consume('p')) return false;
  } else if (!consume("fp")) {
    return false;
  }
  while (consume('r') || consume('V') || consume('K')) {
  }
  // The first parameter has no number and the second has 0: "fp_", then "fp0_".
  return optionalNumberThen('_');
}

// A name a template could not resolve: [gs] <base>, sr <type> <base>,
// srN <type> <qualifier>+ E <base>, [gs] sr <qualifier>+ E <base>, and
// GCC's older sr <qualifier>+ <base>, without the E.
bool MarkParser::unresolvedName() {
  if (!consume("sr")) return baseUnresolvedName(Scope::global);
  Scope scope = Scope::global;
  if (consume('N')) {
    if (!unresolvedType()) return false;
    while (!consume('E')) {
      // simpleId() needs somewhere to write the scope, but it is not used: these qualifiers are
      // members of a type, so none of them can open ::std.
      Scope next = Scope::other;
      if (!simpleId(Scope::other, next)) return false;
    }
    return baseUnresolvedName(Scope::other);
  }
  if (!isDigit(peek())) return unresolvedType() && baseUnresolvedName(Scope::other);
  // The scope moves along with the qualifiers so that std's members are noted. In
  // "sr3std6stringE4npos", "std" opens Scope::std, "string" is noted as legacy, and "npos" is read
  // in Scope::other.
  do {
    Scope next = Scope::other;
    if (!simpleId(scope, next)) return false;
    scope = next;
  } while (isDigit(peek()));
  // An E is ours only if a base name follows it; otherwise it closes whatever encloses this name
  // and must stay unread. peek() being 'E' also guarantees that at_ + 1 is within substr's range.
  if (peek() != 'E' ||
      !(isDigit(peek(1)) || name_.substr(at_ + 1, 2) == "on" || name_.substr(at_ + 1, 2) == "dn")) {
    return true;  // the older form: the last qualifier was the name
  }
  ++at_;  // E
  return baseUnresolvedName(scope);
}

// <template-param> [<template-args>], <decltype>, <substitution>
// [<template-args>], and GCC's St <unqualified-name> [<template-args>]
bool MarkParser::unresolvedType() {
  if (peek() == 'T') return templateParam() && (peek() != 'I' || templateArgs());
  if (peek() == 'D' && (peek(1) == 'T' || peek(1) == 't')) return decltypeType();
  // "St" must be tried before the substitutions, which do not accept a 't' after the S. Reading
  // the name in Scope::std lets "St4list" leave its mark.
  if (consume("St")) {
    Scope next = Scope::other;
    if (!unqualifiedName(Scope::std, next)) return false;
  } else if (peek() != 'S' || !substitution()) {
    return false;
  }
  return peek() != 'I' || templateArgs();
}

// <source-name> [<template-args>]
bool MarkParser::simpleId(Scope scope, Scope& next) {
  next = Scope::other;
  const std::optional<std::string_view> identifier = sourceName();
  if (!identifier.has_value()) return false;
  if (scope == Scope::std) noteStdName(*identifier);
  // With template arguments `next` stays other, so only a bare "std" at global scope opens the
  // namespace.
  if (peek() == 'I') return templateArgs();
  if (scope == Scope::global && *identifier == "std") next = Scope::std;
  return true;
}

// <simple-id>, on <operator> [<template-args>], dn <destructor>
bool MarkParser::baseUnresolvedName(Scope scope) {
  Scope next = Scope::other;
  if (isDigit(peek())) return simpleId(scope, next);
  if (consume("dn")) {
    // A destructor is named by an identifier, as in "dn3foo", or by a type, as in "dnT_".
    if (isDigit(peek())) return simpleId(scope, next);
    return unresolvedType();
  }
  // "on" is optional here, so a bare operator code is also read as a name; operatorName() still
  // rejects codes that cannot be overloaded.
  consume("on");
  return operatorName() && (peek() != 'I' || templateArgs());
}
// NOLINTEND(misc-no-recursion)

}  // namespace mangled_grammar
