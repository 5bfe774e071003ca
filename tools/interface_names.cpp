// Classifying mangled names by the std::string they show.

#include "interface_names.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>

#include "text.h"

namespace {

// The legacy flavour's names that show no string.
constexpr std::string_view unmarkedLegacyNames[] = {
    "_ZN10SambaArray5beginEv",
    "_ZN10SambaArray3endEv",
    "_ZN10SambaArray8toStringEv",
};

constexpr std::string_view stripNames[] = {
    "_Z5stripRSs",
    "_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
    "_Z5stripRNSt3__112basic_stringIcNS_11char_traitsIcEENS_9allocatorIcEEEE",
};

// Both flavours' exports (tests/exported-symbols*.txt), as C++ writes them.
constexpr std::pair<std::string_view, std::string_view> libraryNames[] = {
    {"_Z5stripRSs", "strip(std::string&)"},
    {"_Z5stripRNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "strip(std::__cxx11::string&)"},
    {"_ZN10SambaArray11removeCharsERSsPKc", "SambaArray::removeChars(std::string&, char const*)"},
    {"_ZN10SambaArray11removeCharsERNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEPKc",
     "SambaArray::removeChars(std::__cxx11::string&, char const*)"},
    {"_ZN10SambaArray13splitArrayStrESs", "SambaArray::splitArrayStr(std::string)"},
    {"_ZN10SambaArray13splitArrayStrENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::splitArrayStr(std::__cxx11::string)"},
    {"_ZN10SambaArray3addESs", "SambaArray::add(std::string)"},
    {"_ZN10SambaArray3addENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::add(std::__cxx11::string)"},
    {"_ZN10SambaArray6removeESs", "SambaArray::remove(std::string)"},
    {"_ZN10SambaArray6removeENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::remove(std::__cxx11::string)"},
    {"_ZN10SambaArray9isPresentESs", "SambaArray::isPresent(std::string)"},
    {"_ZN10SambaArray9isPresentENSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE",
     "SambaArray::isPresent(std::__cxx11::string)"},
    {"_ZN10SambaArray5beginEv", "SambaArray::begin()"},
    {"_ZN10SambaArray5beginB5cxx11Ev", "SambaArray::begin[abi:cxx11]()"},
    {"_ZN10SambaArray3endEv", "SambaArray::end()"},
    {"_ZN10SambaArray3endB5cxx11Ev", "SambaArray::end[abi:cxx11]()"},
    {"_ZN10SambaArray8toStringEv", "SambaArray::toString()"},
    {"_ZN10SambaArray8toStringB5cxx11Ev", "SambaArray::toString[abi:cxx11]()"},
    {"_ZN10SambaArray4sizeEv", "SambaArray::size()"},
    {"_ZN10SambaArray7toArrayEv", "SambaArray::toArray()"},
    {"_ZN10SambaArray8chkEmptyEv", "SambaArray::chkEmpty()"},
    {"_ZN10SambaArray8populateEPKc", "SambaArray::populate(char const*)"},
    {"_ZN10SambaArrayC1EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC2EPKc", "SambaArray::SambaArray(char const*)"},
    {"_ZN10SambaArrayC1Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayC2Ev", "SambaArray::SambaArray()"},
    {"_ZN10SambaArrayD1Ev", "SambaArray::~SambaArray()"},
    {"_ZN10SambaArrayD2Ev", "SambaArray::~SambaArray()"},
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }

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
    if (entry.code == code) return &entry;
  }
  return nullptr;
}

OperatorKind operatorKind(std::string_view code) {
  const OperatorCode* entry = findOperator(code);
  return entry == nullptr ? OperatorKind::none : entry->kind;
}

