// The element list itself: lifetime and single-element operations.

#include "orvandel/SambaArray.h"

#include <algorithm>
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

void SambaArray::remove(std::string text) { elementList.remove(text); }

int SambaArray::isPresent(std::string text) {
  return std::find(elementList.begin(), elementList.end(), text) != elementList.end() ? 1 : 0;
}
