// The typical road of a list-valued setting: read it, test it, edit it,
// write it back, and hand its elements to C-style code.

#include <orvandel/SambaArray.h>

#include <cstdio>
#include <cstdlib>

namespace {

void show(const char* step, SambaArray& list) {
  std::printf("%-28s size %d:", step, list.size());
  for (const std::string& element : list) std::printf(" '%s'", element.c_str());
  std::printf("\n");
}

}  // namespace

int main() {
  const char* setting = "alpha, beta,,gamma ";
  std::printf("setting                      '%s'\n", setting);

  SambaArray names;
  names.populate(setting);
  show("parsed", names);

  std::printf("isPresent(\"beta\")            %d\n", names.isPresent("beta"));
  std::printf("isPresent(\"delta\")           %d\n", names.isPresent("delta"));

  names.add("delta");
  show("add(\"delta\")", names);
  names.remove("beta");
  show("remove(\"beta\")", names);

  std::printf("toString()                   '%s'\n", names.toString().c_str());

  char** copies = names.toArray();
  const int count = names.size();
  std::printf("toArray()                    %d C strings:", count);
  for (int i = 0; i < count; ++i) std::printf(" '%s'", copies[i]);
  std::printf("\n");
  for (int i = 0; i < count; ++i) std::free(copies[i]);
  std::free(copies);
  std::printf("freed\n");
  return 0;
}
