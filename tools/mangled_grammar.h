// The parser behind stringMarksOf (interface_names.h): recursive descent over
// the Itanium C++ ABI's mangling grammar, one member function per production.
// Internal to the tool. The productions live by what they read:
//   mangled_encodings.cpp    a whole name: its encoding or special name
//   mangled_names.cpp        names: nested, local, unqualified, source names,
//                            substitutions
//   mangled_types.cpp        types, template arguments and parameters, literals
//   mangled_expressions.cpp  expressions, the operator codes, unresolved names
//
//   mangled_grammar::MarkParser("_ZN10SambaArray3addESs").parse();  // .legacy

#ifndef ORVANDEL_TOOLS_MANGLED_GRAMMAR_H
#define ORVANDEL_TOOLS_MANGLED_GRAMMAR_H

#include <cstddef>
#include <optional>
#include <string_view>

#include "interface_names.h"

namespace mangled_grammar {

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isLower(char c) { return c >= 'a' && c <= 'z'; }

// What follows an operator's code in an expression.
enum class OperatorKind {
  none,
  unary,
  binary,
  ternary,
  ofType,            // sizeof, alignof, typeid of a type
  cast,              // a type, an expression
  member,            // an expression, a member's name
  call,              // the callee, the arguments, E
  callNotFound,      // a name, the arguments, E
  conversion,        // a type and one expression, or _ and a list
  initList,          // braced members, E
  typedInitList,     // a type, braced members, E
  newExpression,     // placement arguments, _, a type, an initializer
  packSize,          // sizeof... of a template or function parameter
  packSizeOfArgs,    // sizeof... of template arguments, E
  nullary,           // throw without an operand
  subobject,         // so: a type, an expression, a path, E
  memberConversion,  // mc: a type, an expression, an offset, E
  unaryFold,         // an operator, a pack
  binaryFold,        // an operator, a pack, an initial value
};

struct OperatorCode {
  std::string_view code;
  OperatorKind kind;
  bool overloadable;  // also an <operator-name>: operator+, operator=, ...
};

// The entry of a two-letter operator code, or null.
const OperatorCode* findOperator(std::string_view code);
// Its kind: none for a code that is no operator's.
OperatorKind operatorKind(std::string_view code);

// Reads a mangled name by the Itanium C++ ABI's grammar (with GCC's and
// Clang's extensions to it) and notes the standard library types it names.
// Recursive descent that never backtracks (it looks at most three bytes
// ahead): each step consumes bytes or fails, so the work is one pass over
// the name, and the depth of nesting is bounded, so a crafted name cannot
// exhaust the stack. A name the grammar does not define marks nothing.
class MarkParser {
 public:
  explicit MarkParser(std::string_view name) : name_(name) {}

  StringMarks parse() {
    if (!consume("_Z") || !encoding() || !cloneSuffixes() || at_ != name_.size()) return {};
    return marks_;
  }

 private:
  // Where a name component stands: std, for the marks, is the namespace
  // ::std itself (St, or "std" first in a qualified name).
  enum class Scope { global, std, other };

  // Deeper than any name a compiler writes, shallow enough for any stack.
  static constexpr int maximumDepth = 1024;

  class Nesting {
   public:
    explicit Nesting(int& depth) : depth_(++depth) {}
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;
    ~Nesting() { --depth_; }
    [[nodiscard]] bool tooDeep() const { return depth_ > maximumDepth; }

   private:
    int& depth_;
  };

  [[nodiscard]] char peek(std::size_t ahead = 0) const {
    return at_ + ahead < name_.size() ? name_[at_ + ahead] : '\0';
  }
  bool consume(char c) {
    if (peek() != c) return false;
    ++at_;
    return true;
  }
  bool consume(std::string_view text) {
    if (name_.substr(at_, text.size()) != text) return false;
    at_ += text.size();
    return true;
  }
  bool digits() {
    const std::size_t start = at_;
    while (isDigit(peek())) ++at_;
    return at_ > start;
  }
  // <number> ::= [n] <decimal digits>
  bool number() {
    consume('n');
    return digits();
  }
  // [<decimal digits>] _, as template parameters and discriminators end.
  bool optionalNumberThen(char end) {
    digits();
    return consume(end);
  }
  // <seq-id> _, in base 36.
  bool seqIdThen(char end) {
    while (isDigit(peek()) || (peek() >= 'A' && peek() <= 'Z')) ++at_;
    return consume(end);
  }

  // mangled_encodings.cpp
  bool cloneSuffixes();
  bool encoding();
  bool specialName();
  bool callOffset();

  // mangled_names.cpp
  bool name(Scope scope);
  bool nestedName();
  bool prefixComponent(bool first, Scope& scope);
  bool localName();
  bool discriminator();
  bool unqualifiedName(Scope scope, Scope& next);
  bool identifierIn(Scope scope, Scope& next);
  bool unnamedName();
  void noteStdName(std::string_view identifier);
  bool abiTags();
  bool constructorName();
  bool destructorName();
  bool unnamedTypeName();
  bool operatorName();
  std::optional<std::string_view> sourceName();
  bool substitution();

  // mangled_types.cpp
  bool templateArgs();
  bool templateArg();
  bool templateArgsThen(char end);
  bool templateParam();
  [[nodiscard]] bool isTemplateParamDecl() const;
  bool templateParamDecl();
  bool type();
  bool builtinD();
  bool decltypeType();
  bool functionType();
  bool arrayType();
  bool literal();

  // mangled_expressions.cpp
  bool expression();
  bool operands(OperatorKind kind);
  bool newOperands();
  bool subobjectOperands();
  bool foldOperator();
  bool expressionsThen(char end);
  bool bracedsThen(char end);
  bool braced();
  bool functionParam();
  bool unresolvedName();
  bool unresolvedType();
  bool simpleId(Scope scope, Scope& next);
  bool baseUnresolvedName(Scope scope);

  std::string_view name_;
  std::size_t at_ = 0;
  int depth_ = 0;
  StringMarks marks_;
};

}  // namespace mangled_grammar

#endif  // ORVANDEL_TOOLS_MANGLED_GRAMMAR_H