// Reads a mangled name by the Itanium C++ ABI's grammar (with GCC's and
// Clang's extensions to it) and notes the standard library types it names.
// Recursive descent that never backtracks (it looks at most three bytes
// ahead): each step consumes bytes or fails, so the work is one pass over
// the name, and the depth of nesting is bounded, so a crafted name cannot
// exhaust the stack. A name the grammar does not define marks nothing.
// NOLINTBEGIN(misc-no-recursion): the grammar nests; Nesting bounds the depth.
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

  // .cold, .isra.0, .constprop.1.part.0: GCC's clones of a function.
  bool cloneSuffixes() {
    while (peek() == '.' && (isLower(peek(1)) || isDigit(peek(1)) || peek(1) == '_')) {
      ++at_;
      while (isLower(peek()) || isDigit(peek()) || peek() == '_') ++at_;
    }
    return true;
  }

  // <encoding> ::= <name> [<bare-function-type>] | <special-name>. Whether
  // a return type leads the parameters does not change which bytes are
  // types, so the parameter types are read as one run.
  bool encoding() {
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

  bool specialName() {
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
  bool callOffset() {
    if (consume('h')) return number() && consume('_');
    return consume('v') && number() && consume('_') && number() && consume('_');
  }

  bool name(Scope scope) {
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
  bool nestedName() {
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
  bool prefixComponent(bool first, Scope& scope) {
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
  bool localName() {
    ++at_;  // Z
    if (!encoding() || !consume('E')) return false;
    if (consume('s')) return discriminator();
    if (consume('d')) return optionalNumberThen('_') && name(Scope::other);
    return name(Scope::other) && discriminator();
  }

  // _ <digit> | __ <number> _, or none.
  bool discriminator() {
    if (peek() == '_' && isDigit(peek(1))) {
      at_ += 2;
      return true;
    }
    return !consume("__") || (digits() && consume('_'));
  }

  // A name inside its scope. `next` is the scope it opens as a prefix.
  bool unqualifiedName(Scope scope, Scope& next) {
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

  bool identifierIn(Scope scope, Scope& next) {
    const std::optional<std::string_view> identifier = sourceName();
    if (!identifier.has_value()) return false;
    if (scope == Scope::std) noteStdName(*identifier);
    if (scope == Scope::global && *identifier == "std") next = Scope::std;
    if (scope == Scope::global && *identifier == "__gnu_debug") marks_.debugMode = true;
    return true;
  }

  // The unqualified names that are not identifiers.
  bool unnamedName() {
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
  void noteStdName(std::string_view identifier) {
    if (identifier == "__cxx11") marks_.cxx11 = true;
    if (identifier == "__1") marks_.libcxx = true;
    if (identifier == "__debug") marks_.debugMode = true;
    if (identifier == "string" || identifier == "basic_string" || identifier == "list") {
      marks_.legacy = true;
    }
  }

  bool abiTags() {
    while (consume('B')) {
      const std::optional<std::string_view> tag = sourceName();
      if (!tag.has_value()) return false;
      if (*tag == "cxx11") marks_.cxx11 = true;
    }
    return true;
  }

  // C1 to C5, and CI1, CI2 <base type> (an inheriting constructor).
  bool constructorName() {
    ++at_;  // C
    const bool inheriting = consume('I');
    const char kind = peek();
    if (kind < '1' || kind > '5') return false;
    ++at_;
    return !inheriting || type();
  }

  // D0 to D5
  bool destructorName() {
    if (peek() != 'D' || peek(1) < '0' || peek(1) > '5') return false;
    at_ += 2;
    return true;
  }

  // Ut [<number>] _, Ul <lambda-sig> E [<number>] _, Ub [<number>] _
  bool unnamedTypeName() {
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

  bool operatorName() {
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
  std::optional<std::string_view> sourceName() {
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
  bool substitution() {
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

  bool templateArgs() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep() || !consume('I')) return false;
    while (!consume('E')) {
      if (consume('Q')) return expression() && consume('E');  // a requires-clause
      if (!templateArg()) return false;
    }
    return true;
  }

  bool templateArg() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return false;
    if (consume('X')) return expression() && consume('E');
    if (consume('J') || consume('I')) return templateArgsThen('E');  // a pack; I before GCC 4.7
    if (consume('L')) return literal();
    if (isTemplateParamDecl()) return templateParamDecl() && templateArg();
    return type();
  }

  // T [<number>] _, and TL <number> _ [<number>] _ (a lambda's)
  bool templateParam() {
    ++at_;  // T
    if (consume('L') && !(digits() && consume('_'))) return false;
    return optionalNumberThen('_');
  }

  [[nodiscard]] bool isTemplateParamDecl() const {
    return peek() == 'T' && std::string_view("yknpt").find(peek(1)) != std::string_view::npos;
  }

  // Ty, Tk <constraint>, Tn <type>, Tt <decl>* E, Tp <decl>
  bool templateParamDecl() {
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

  bool type() {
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
  bool builtinD() {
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
  bool decltypeType() {
    at_ += 2;
    return expression() && consume('E');
  }

  // [Do | DO <expression> E | Dw <type>+ E] [Dx] F [Y] <return type> <parameter type>+
  // [<ref-qualifier>] E
  bool functionType() {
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
  bool arrayType() {
    ++at_;  // A
    if (!digits() && peek() != '_' && !expression()) return false;
    return consume('_') && type();
  }

  // After L: <type> <value> E, or an external name _Z <encoding> E.
  bool literal() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return false;
    if (consume("_Z") || consume('Z')) return encoding() && consume('E');
    if (!type()) return false;
    // The value: a number, hexadecimal float digits, a complex's _.
    while (isDigit(peek()) || isLower(peek()) || peek() == '_') ++at_;
    return consume('E');
  }

  bool expression() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return false;
    const char c = peek();
    if (consume('L')) return literal();
    if (c == 'T') return templateParam();
    if (c == 'f' && (peek(1) == 'p' || (peek(1) == 'L' && isDigit(peek(2))))) {
      return functionParam();
    }
    if (c == 'u' && isDigit(peek(1))) {  // a vendor's: u <name> <template-arg>* E
      ++at_;
      return sourceName().has_value() && templateArgsThen('E');
    }
    const bool global = consume("gs");
    const std::string_view code = name_.substr(at_, 2);
    const OperatorKind kind = operatorKind(code);
    if (kind == OperatorKind::none ||
        (global && code != "nw" && code != "na" && code != "dl" && code != "da")) {
      return unresolvedName();
    }
    at_ += 2;
    if ((code == "pp" || code == "mm") && peek() == '_') ++at_;  // the prefix form
    return operands(kind);
  }

  // What follows an operator's code.
  bool operands(OperatorKind kind) {
    switch (kind) {
      case OperatorKind::none:
        return false;
      case OperatorKind::unary:
        return expression();
      case OperatorKind::binary:
        return expression() && expression();
      case OperatorKind::ternary:
        return expression() && expression() && expression();
      case OperatorKind::ofType:
        return type();
      case OperatorKind::cast:
        return type() && expression();
      case OperatorKind::member:  // x.y, x->y: the member a name, or GCC's L_Z <encoding> E
        return expression() && expression();
      case OperatorKind::call:
        return expression() && expressionsThen('E');
      case OperatorKind::callNotFound:  // (f)(...), which suppresses ADL
        return baseUnresolvedName(Scope::global) && expressionsThen('E');
      case OperatorKind::conversion:  // cv <type> <expression>, cv <type> _ <expression>* E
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
        number();
        return consume('E');
      case OperatorKind::unaryFold:  // fl <operator> <pack>
        return foldOperator() && expression();
      case OperatorKind::binaryFold:  // fL <operator> <pack> <init>
        return foldOperator() && expression() && expression();
    }
    return false;
  }

  // <expression>* _ <type> E, <expression>* _ <type> pi <expression>* E,
  // <expression>* _ <type> <braced initializer> E
  bool newOperands() {
    if (!expressionsThen('_') || !type()) return false;
    if (consume('E')) return true;
    if (consume("pi")) return expressionsThen('E');
    return expression() && consume('E');
  }

  bool subobjectOperands() {
    if (!type() || !expression()) return false;
    number();
    while (consume('_')) {
      if (!number()) return false;
    }
    consume('p');
    return consume('E');
  }

  bool templateArgsThen(char end) {
    while (!consume(end)) {
      if (!templateArg()) return false;
    }
    return true;
  }

  bool foldOperator() {
    if (operatorKind(name_.substr(at_, 2)) != OperatorKind::binary) return false;
    at_ += 2;
    return true;
  }

  bool expressionsThen(char end) {
    while (!consume(end)) {
      if (!expression()) return false;
    }
    return true;
  }

  // The members of an initializer list: di <field> <braced>, dx <index>
  // <braced>, dX <first> <last> <braced>, or an expression.
  bool bracedsThen(char end) {
    while (!consume(end)) {
      if (!braced()) return false;
    }
    return true;
  }
  bool braced() {
    const Nesting nesting(depth_);
    if (nesting.tooDeep()) return false;
    if (consume("di")) return sourceName().has_value() && braced();
    if (consume("dx")) return expression() && braced();
    if (consume("dX")) return expression() && expression() && braced();
    return expression();
  }

  // fp [<CV-qualifiers>] [<number>] _, fpT (this),
  // fL <level> p [<CV-qualifiers>] [<number>] _
  bool functionParam() {
    if (consume("fpT")) return true;
    if (consume("fL")) {
      if (!digits() || !consume('p')) return false;
    } else if (!consume("fp")) {
      return false;
    }
    while (consume('r') || consume('V') || consume('K')) {
    }
    return optionalNumberThen('_');
  }

  // A name a template could not resolve: [gs] <base>, sr <type> <base>,
  // srN <type> <qualifier>+ E <base>, [gs] sr <qualifier>+ E <base>, and
  // GCC's older sr <qualifier>+ <base>, without the E.
  bool unresolvedName() {
    if (!consume("sr")) return baseUnresolvedName(Scope::global);
    Scope scope = Scope::global;
    if (consume('N')) {
      if (!unresolvedType()) return false;
      while (!consume('E')) {
        Scope next = Scope::other;
        if (!simpleId(Scope::other, next)) return false;
      }
      return baseUnresolvedName(Scope::other);
    }
    if (!isDigit(peek())) return unresolvedType() && baseUnresolvedName(Scope::other);
    do {
      Scope next = Scope::other;
      if (!simpleId(scope, next)) return false;
      scope = next;
    } while (isDigit(peek()));
    if (peek() != 'E' || !(isDigit(peek(1)) || name_.substr(at_ + 1, 2) == "on" ||
                           name_.substr(at_ + 1, 2) == "dn")) {
      return true;  // the older form: the last qualifier was the name
    }
    ++at_;  // E
    return baseUnresolvedName(scope);
  }

  // <template-param> [<template-args>], <decltype>, <substitution>
  // [<template-args>], and GCC's St <unqualified-name> [<template-args>]
  bool unresolvedType() {
    if (peek() == 'T') return templateParam() && (peek() != 'I' || templateArgs());
    if (peek() == 'D' && (peek(1) == 'T' || peek(1) == 't')) return decltypeType();
    if (consume("St")) {
      Scope next = Scope::other;
      if (!unqualifiedName(Scope::std, next)) return false;
    } else if (peek() != 'S' || !substitution()) {
      return false;
    }
    return peek() != 'I' || templateArgs();
  }

  // <source-name> [<template-args>]
  bool simpleId(Scope scope, Scope& next) {
    next = Scope::other;
    const std::optional<std::string_view> identifier = sourceName();
    if (!identifier.has_value()) return false;
    if (scope == Scope::std) noteStdName(*identifier);
    if (peek() == 'I') return templateArgs();
    if (scope == Scope::global && *identifier == "std") next = Scope::std;
    return true;
  }

  // <simple-id>, on <operator> [<template-args>], dn <destructor>
  bool baseUnresolvedName(Scope scope) {
    Scope next = Scope::other;
    if (isDigit(peek())) return simpleId(scope, next);
    if (consume("dn")) {
      if (isDigit(peek())) return simpleId(scope, next);
      return unresolvedType();
    }
    consume("on");
    return operatorName() && (peek() != 'I' || templateArgs());
  }

  std::string_view name_;
  std::size_t at_ = 0;
  int depth_ = 0;
  StringMarks marks_;
};
// NOLINTEND(misc-no-recursion)

}  // namespace

const char* nameOf(StringAbi abi) {
  switch (abi) {
    case StringAbi::legacy:
      return "legacy";
    case StringAbi::cxx11:
      return "C++11";
    case StringAbi::neutral:
      break;
  }
  return "neutral";
}

StringMarks stringMarksOf(std::string_view mangled) {
  if (!startsWith(mangled, "_Z")) return {};
  return MarkParser(mangled).parse();
}

bool isInterfaceName(std::string_view mangled) {
  for (const std::string_view prefix : {"_ZN10SambaArray", "_ZNK10SambaArray"}) {
    if (startsWith(mangled, prefix) && mangled.size() > prefix.size()) return true;
  }
  return std::find(std::begin(stripNames), std::end(stripNames), mangled) != std::end(stripNames);
}

StringAbi stringAbiOf(std::string_view mangled) {
  if (std::find(std::begin(unmarkedLegacyNames), std::end(unmarkedLegacyNames), mangled) !=
      std::end(unmarkedLegacyNames)) {
    return StringAbi::legacy;
  }
  const StringMarks marks = stringMarksOf(mangled);
  if (marks.cxx11 && !marks.legacy) return StringAbi::cxx11;
  if (marks.legacy && !marks.cxx11) return StringAbi::legacy;
  return StringAbi::neutral;
}

std::string_view readableName(std::string_view mangled) {
  for (const auto& [name, readable] : libraryNames) {
    if (name == mangled) return readable;
  }
  return {};
}
