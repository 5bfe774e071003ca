// Every allocation of every operation fails in turn: N = 1, 2, 3, ... until
// the operation completes without meeting the failure, once with only the
// N-th allocation failing and once with every allocation from the N-th on.
// After each failure the caller must get std::bad_alloc, the object must be
// whole as documented, and nothing may leak.
//
// In the legacy flavour the copy-on-write string adds traps of its own: an
// argument copied from the caller's string shares its buffer, and so may an
// element; changing a shared text first copies it, and a failure of that copy
// inside a noexcept member would end the process. The trials below run on
// such shared texts, in both flavours alike.

#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <list>
#include <map>
#include <new>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "orvandel/SambaArray.h"
#include "reference_model.h"
#include "test_allocator.h"

namespace {

using Elements = std::list<std::string>;
using test_allocator::Mode;

std::string manyFields(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    // Every third field is past the short-string buffer, so it costs a second allocation.
    text += i % 3 == 0 ? " a field past the short buffer " : " field";
    text += std::to_string(i) + " ,";
  }
  return text;
}

struct Input {
  const char* name;
  std::string held;  // what the object holds before the operation, as text
  std::string text;  // the operation's argument
};

// Built on first use rather than at start-up, where a throw could not be caught.
const std::vector<Input>& inputs() {
  static const std::vector<Input> kInputs = {
      {"empty", "", ""},
      {"short setting", "", "alpha, beta,,gamma "},
      {"long fields", "", " a field longer than the short buffer , and another long field,x"},
      {"200 fields", "", manyFields(200)},
      {"held elements", "held one, a held element longer than the buffer",
       "r, a new field longer than the buffer,s"},
      {"padded text", "", "  long enough text  "},
      {"blanks only", "", "                    "},
  };
  return kInputs;
}

// Names the input in failure messages (gtest would dump the bytes).
void PrintTo(const Input& input, std::ostream* out) { *out << input.name; }

constexpr Mode kModes[] = {Mode::kFailOnce, Mode::kFailFromThenOn};

constexpr bool kCopyOnWrite = _GLIBCXX_USE_CXX11_ABI == 0;

// Read through const references, which never unshare a buffer.
bool shareBuffer(const std::string& left, const std::string& right) {
  return left.data() == right.data();
}

// Far above any input's count: an operation still allocating there never ends.
constexpr std::size_t kMostInjectionPoints = 100000;

const char* modeName(Mode mode) { return mode == Mode::kFailOnce ? "once" : "from then on"; }

// Injection points reached: operation -> input -> one count per mode.
using PointTable = std::map<std::string, std::map<std::string, std::vector<std::size_t>>>;
PointTable& injectionPoints() {
  static PointTable points;
  return points;
}

// One operation under every failure in turn. `prepare` builds the state with
// the allocator disarmed, `call` is the only code run armed, `check(failed)`
// judges what is left, `cleanUp` destroys every object; then live
// allocations must be back to where they were.
struct Trial {
  std::function<void()> prepare;
  std::function<void()> call;
  std::function<void(bool failed)> check;
  std::function<void()> cleanUp;
};

// Runs `call` with the allocator armed. Returns whether std::bad_alloc
// reached the caller; any other exception is a failure of the test.
bool failedWithBadAlloc(const std::function<void()>& call, std::size_t failAt, Mode mode) {
  bool failed = false;
  bool otherException = false;
  test_allocator::arm(failAt, mode);
  try {
    call();
  } catch (const std::bad_alloc&) {
    failed = true;
  } catch (...) {
    otherException = true;
  }
  test_allocator::disarm();
  EXPECT_FALSE(otherException) << "an exception other than std::bad_alloc";
  return failed;
}

// The allocation that the running trial refuses first (1-based), for checks
// that depend on where the failure came; the attempt count after the call
// also holds the thrown exception's own allocation.
std::size_t& refusedAllocation() {
  static std::size_t failAt = 0;
  return failAt;
}

