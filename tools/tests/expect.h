// The few checks the tool's table tests need: each failure prints a line
// and counts, and main returns whether any did.
//
//   expect(verdict == Verdict::served, "the C++11 caller is served");
//   return failures() == 0 ? 0 : 1;

#ifndef ORVANDEL_TOOLS_TESTS_EXPECT_H
#define ORVANDEL_TOOLS_TESTS_EXPECT_H

#include <iostream>
#include <string>

inline int& failures() {
  static int count = 0;
  return count;
}

inline void fail(const std::string& what) {
  std::cout << "FAIL: " << what << '\n';
  ++failures();
}

inline void expect(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

#endif  // ORVANDEL_TOOLS_TESTS_EXPECT_H
