// Every allocation of every operation fails in turn: N = 1, 2, 3, ... until
// the operation completes without meeting the failure, once with only the
// N-th allocation failing and once with every allocation from the N-th on.
// After each failure the caller must get std::bad_alloc, the object must be
// whole as documented, and nothing may leak.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <new>
#include <string>

#include "failing_allocator.h"
#include "literal_model.h"
#include "orvandel/SambaArray.h"

namespace {

using Elements = std::list<std::string>;
using failing_allocator::Mode;

std::string manyFields(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " field" + std::to_string(i) + " ,";
  return text;
}

const struct Input {
  const char* name;
  std::string held;  // what the object holds before the operation
  std::string text;  // the operation's argument
} kInputs[] = {
    {"short setting", "", "alpha, beta,,gamma "},
    {"long fields", "", " a field longer than the short buffer , and another long field,x"},
    {"200 fields", "", manyFields(200)},
    {"held elements", "held one, a held element longer than the buffer",
     "r, a new field longer than the buffer,s"},
};

// Injection points reached, per operation and input, for the summary.
std::map<std::string, std::map<std::string, std::size_t>>& injectionPoints() {
  static std::map<std::string, std::map<std::string, std::size_t>> points;
  return points;
}

// Runs `operation` with the N-th allocation failing for N = 1, 2, ... in both
// modes. `check(failed)` runs after every attempt, failed or not, with the
// allocator disarmed. Returns after the first attempt that met no failure.
void failEachAllocation(const std::string& operation, const Input& input,
                        const std::function<void()>& prepare,
                        const std::function<void()>& operationCall,
                        const std::function<void(bool failed)>& check,
                        const std::function<void()>& cleanUp) {
  for (Mode mode : {Mode::kFailOnce, Mode::kFailFromThenOn}) {
    for (std::size_t failAt = 1;; ++failAt) {
      const long liveBefore = failing_allocator::live();
      prepare();
      bool failed = false;
      failing_allocator::arm(failAt, mode);
      try {
        operationCall();
      } catch (const std::bad_alloc&) {
        failed = true;
      } catch (...) {
        failing_allocator::disarm();
        FAIL() << operation << " on " << input.name << ": not std::bad_alloc at " << failAt;
      }
      failing_allocator::disarm();
      const bool metFailure = failing_allocator::failures() != 0;
      ASSERT_EQ(failed, metFailure) << operation << " on " << input.name << " at " << failAt
                                    << ": a refused allocation must reach the caller";
      check(failed);
      cleanUp();
      ASSERT_EQ(failing_allocator::live(), liveBefore)
          << operation << " on " << input.name << " leaked at " << failAt;
      if (!metFailure) {
        injectionPoints()[operation][input.name] = failAt - 1;
        break;
      }
    }
  }
}

// After a failed parse the list must be what it held, then a prefix of the
// fields this call would append, each complete.
void expectHeldThenPrefix(const Elements& actual, const Elements& held, const Elements& fields,
                          bool failed) {
  ASSERT_GE(actual.size(), held.size());
  auto appended = std::next(actual.begin(), static_cast<std::ptrdiff_t>(held.size()));
  ASSERT_TRUE(std::equal(held.begin(), held.end(), actual.begin()));
  const auto appendedCount = static_cast<std::size_t>(std::distance(appended, actual.end()));
  ASSERT_LE(appendedCount, fields.size());
  if (!failed) {
    ASSERT_EQ(appendedCount, fields.size());
  }
  ASSERT_TRUE(std::equal(appended, actual.end(), fields.begin())) << "a partial field was appended";
}

class AllocFailureTest : public ::testing::TestWithParam<Input> {
 protected:
  SambaArray* list_ = nullptr;
  Elements held_;

