// The one writer of everything orvandel-compat prints, which escapes every
// byte that is not plain text.

#include "escaped_output.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text.h"

namespace {

void write(std::FILE* stream, const std::string& text, int& writeError) {
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() && writeError == 0) {
    writeError = errno != 0 ? errno : EIO;
  }
}

// The length of the UTF-8 sequence that starts at `at`, and its code point;
// 0 if the bytes there are not one.
std::size_t utf8Sequence(std::string_view bytes, std::size_t at, std::uint32_t& codePoint) {
  const auto lead = static_cast<unsigned char>(bytes[at]);
  std::size_t length = 0;
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2;
    codePoint = lead & 0x1fU;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3;
    codePoint = lead & 0x0fU;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4;
    codePoint = lead & 0x07U;
  } else {
    return 0;
  }
  if (bytes.size() - at < length) return 0;
  for (std::size_t index = 1; index < length; ++index) {
    const auto next = static_cast<unsigned char>(bytes[at + index]);
    if ((next & 0xc0U) != 0x80) return 0;
    codePoint = (codePoint << 6) | (next & 0x3fU);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
  constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < smallest[length] || codePoint > 0x10ffff ||
      (codePoint >= 0xd800 && codePoint <= 0xdfff)) {
    return 0;
  }
  return length;
}

// The controls that reorder what a terminal shows (the marks U+061C,
// U+200E and U+200F, the embeddings and overrides U+202A-U+202E, the
// isolates U+2066-U+2069): a name could make its line read otherwise.
bool isBidirectionalControl(std::uint32_t codePoint) {
  return codePoint == 0x061c || codePoint == 0x200e || codePoint == 0x200f ||
         (codePoint >= 0x202a && codePoint <= 0x202e) ||
         (codePoint >= 0x2066 && codePoint <= 0x2069);
}

}  // namespace

std::string escaped(std::string_view bytes) {
  std::string text;
  text.reserve(bytes.size());
  const auto hex = [&](unsigned char byte) {
    text += "\\x";
    appendHex(text, byte);
  };
  for (std::size_t index = 0; index < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[index]);
    std::uint32_t codePoint = 0;
    const std::size_t length = byte >= 0x80 ? utf8Sequence(bytes, index, codePoint) : 0;
    if (length > 0) {
      // A C1 control or a bidirectional control in UTF-8 is escaped byte by
      // byte; any other character is kept whole.
      const bool control = codePoint <= 0x9f || isBidirectionalControl(codePoint);
      for (std::size_t part = 0; part < length; ++part) {
        const auto each = static_cast<unsigned char>(bytes[index + part]);
        if (control) {
          hex(each);
        } else {
          text += static_cast<char>(each);
        }
      }
      index += length;
      continue;
    }
    // Every byte of 0x80 and above left here is no part of a UTF-8
    // character: raw, it would make the line invalid UTF-8.
    if (byte < 0x20 || byte >= 0x7f) {
      hex(byte);
    } else if (byte == '\\') {
      text += "\\\\";
    } else {
      text += static_cast<char>(byte);
    }
    ++index;
  }
  return text;
}

void Output::line(std::string_view text) {
  errno = 0;
  write(stdout, escaped(text) + "\n", writeError_);
}

void Output::error(std::string_view text) {
  // So that the message follows the lines before it.
  errno = 0;
  if (std::fflush(stdout) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  int ignored = 0;
  write(stderr, "orvandel-compat: " + escaped(text) + "\n", ignored);
}

bool Output::finish() {
  errno = 0;
  if (std::fflush(stdout) != 0 && writeError_ == 0) writeError_ = errno != 0 ? errno : EIO;
  if (writeError_ == 0 && std::ferror(stdout) != 0) writeError_ = EIO;
  if (writeError_ == 0) return true;
  error(std::string("write error on standard output: ") + std::strerror(writeError_));
  return false;
}
