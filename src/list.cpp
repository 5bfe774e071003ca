// The element list itself: lifetime and single-element operations.

#include "orvandel/SambaArray.h"

#include <algorithm>
#include <cstring>
#include <utility>

SambaArray::SambaArray() = default;

// Members go in reverse order: the elements first, then spareList.
SambaArray::~SambaArray() = default;

std::list<std::string>::iterator SambaArray::begin() { return elementList.begin(); }

std::list<std::string>::iterator SambaArray::end() { return elementList.end(); }

int SambaArray::chkEmpty() { return elementList.empty() ? 1 : 0; }

// std::list keeps its length, so counting needs no walk.
int SambaArray::size() { return static_cast<int>(elementList.size()); }

// The parameter is already the caller's copy: moving it in leaves the node as
// the only allocation, and a failed node allocation leaves the list as it was.
void SambaArray::add(std::string text) { elementList.push_back(std::move(text)); }

// A hand loop, sizes first and then bytes: std::list::remove, which splices
// the matches into a list of its own and compares with operator==, took 1.14
// to 1.29 times its instructions, and the same loop with operator== 1.05 to
// 1.12 times (bench/README.md, remove).
void SambaArray::remove(std::string text) {
  for (auto element = elementList.begin(); element != elementList.end();) {
    if (element->size() == text.size() &&
        std::memcmp(element->data(), text.data(), text.size()) == 0) {
      element = elementList.erase(element);
    } else {
      ++element;
    }
  }
}

int SambaArray::isPresent(std::string text) {
  return std::find(elementList.begin(), elementList.end(), text) != elementList.end() ? 1 : 0;
}