  void makeList() {
    list_ = new SambaArray(GetParam().held.c_str());
    held_ = list_->elementList;
  }
  void dropList() {
    delete list_;
    list_ = nullptr;
    held_.clear();
  }
};

TEST_P(AllocFailureTest, ConstructorReleasesWhatItAppended) {
  const Input& input = GetParam();
  const Elements fields = literal::parse(input.text);
  SambaArray* constructed = nullptr;
  failEachAllocation(
      "SambaArray(const char*)", input, [] {},
      [&] { constructed = new SambaArray(input.text.c_str()); },
      [&](bool failed) {
        if (!failed) {
          ASSERT_EQ(constructed->elementList, fields);
        }
      },
      [&] {
        delete constructed;
        constructed = nullptr;
      });
}

TEST_P(AllocFailureTest, AddLeavesTheListUnchanged) {
  const Input& input = GetParam();
  failEachAllocation(
      "add", input, [&] { makeList(); }, [&] { list_->add(input.text); },
      [&](bool failed) {
        Elements expected = held_;
        if (!failed) expected.push_back(input.text);
        ASSERT_EQ(list_->elementList, expected);
      },
      [&] { dropList(); });
}

TEST_P(AllocFailureTest, SplitArrayStrKeepsCompleteFieldsOnly) {
  const Input& input = GetParam();
  const Elements fields = literal::parse(input.text);
  failEachAllocation(
      "splitArrayStr", input, [&] { makeList(); }, [&] { list_->splitArrayStr(input.text); },
      [&](bool failed) { expectHeldThenPrefix(list_->elementList, held_, fields, failed); },
      [&] { dropList(); });
}

TEST_P(AllocFailureTest, PopulateKeepsCompleteFieldsOnly) {
  const Input& input = GetParam();
  const Elements fields = literal::parse(input.text);
  int result = -1;
  failEachAllocation(
      "populate", input, [&] { makeList(); },
      [&] {
        result = -1;
        result = list_->populate(input.text.c_str());
      },
      [&](bool failed) {
        if (!held_.empty()) {
          ASSERT_FALSE(failed) << "populate of a non-empty list allocates nothing";
          ASSERT_EQ(result, 0);
          ASSERT_EQ(list_->elementList, held_);
          return;
        }
        if (!failed) {
          ASSERT_EQ(result, 1);
        }
        expectHeldThenPrefix(list_->elementList, held_, fields, failed);
      },
      [&] { dropList(); });
}

TEST_P(AllocFailureTest, ToStringLeavesTheObjectUnchanged) {
  const Input& input = GetParam();
  std::string rendered;
  failEachAllocation(
      "toString", input,
      [&] {
        makeList();
        list_->splitArrayStr(input.text);
        held_ = list_->elementList;
      },
      [&] { rendered = list_->toString(); },
      [&](bool failed) {
        ASSERT_EQ(list_->elementList, held_);
        if (!failed) {
          ASSERT_EQ(rendered, literal::toString(held_));
        }
      },
      [&] {
        std::string().swap(rendered);  // assigning would keep the buffer
        dropList();
      });
}

TEST_P(AllocFailureTest, ToArrayIsAllOrNothing) {
  const Input& input = GetParam();
  char** copies = nullptr;
  failEachAllocation(
      "toArray", input,
      [&] {
        makeList();
        list_->splitArrayStr(input.text);
        held_ = list_->elementList;
        copies = nullptr;
      },
      [&] { copies = list_->toArray(); },
      [&](bool failed) {
        ASSERT_EQ(list_->elementList, held_);
        if (failed) return;  // the leak check after cleanUp proves nothing is left
        auto element = held_.begin();
        for (std::size_t i = 0; i < held_.size(); ++i, ++element) {
          ASSERT_STREQ(copies[i], element->c_str());
        }
      },
      [&] {
        for (int i = 0; copies != nullptr && i < list_->size(); ++i) std::free(copies[i]);
        std::free(copies);
        copies = nullptr;
        dropList();
      });
}

INSTANTIATE_TEST_SUITE_P(Inputs, AllocFailureTest, ::testing::ValuesIn(kInputs),
                         [](const ::testing::TestParamInfo<Input>& info) {
                           std::string name = info.param.name;
                           for (char& c : name) {
                             if (c == ' ') c = '_';
                           }
                           return name;
                         });

TEST(AllocatorTest, StrdupInsideTheCLibraryReachesTheReplacement) {
  failing_allocator::arm(1, Mode::kFailOnce);
  char* copy = strdup("reaches");
  failing_allocator::disarm();
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(failing_allocator::failures(), 1U);
  std::free(copy);
}

TEST(AllocatorTest, TheLibrarysOwnAllocationsReachTheReplacement) {
  failing_allocator::arm(1, Mode::kFailOnce);
  EXPECT_THROW(SambaArray("one"), std::bad_alloc);
  failing_allocator::disarm();
}

TEST(AllocatorTest, EmptyToArrayMayGetNullFromMallocOfZero) {
  SambaArray empty;
  failing_allocator::arm(1, Mode::kFailFromThenOn);
  char** copies = empty.toArray();
  failing_allocator::disarm();
  EXPECT_EQ(failing_allocator::failures(), 1U) << "toArray asked malloc for its zero-size block";
  EXPECT_EQ(copies, nullptr);
  std::free(copies);
}

// Prints the injection points reached, the figures quoted in reviews.
class Summary : public ::testing::Environment {
 public:
  void TearDown() override {
    std::printf("\nInjection points reached (allocations per call), each failed in both modes:\n");
    for (const auto& [operation, byInput] : injectionPoints()) {
      std::printf("  %-24s", operation.c_str());
      for (const auto& [input, points] : byInput) std::printf("  %s: %zu", input.c_str(), points);
      std::printf("\n");
    }
  }
};

const auto* const kSummary = ::testing::AddGlobalTestEnvironment(new Summary);

}  // namespace