void failEachAllocation(const std::string& operation, const Input& input, const Trial& trial) {
  for (Mode mode : kModes) {
    for (std::size_t failAt = 1;; ++failAt) {
      ASSERT_LT(failAt, kMostInjectionPoints) << operation << " on " << input.name;
      SCOPED_TRACE(operation + " on " + input.name + ", failing " + modeName(mode) +
                   " at allocation " + std::to_string(failAt));
      const long liveBefore = test_allocator::live();
      trial.prepare();
      refusedAllocation() = failAt;
      const bool failed = failedWithBadAlloc(trial.call, failAt, mode);
      const std::size_t reached = test_allocator::attempts();
      const bool metFailure = test_allocator::failures() != 0;
      ASSERT_TRUE(!failed || metFailure) << "std::bad_alloc with no allocation refused";
      // A refused allocation that the call absorbs is judged by its result:
      // check(false) demands the complete outcome.
      trial.check(failed);
      trial.cleanUp();
      ASSERT_EQ(test_allocator::live(), liveBefore) << "leaked";
      if (!metFailure) {
        injectionPoints()[operation][input.name].push_back(reached);
        break;
      }
    }
  }
}

// The allocations that appending each field makes, summed: through[i] is the
// count once field i is appended. Counted without failures, one element at a
// time as a parse builds it, each from its final slice.
std::vector<std::size_t> allocationsThroughEachField(const Elements& fields) {
  std::vector<std::size_t> through;
  std::size_t sum = 0;
  for (const std::string& field : fields) {
    Elements scratch;
    test_allocator::arm(0, Mode::kFailOnce);
    scratch.emplace_back(field.data(), field.size());
    test_allocator::disarm();
    sum += test_allocator::attempts();
    through.push_back(sum);
  }
  return through;
}

// After a parse the list holds what it held, then exactly the fields whose
// allocations all came before the refused one (`refusedAt`, 1-based; all of
// them when nothing was refused), each complete and trimmed.
void expectHeldThenCompleteFields(const Elements& actual, const Elements& held,
                                  const Elements& fields, const std::vector<std::size_t>& through,
                                  bool failed, std::size_t refusedAt) {
  std::size_t complete = fields.size();
  if (failed) {
    complete = static_cast<std::size_t>(std::count_if(
        through.begin(), through.end(), [&](std::size_t n) { return n < refusedAt; }));
  }
  Elements expected = held;
  expected.insert(expected.end(), fields.begin(),
                  std::next(fields.begin(), static_cast<std::ptrdiff_t>(complete)));
  ASSERT_EQ(actual, expected);
}

class AllocFailureTest : public ::testing::TestWithParam<Input> {
 protected:
  // The object lives in place, not on the heap, so that every allocation
  // counted is one of the operation's.
  std::optional<SambaArray> list_;
  Elements held_;         // copies of the elements: with copy-on-write, sharing their buffers
  std::string caller_;    // the caller's string that argument_ was copied from
  std::string argument_;  // moved into by-value parameters: copying it is the caller's cost

  // `withText`: the object also holds the fields of the input's text.
  void makeList(bool withText) {
    list_.emplace(GetParam().held.c_str());
    if (withText) list_->splitArrayStr(GetParam().text);
    held_ = list_->elementList;
    caller_.assign(GetParam().text.data(), GetParam().text.size());  // a buffer of its own
    argument_ = caller_;
    ASSERT_EQ(shareBuffer(argument_, caller_), kCopyOnWrite) << "the argument must share";
  }
  // The object holds the held elements and the input's fields; the argument
  // is a copy of the first element, so that with copy-on-write it shares that
  // element's buffer (and held_ shares every other's).
  void makeListSharingElements() {
    makeList(true);
    if (held_.empty()) return;
    argument_ = held_.front();
    ASSERT_EQ(shareBuffer(argument_, list_->elementList.front()), kCopyOnWrite)
        << "the argument must share the element's buffer";
  }
  void dropList() {
    list_.reset();
    Elements().swap(held_);
    std::string().swap(caller_);  // clearing would keep the buffer
    std::string().swap(argument_);
  }

  // The input's text, held by the caller in two strings that share one
  // buffer with the copy-on-write string.
  std::string original_;
  std::string shared_;
  void holdSharedText() {
    original_.assign(GetParam().text.data(), GetParam().text.size());
    shared_ = original_;
    ASSERT_EQ(shareBuffer(shared_, original_), kCopyOnWrite) << "the copy must share";
  }
  void dropSharedText() {
    std::string().swap(original_);
    std::string().swap(shared_);
  }
};

// A new object holds nothing before: run on the inputs that hold nothing.
class ConstructorFailureTest : public AllocFailureTest {};

TEST_P(ConstructorFailureTest, ConstructorLeavesNoObjectAndNoLeak) {
  const Input& input = GetParam();
  const Elements fields = reference::parse(input.text);
  failEachAllocation("SambaArray(const char*)", input,
                     {[] {}, [&] { list_.emplace(input.text.c_str()); },
                      [&](bool failed) {
                        if (failed) {
                          ASSERT_FALSE(list_.has_value()) << "an object resulted";
                        } else {
                          ASSERT_EQ(list_->elementList, fields);
                        }
                      },
                      [&] { list_.reset(); }});
}

