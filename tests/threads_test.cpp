// Several threads using their own objects at once. The library keeps no
// shared state, so each thread must get exactly what it would get alone; the
// ThreadSanitizer build (tsan-native) also checks that no thread writes what
// another one uses.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <list>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "orvandel/SambaArray.h"
#include "random_text.h"
#include "reference_model.h"

namespace {

constexpr int kThreads = 8;
constexpr int kRounds = 2000;

using random_text::randomText;

// One text that every thread copies into its own objects and edits copies
// of: with the copy-on-write string, all those copies share its buffer.
const std::string& textOfEveryThread() {
  static const std::string kText = "  a text every thread copies, past any short buffer  ";
  return kText;
}

// One thread's whole life of objects: every result is held to the reference
// model. Returns the first disagreement, or nothing.
std::string useOwnObjects(int thread) {
  std::mt19937 random(20261231u + static_cast<unsigned>(thread));
  const std::string& listBytes = random_text::listBytes();
  // Parsed as a C string, which must reach the thread's own field.
  const std::string cStringBytes = listBytes.substr(0, listBytes.find('\0'));
  const std::string own = "t" + std::to_string(thread);
  for (int round = 0; round < kRounds; ++round) {
    const std::string text = randomText(random, cStringBytes, 40) + "," + own;
    const std::string more = randomText(random, listBytes, 20);
    std::list<std::string> expected = reference::parse(text);

    SambaArray parsed(text.c_str());
    if (parsed.elementList != expected) return "constructor on \"" + text + '"';

    SambaArray list;
    if (list.populate(text.c_str()) != 1 || list.elementList != expected) {
      return "populate of \"" + text + '"';
    }
    list.splitArrayStr(more);
    reference::splitArrayStr(expected, more);
    list.add(own + "-" + std::to_string(round));
    expected.push_back(own + "-" + std::to_string(round));
    const std::string& common = textOfEveryThread();
    list.add(common);
    expected.push_back(common);
    if (list.isPresent(own) != 1 || list.isPresent(common) != 1) {
      return "isPresent after \"" + text + '"';
    }
    list.remove(own);
    expected.remove(own);
    if (list.isPresent(own) != 0 || list.elementList != expected ||
        list.size() != static_cast<int>(expected.size())) {
      return "editing \"" + text + "\" then \"" + more + '"';
    }

    if (list.toString() != reference::toString(expected)) return "toString of \"" + text + '"';
    char** copies = list.toArray();
    bool copiesMatch = true;
    int index = 0;
    for (const std::string& element : expected) {
      copiesMatch = copiesMatch && std::strcmp(element.c_str(), copies[index]) == 0;  // cut at NUL
      std::free(copies[index++]);
    }
    std::free(copies);
    if (!copiesMatch) return "toArray of \"" + text + '"';

    std::string stripped = more;
    std::string strippedExpected = more;
    strip(stripped);
    reference::strip(strippedExpected);
    if (stripped != strippedExpected) return "strip of \"" + more + '"';
    std::string commonStripped = common;
    strip(commonStripped);
    std::string commonRemoved = common;
    list.removeChars(commonRemoved, "e");
    if (commonStripped != "a text every thread copies, past any short buffer" ||
        commonRemoved != "  a txt vry thrad copis, past any short buffr  ") {
      return "editing a copy of the text of every thread";
    }
    list.remove(common);
    if (list.isPresent(common) != 0) return "remove of the text of every thread";

    const std::string pattern = randomText(random, "ab", 2) + "a";
    std::string edited = randomText(random, "aab-", 30);
    std::string editedExpected = edited;
    const std::string original = edited;
    list.removeChars(edited, pattern.c_str());
    reference::removeChars(editedExpected, pattern.c_str());
    if (edited != editedExpected) return "removeChars of \"" + original + "\", \"" + pattern + '"';
  }
  return {};
}

TEST(ThreadsTest, DistinctObjectsInDistinctThreadsAtOnce) {
  // All threads start together, so that their calls really overlap.
  std::promise<void> start;
  const std::shared_future<void> started = start.get_future().share();
  std::vector<std::string> failures(kThreads);
  std::vector<std::thread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([thread, started, &failures] {
      started.wait();
      failures[static_cast<std::size_t>(thread)] = useOwnObjects(thread);
    });
  }
  start.set_value();
  for (std::thread& thread : threads) thread.join();
  for (int thread = 0; thread < kThreads; ++thread) {
    SCOPED_TRACE("thread " + std::to_string(thread));
    EXPECT_EQ(failures[static_cast<std::size_t>(thread)], "");
  }
}

}  // namespace
