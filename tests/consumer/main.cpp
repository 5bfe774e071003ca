#include <orvandel/SambaArray.h>

#include <cstdio>
#include <cstdlib>

int main() {
  SambaArray list("alpha, beta,,gamma ");
  list.add("delta");
  list.remove("beta");
  char** copies = list.toArray();
  const int count = list.size();
  for (int i = 0; i < count; ++i) std::free(copies[i]);
  std::free(copies);
  const std::string rendered = list.toString();
  std::printf("%s\n", rendered.c_str());
  // The string ABI this program was compiled with, as its build chose it.
  std::printf("string ABI: %s\n", _GLIBCXX_USE_CXX11_ABI ? "C++11" : "legacy");
  // The version of the installed header, as a string and as its parts.
  std::printf("version: %s %d.%d.%d %d\n", ORVANDEL_VERSION_STRING, ORVANDEL_VERSION_MAJOR,
              ORVANDEL_VERSION_MINOR, ORVANDEL_VERSION_PATCH, ORVANDEL_VERSION);
  return rendered == " alpha, gamma, delta" && count == 3 ? 0 : 1;
}