TEST_P(AllocFailureTest, AddLeavesTheListUnchanged) {
  const Input& input = GetParam();
  failEachAllocation("add", input,
                     {[&] { makeList(false); }, [&] { list_->add(std::move(argument_)); },
                      [&](bool failed) {
                        Elements expected = held_;
                        if (!failed) expected.push_back(input.text);
                        ASSERT_EQ(list_->elementList, expected);
                        ASSERT_EQ(caller_, input.text);
                      },
                      [&] { dropList(); }});
}

// An argument that cannot share its buffer: with the copy-on-write string a
// non-const access marks a text unshareable, so that a copy of it, made by
// mistake inside add, would be a second allocation that can fail.
TEST_P(AllocFailureTest, AddOfAnUnshareableArgumentLeavesTheListUnchanged) {
  const Input& input = GetParam();
  failEachAllocation("add of an unshareable text", input,
                     {[&] {
                        makeList(false);
                        argument_.assign(caller_.data(), caller_.size());
                        static_cast<void>(argument_.begin());
                      },
                      [&] { list_->add(std::move(argument_)); },
                      [&](bool failed) {
                        Elements expected = held_;
                        if (!failed) expected.push_back(input.text);
                        ASSERT_EQ(list_->elementList, expected);
                        ASSERT_EQ(caller_, input.text);
                      },
                      [&] { dropList(); }});
}

TEST_P(AllocFailureTest, SplitArrayStrKeepsCompleteFieldsOnly) {
  const Input& input = GetParam();
  const Elements fields = reference::parse(input.text);
  const std::vector<std::size_t> through = allocationsThroughEachField(fields);
  failEachAllocation("splitArrayStr", input,
                     {[&] { makeList(false); }, [&] { list_->splitArrayStr(std::move(argument_)); },
                      [&](bool failed) {
                        const std::size_t refusedAt = refusedAllocation();
                        expectHeldThenCompleteFields(list_->elementList, held_, fields, through,
                                                     failed, refusedAt);
                        ASSERT_EQ(caller_, input.text);
                      },
                      [&] { dropList(); }});
}

TEST_P(AllocFailureTest, PopulateKeepsCompleteFieldsOnly) {
  const Input& input = GetParam();
  const Elements fields = reference::parse(input.text);
  const std::vector<std::size_t> through = allocationsThroughEachField(fields);
  int result = -1;
  failEachAllocation("populate", input,
                     {[&] {
                        makeList(false);
                        result = -1;
                      },
                      [&] { result = list_->populate(input.text.c_str()); },
                      [&](bool failed) {
                        const std::size_t refusedAt = refusedAllocation();
                        if (!failed) {
                          EXPECT_EQ(result, held_.empty() ? 1 : 0);
                        }
                        // A non-empty list is never filled.
                        if (held_.empty()) {
                          expectHeldThenCompleteFields(list_->elementList, held_, fields, through,
                                                       failed, refusedAt);
                        } else {
                          ASSERT_FALSE(failed);
                          ASSERT_EQ(list_->elementList, held_);
                        }
                      },
                      [&] { dropList(); }});
}

TEST_P(AllocFailureTest, ToStringLeavesTheObjectUnchanged) {
  const Input& input = GetParam();
  std::string rendered;
  failEachAllocation("toString", input,
                     {[&] { makeList(true); }, [&] { rendered = list_->toString(); },
                      [&](bool failed) {
                        ASSERT_EQ(list_->elementList, held_);
                        if (!failed) {
                          ASSERT_EQ(rendered, reference::toString(held_));
                        }
                      },
                      [&] {
                        std::string().swap(rendered);
                        dropList();
                      }});
}

// toArray's result: one strdup copy per element in a block, all of them
// counted live by the replacement (the block may be null when empty).
void expectCopies(char** copies, const Elements& elements, long allocatedByCall) {
  auto element = elements.begin();
  for (std::size_t i = 0; i < elements.size(); ++i, ++element) {
    EXPECT_STREQ(copies[i], element->c_str());
  }
  EXPECT_EQ(allocatedByCall, static_cast<long>(elements.size()) + (copies != nullptr ? 1 : 0));
}

