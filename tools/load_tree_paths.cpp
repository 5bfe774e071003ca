// ld.so's search paths, expanded as it expands them.

#include "load_tree_paths.h"

#include <cctype>
#include <filesystem>
#include <string_view>

namespace {

// $NAME or ${NAME} at `at`: the name's length in the text, 0 if none of ours.
std::size_t token(const std::string& text, std::size_t at, std::string_view name) {
  // Both spellings are built so that "${LIB}" counts its braces, 6 characters, and "$LIB" counts
  // 4. A spelling cut off by the end of the text compares unequal, but `at` itself must not lie
  // past the end, or compare throws.
  const std::string plain = "$" + std::string(name);
  const std::string braced = "${" + std::string(name) + "}";
  if (text.compare(at, braced.size(), braced) == 0) return braced.size();
  if (text.compare(at, plain.size(), plain) != 0) return 0;
  // The plain form has no closing mark, so the next character decides: "$LIB/x" gives 4, while
  // "$LIBS" is another name and gives 0. The cast keeps negative chars out of isalnum, where they
  // are undefined.
  const std::size_t end = at + plain.size();
  const bool more = end < text.size() &&
                    (std::isalnum(static_cast<unsigned char>(text[end])) != 0 || text[end] == '_');
  return more ? 0 : plain.size();
}

}  // namespace

std::string directoryOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // The root needs its own case because substr(0, 0) would turn "/lib" into an empty string.
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::optional<Expanded> expand(const std::string& entry, const std::string& origin,
                               const std::string& lib, const std::string& platform) {
  Expanded result;
  for (std::size_t at = 0; at < entry.size();) {
    if (entry[at] != '$') {
      result.directory += entry[at++];
      continue;
    }
    if (const std::size_t length = token(entry, at, "ORIGIN"); length > 0) {
      // Only a leading token counts: "/x/$ORIGIN" is expanded too but leaves the flag false.
      if (at == 0) result.fromOrigin = true;
      result.directory += origin;
      at += length;
    } else if (const std::size_t libLength = token(entry, at, "LIB"); libLength > 0) {
      result.directory += lib;
      at += libLength;
    } else if (const std::size_t platformLength = token(entry, at, "PLATFORM");
               platformLength > 0) {
      result.directory += platform;
      at += platformLength;
    } else {
      // A lone "$" ends here as well, and the text expanded so far is dropped with it.
      return std::nullopt;
    }
  }
  return result;
}

std::vector<std::string> splitPath(const std::string& list) {
  std::vector<std::string> parts;
  std::string part;
  for (const char c : list) {
    if (c == ':' || c == ';') {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  // The last entry has no separator after it. Empty entries are kept, so "a::b" gives three parts
  // and an empty list gives one empty part.
  parts.push_back(part);
  return parts;
}

std::string underRoot(const std::string& root, const std::string& path) {
  if (root.empty() || root == "/") return path;
  // `path` brings its own leading slash, so one trailing slash of the root is cut: "/scratch/" and
  // "/usr/lib" give "/scratch/usr/lib".
  return (root.back() == '/' ? root.substr(0, root.size() - 1) : root) + path;
}

std::string lexicallyNormal(const std::string& path) {
  // This works on the text alone and follows no symbolic links: "/opt/app/bin/../lib" becomes
  // "/opt/app/lib" whether or not either exists.
  return std::filesystem::path(path).lexically_normal().string();
}
