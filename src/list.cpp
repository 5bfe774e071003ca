// The element list itself: lifetime and single-element operations.

#include <algorithm>
#include <utility>

#include "orvandel/SambaArray.h"
#include "text.h"

SambaArray::SambaArray() = default;

// Members go in reverse order: the elements first, then spareList.
SambaArray::~SambaArray() = default;

std::list<std::string>::iterator SambaArray::begin() { return elementList.begin(); }

std::list<std::string>::iterator SambaArray::end() { return elementList.end(); }

int SambaArray::chkEmpty() { return elementList.empty() ? 1 : 0; }

// Constant time with the C++11 list, which keeps its length; the legacy
// flavour's list keeps none and walks (its layout is fixed by its callers).
// The int cannot overflow where the library ships: on i386 each node takes
// at least 16 bytes, so a list holds fewer than 2^28 elements.
int SambaArray::size() { return static_cast<int>(elementList.size()); }

// The parameter is already the caller's copy: moving it in leaves the node as
// the only allocation, and a failed node allocation leaves the list as it was.
void SambaArray::add(std::string text) { elementList.push_back(std::move(text)); }

// A hand loop rather than std::list::remove, which splices the matches into a
// list of its own first (bench/README.md, remove).
void SambaArray::remove(std::string text) {
  for (auto element = elementList.begin(); element != elementList.end();) {
    if (orvandel::sameBytes(*element, text)) {
      element = elementList.erase(element);
    } else {
      ++element;
    }
  }
}

int SambaArray::isPresent(std::string text) {
  const auto found = std::find_if(
      elementList.cbegin(), elementList.cend(),
      [&text](const std::string& element) { return orvandel::sameBytes(element, text); });
  return found != elementList.cend() ? 1 : 0;
}