TEST_P(AllocFailureTest, ToArrayFreesEverythingItMadeBeforeThrowing) {
  const Input& input = GetParam();
  char** copies = nullptr;
  long liveBeforeCall = 0;
  failEachAllocation("toArray", input,
                     {[&] {
                        makeList(true);
                        copies = nullptr;
                        liveBeforeCall = test_allocator::live();
                      },
                      [&] { copies = list_->toArray(); },
                      [&](bool failed) {
                        ASSERT_EQ(list_->elementList, held_);
                        if (failed) {
                          ASSERT_EQ(test_allocator::live(), liveBeforeCall)
                              << "a copy or the block was kept";
                          return;
                        }
                        // An empty list's block is null exactly when malloc refused it.
                        if (held_.empty()) {
                          ASSERT_EQ(copies == nullptr, test_allocator::failures() != 0);
                        }
                        expectCopies(copies, held_, test_allocator::live() - liveBeforeCall);
                      },
                      [&] {
                        for (int i = 0; copies != nullptr && i < list_->size(); ++i)
                          std::free(copies[i]);
                        std::free(copies);
                        copies = nullptr;
                        dropList();
                      }});
}

// The elements and the argument are only read, never copied or unshared, also
// when the argument shares an element's buffer: nothing is allocated, so
// nothing can fail.
TEST_P(AllocFailureTest, IsPresentNeverAllocates) {
  const Input& input = GetParam();
  int result = -1;
  std::string probe;
  failEachAllocation("isPresent", input,
                     {[&] {
                        makeListSharingElements();
                        probe = argument_;
                      },
                      [&] { result = list_->isPresent(std::move(argument_)); },
                      [&](bool failed) {
                        ASSERT_FALSE(failed);
                        ASSERT_EQ(test_allocator::attempts(), 0U);
                        ASSERT_EQ(result, held_.empty() ? 0 : 1);
                        ASSERT_EQ(list_->elementList, held_);
                      },
                      [&] {
                        std::string().swap(probe);
                        dropList();
                      }});
}

TEST_P(AllocFailureTest, RemoveNeverAllocates) {
  const Input& input = GetParam();
  std::string probe;
  failEachAllocation("remove", input,
                     {[&] {
                        makeListSharingElements();
                        probe = argument_;
                      },
                      [&] { list_->remove(std::move(argument_)); },
                      [&](bool failed) {
                        ASSERT_FALSE(failed);
                        ASSERT_EQ(test_allocator::attempts(), 0U);
                        Elements expected = held_;
                        expected.remove(probe);
                        ASSERT_EQ(list_->elementList, expected);
                      },
                      [&] {
                        std::string().swap(probe);
                        dropList();
                      }});
}

// The edits of a text that shares its buffer: a refused copy reaches the
// caller as std::bad_alloc with the text as it was; the other sharer never
// changes.
TEST_P(AllocFailureTest, StripOfASharedTextChangesItWholeOrNotAtAll) {
  const Input& input = GetParam();
  std::string stripped = input.text;
  reference::strip(stripped);
  failEachAllocation("strip", input,
                     {[&] { holdSharedText(); }, [&] { strip(shared_); },
                      [&](bool failed) {
                        ASSERT_EQ(shared_, failed ? input.text : stripped);
                        ASSERT_EQ(original_, input.text);
                      },
                      [&] { dropSharedText(); }});
}

TEST_P(AllocFailureTest, RemoveCharsOfASharedTextChangesItWholeOrNotAtAll) {
  const Input& input = GetParam();
  constexpr const char* kPattern = "e";
  std::string removed = input.text;
  reference::removeChars(removed, kPattern);
  SambaArray list;
  failEachAllocation("removeChars", input,
                     {[&] { holdSharedText(); }, [&] { list.removeChars(shared_, kPattern); },
                      [&](bool failed) {
                        ASSERT_EQ(shared_, failed ? input.text : removed);
                        ASSERT_EQ(original_, input.text);
                      },
                      [&] { dropSharedText(); }});
}

// A long pattern inside the text is copied before any byte moves: when that
// copy (or, shared, the text's own) is refused, the text is as it was.
TEST(AllocFailureOfPatternCopyTest, RemoveCharsWithALongPatternInsideTheTextIsWholeOrNothing) {
  const std::string pattern(80, 'p');
  const std::string given = pattern + '\0' + pattern + pattern;
  std::string removed = given;
  reference::removeChars(removed, pattern.c_str());
  SambaArray list;
  for (const bool shared : {false, true}) {
    for (Mode mode : kModes) {
      for (std::size_t failAt = 1;; ++failAt) {
        ASSERT_LT(failAt, kMostInjectionPoints);
        SCOPED_TRACE(testing::Message() << (shared ? "shared" : "own") << ", failing "
                                        << modeName(mode) << " at allocation " << failAt);
        std::string text(given.data(), given.size());
        const std::string other = shared ? text : std::string();
        const char* const inside = text.c_str();
        const bool failed =
            failedWithBadAlloc([&] { list.removeChars(text, inside); }, failAt, mode);
        ASSERT_EQ(text, failed ? given : removed);
        if (shared) {
          ASSERT_EQ(other, given);
        }
        if (test_allocator::failures() == 0) break;
        ASSERT_TRUE(failed);
      }
    }
  }
}

