// The one routine that writes what orvandel-compat prints: it escapes every
// byte that is not plain text, whatever the locale, since names and paths
// come from files, and a name with ESC, CR or a newline in it must not act
// on the terminal or forge a line.
//
//   escaped("a\nb\x1b[2J\xc2\x9b");  // "a\\x0ab\\x1b[2J\\xc2\\x9b"

#ifndef ORVANDEL_TOOLS_ESCAPED_OUTPUT_H
#define ORVANDEL_TOOLS_ESCAPED_OUTPUT_H

#include <string>
#include <string_view>

// The bytes with every C0 control, DEL and C1 control (a byte 0x80-0x9f
// that is not part of a UTF-8 character, and U+0080-U+009F in UTF-8)
// written as \xNN, and a backslash as \\. Other UTF-8 characters are kept.
std::string escaped(std::string_view bytes);

// Standard output and standard error, every line escaped. A failed write is
// remembered, so that finish() can report it and the command exit 2.
class Output {
 public:
  void line(std::string_view text);
  // "orvandel-compat: TEXT" on standard error.
  void error(std::string_view text);
  // Flushes standard output; false, after saying so on standard error, if
  // any write to it failed.
  bool finish();

 private:
  int writeError_ = 0;
};

#endif  // ORVANDEL_TOOLS_ESCAPED_OUTPUT_H