std::string testName(const ::testing::TestParamInfo<Input>& info) {
  std::string name = info.param.name;
  std::replace(name.begin(), name.end(), ' ', '_');
  return name;
}

std::vector<Input> inputsHoldingNothing() {
  std::vector<Input> holdingNothing;
  std::copy_if(inputs().begin(), inputs().end(), std::back_inserter(holdingNothing),
               [](const Input& input) { return input.held.empty(); });
  return holdingNothing;
}

INSTANTIATE_TEST_SUITE_P(Inputs, AllocFailureTest, ::testing::ValuesIn(inputs()), testName);
INSTANTIATE_TEST_SUITE_P(Inputs, ConstructorFailureTest,
                         ::testing::ValuesIn(inputsHoldingNothing()), testName);

// An empty list's block has zero size. When malloc refuses even that, the
// result is the null pointer the header allows, and nothing is thrown; when it
// grants it, the block is malloc's own (glibc's is never null).
TEST(ToArrayOfAnEmptyListTest, ANullBlockOnlyWhenMallocRefusesIt) {
  const struct {
    std::size_t failAt;
    bool nullBlock;
  } cases[] = {{1, true}, {0, false}};
  SambaArray list;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.failAt == 1 ? "refused" : "granted");
    const long liveBefore = test_allocator::live();
    char** copies = nullptr;
    bool threw = false;
    test_allocator::arm(c.failAt, Mode::kFailOnce);
    try {
      copies = list.toArray();
    } catch (...) {
      threw = true;
    }
    test_allocator::disarm();
    EXPECT_EQ(test_allocator::attempts(), 1U);
    EXPECT_EQ(test_allocator::requestedBytes(0), 0U);
    EXPECT_FALSE(threw);
    EXPECT_EQ(copies == nullptr, c.nullBlock);
    EXPECT_EQ(test_allocator::live(), liveBefore + (c.nullBlock ? 0 : 1));
    std::free(copies);
    EXPECT_EQ(list.chkEmpty(), 1);
  }
}

// The harness proves nothing unless every layer's requests reach it. The
// library's own (std::list and std::string in it, its malloc and strdup) show
// in the counts above: toArray's block and copies are in the live count. The
// C library's internal callers are checked here.
TEST(FailingAllocatorTest, StrdupInsideTheCLibraryReachesIt) {
  const long liveBefore = test_allocator::live();
  test_allocator::arm(1, Mode::kFailOnce);
  char* refused = strdup("copied");
  test_allocator::disarm();
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(test_allocator::failures(), 1U);
  std::free(refused);

  test_allocator::arm(2, Mode::kFailOnce);
  char* copy = strdup("copied");
  test_allocator::disarm();
  EXPECT_NE(copy, nullptr);
  EXPECT_EQ(test_allocator::live(), liveBefore + 1);
  std::free(copy);
  EXPECT_EQ(test_allocator::live(), liveBefore);
}

// operator new's refusal is an exception; the table wants a null pointer.
template <typename Allocate>
void* nullIfThrows(Allocate allocate) {
  try {
    return allocate();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void* posixMemalignOrNull(std::size_t alignment, std::size_t size) {
  void* result = nullptr;
  return posix_memalign(&result, alignment, size) == 0 ? result : nullptr;
}

constexpr std::align_val_t kAlignment{64};

struct EntryPoint {
  const char* name;
  std::function<void*()> allocate;  // null when the request was refused
  std::function<void(void*)> release;
};

// The first request armed to fail is refused and leaves nothing live.
void expectRefused(const EntryPoint& entry, long liveBefore) {
  test_allocator::arm(1, Mode::kFailOnce);
  // volatile: an allocation whose result is unused may be optimised away.
  void* volatile refused = entry.allocate();
  test_allocator::disarm();
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(test_allocator::live(), liveBefore);
}

// A granted request counts once, is a block glibc knows, and goes back to the
// same allocator, so the live count closes where it opened.
void expectGrantedAndReleased(const EntryPoint& entry, long liveBefore) {
  test_allocator::arm(2, Mode::kFailOnce);
  void* volatile granted = entry.allocate();
  test_allocator::disarm();
  ASSERT_NE(granted, nullptr);
  EXPECT_EQ(test_allocator::attempts(), 1U);
  EXPECT_EQ(test_allocator::live(), liveBefore + 1);
  EXPECT_GE(malloc_usable_size(granted), 24U) << "glibc must know the block";
  entry.release(granted);
  EXPECT_EQ(test_allocator::live(), liveBefore);
}

TEST(FailingAllocatorTest, EveryEntryPointIsCountedAndCanFail) {
  const auto freeBlock = [](void* block) { std::free(block); };
  const EntryPoint kEntryPoints[] = {
      {"malloc", [] { return std::malloc(24); }, freeBlock},
      {"calloc", [] { return std::calloc(3, 8); }, freeBlock},
      {"realloc of null", [] { return std::realloc(nullptr, 24); }, freeBlock},
      {"reallocarray of null", [] { return reallocarray(nullptr, 3, 8); }, freeBlock},
      {"aligned_alloc", [] { return aligned_alloc(64, 64); }, freeBlock},
      {"memalign", [] { return memalign(64, 24); }, freeBlock},
      {"posix_memalign", [] { return posixMemalignOrNull(64, 24); }, freeBlock},
      {"valloc", [] { return valloc(24); }, freeBlock},
      {"pvalloc", [] { return pvalloc(24); }, freeBlock},
      {"new", [] { return nullIfThrows([] { return ::operator new(24); }); },
       [](void* block) { ::operator delete(block); }},
      {"new[]", [] { return nullIfThrows([] { return ::operator new[](24); }); },
       [](void* block) { ::operator delete[](block); }},
      {"new nothrow", [] { return ::operator new(24, std::nothrow); },
       [](void* block) { ::operator delete(block, std::nothrow); }},
      {"new[] nothrow", [] { return ::operator new[](24, std::nothrow); },
       [](void* block) { ::operator delete[](block, std::nothrow); }},
      {"new aligned", [] { return nullIfThrows([] { return ::operator new(24, kAlignment); }); },
       [](void* block) { ::operator delete(block, kAlignment); }},
      {"new[] aligned nothrow", [] { return ::operator new[](24, kAlignment, std::nothrow); },
       [](void* block) { ::operator delete[](block, kAlignment, std::nothrow); }},
  };
  for (const EntryPoint& entry : kEntryPoints) {
    SCOPED_TRACE(entry.name);
    const long liveBefore = test_allocator::live();
    expectRefused(entry, liveBefore);
    expectGrantedAndReleased(entry, liveBefore);
  }
  EXPECT_EQ(posixMemalignOrNull(3, 24), nullptr) << "an alignment that is no power of two";
}

// The injection points reached, the figures quoted in reviews.
void printInjectionPoints(std::ostream& out) {
  const PointTable& points = injectionPoints();
  if (points.empty()) return;
  out << "\nAllocations reached per call, each one failed in turn (\"a/b\": failing once\n"
         "and failing from then on differ; \"-\": not run):\n"
      << std::left << std::setw(14) << "input" << std::right;
  for (const auto& byOperation : points) out << "  " << byOperation.first;
  out << '\n';
  for (const Input& input : inputs()) {
    out << std::left << std::setw(14) << input.name << std::right;
    for (const auto& [operation, byInput] : points) {
      const auto found = byInput.find(input.name);
      std::string cell = "-";
      if (found != byInput.end()) {
        const std::vector<std::size_t>& counts = found->second;
        cell = std::to_string(counts.front());
        if (counts.back() != counts.front()) cell += "/" + std::to_string(counts.back());
      }
      out << "  " << std::setw(static_cast<int>(operation.size())) << cell;
    }
    out << '\n';
  }
}

}  // namespace

// Exits with 77, which CTest reports as skipped, when another tool (valgrind
// replaces malloc in the executable too) keeps requests from reaching the
// replacement: nothing could be failed there.
// Listing the tests (CTest does, to run each on its own) works either way.
int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (!GTEST_FLAG_GET(list_tests) && !test_allocator::inUse()) {
    std::cout << "skipped: the allocator was replaced by another tool, nothing can be failed\n";
    return 77;
  }
  const int result = RUN_ALL_TESTS();
  printInjectionPoints(std::cout);
  return result;
}
