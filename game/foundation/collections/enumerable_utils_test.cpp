/*
 * Checks the collection helpers: random orders and picks, element access, joining, chunking, timed
 * counting and choice by balance. The tests that draw random numbers share a fixture, which seeds
 * engine::Random before each test and clears the source afterwards; a test that needs exact picks
 * installs a script of raw values through it. Sequences are copied into vectors by Collect before
 * they are compared. The counting tests step a simulated world in fixed frames and compare the
 * recorded callbacks with a table.
 */
#include "game/foundation/collections/enumerable_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/random.h"
#include "engine/testing/world.h"

namespace tovak::game {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAreArray;

// Hands out the given raw values in order, so a test can pin which slot each draw picks.
class ScriptedSource final : public engine::IRandomSource {
 public:
  explicit ScriptedSource(std::vector<uint64_t> values) : values_(std::move(values)) {}
  // at() throws std::out_of_range once the script is used up, so a helper that draws more often
  // than planned fails its test instead of going on with made-up values.
  uint64_t NextU64() override { return values_.at(next_++); }
  size_t draws() const { return next_; }

 private:
  std::vector<uint64_t> values_;
  size_t next_ = 0;
};

// The raw value for which engine::Random::NextDouble gives r.
uint64_t ForDouble(double r) { return static_cast<uint64_t>(r * 0x1p53) << 11; }

class RandomFixture : public ::testing::Test {
 protected:
  // The fixed seed makes unscripted tests repeatable: an inequality between two random orders
  // gives the same verdict on every run.
  void SetUp() override { engine::Random::InitState(20240611); }
  // Takes out a script the test may have installed, so that it cannot feed the draws of the next
  // one.
  void TearDown() override { engine::Random::SetSource(nullptr); }

  // Ownership moves to engine::Random; the reference is for reading draws() and must not be used
  // after another source is set.
  ScriptedSource& Script(std::vector<uint64_t> values) {
    auto source = std::make_unique<ScriptedSource>(std::move(values));
    ScriptedSource& ref = *source;
    engine::Random::SetSource(std::move(source));
    return ref;
  }
};

// Each call walks the range from begin() again, which is what lets a test enumerate one lazy
// sequence twice. Range needs a nested iterator type.
template <class Range>
auto Collect(const Range& range) {
  return std::vector<typename Range::iterator::value_type>(range.begin(), range.end());
}

using EnumerableUtilsTest = RandomFixture;

TEST_F(EnumerableUtilsTest, ShuffledSequenceDrawsANewOrderAtEveryEnumeration) {
  const std::vector<int> source{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto shuffled = EnumerableUtils::Shuffle(source);
  const std::vector<int> first = Collect(shuffled);
  const std::vector<int> second = Collect(shuffled);
  EXPECT_THAT(first, UnorderedElementsAreArray(source));
  EXPECT_THAT(second, UnorderedElementsAreArray(source));
  // Ten distinct elements have 3,628,800 orders, so two equal ones would point to a stored order
  // rather than to chance.
  EXPECT_NE(first, second);
  EXPECT_NE(first, source);
  EXPECT_THAT(source, ElementsAre(0, 1, 2, 3, 4, 5, 6, 7, 8, 9));
}

TEST_F(EnumerableUtilsTest, PickRandomCountTakesTheFrontOfAShuffle) {
  const std::vector<std::string> source{"a", "b", "c", "d", "e"};
  const std::vector<std::string> three = Collect(EnumerableUtils::PickRandom(source, 3));
  ASSERT_EQ(three.size(), 3u);
  for (const std::string& item : three) EXPECT_NE(std::find(source.begin(), source.end(), item), source.end());
  // The source strings are distinct, so a set of three proves that no element was picked twice.
  EXPECT_EQ(std::set<std::string>(three.begin(), three.end()).size(), 3u);
  EXPECT_TRUE(Collect(EnumerableUtils::PickRandom(source, 0)).empty());
  // A negative count acts like zero, and a count above the size yields the whole source without an
  // error.
  EXPECT_TRUE(Collect(EnumerableUtils::PickRandom(source, -2)).empty());
  EXPECT_THAT(Collect(EnumerableUtils::PickRandom(source, 9)), UnorderedElementsAreArray(source));
}

TEST_F(EnumerableUtilsTest, PickRandomSingleReachesEveryElementAndRefusesAnEmptySource) {
  const std::array<int, 3> source{7, 8, 9};
  std::set<int> seen;
  // A given element is missed by 200 even draws with a chance of (2/3)^200, about 6e-36, so a
  // missing one means that its slot cannot be reached.
  for (int i = 0; i < 200; ++i) seen.insert(EnumerableUtils::PickRandom(source));
  EXPECT_EQ(seen, (std::set<int>{7, 8, 9}));
  try {
    EnumerableUtils::PickRandom(std::vector<int>{});
    // Reached when nothing was thrown; FAIL returns from the test, so the handler below does not
    // run for it.
    FAIL() << "an empty source has no element";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "Sequence contains no elements");
  }
}

TEST_F(EnumerableUtilsTest, InPlaceShuffleSwapsEachPositionWithOneDrawnFurtherOn) {
  // n = 4: j = i + floor(r * (n - i)) for r = 0.99, 0, 0.5, 0.7 gives the swaps (0,3), (1,1), (2,3), (3,3).
  ScriptedSource& source = Script({ForDouble(0.99), ForDouble(0.0), ForDouble(0.5), ForDouble(0.7)});
  std::vector<char> list{'a', 'b', 'c', 'd'};
  EnumerableUtils::Shuffle(list);
  // Traced: a b c d becomes d b c a after (0,3), stays so after (1,1), and becomes d b a c after
  // (2,3).
  EXPECT_THAT(list, ElementsAre('d', 'b', 'a', 'c'));
  // The last position draws too, although it can swap with nothing but itself. The count has to be
  // read before the next Script call replaces this source.
  EXPECT_EQ(source.draws(), 4u);

  std::vector<char> one{'x'};
  Script({ForDouble(0.999)});
  EnumerableUtils::Shuffle(one);
  EXPECT_THAT(one, ElementsAre('x'));
  std::vector<char> none;
  // The single scripted value went to the one-element list, where floor(0.999 * 1) = 0; a draw for
  // the empty list would therefore throw.
  EnumerableUtils::Shuffle(none);
  EXPECT_TRUE(none.empty());
}

TEST_F(EnumerableUtilsTest, PopSwapAndElementAtOrNew) {
  std::vector<int> list{1, 2, 3};
  EXPECT_EQ(EnumerableUtils::Pop(list), 1);
  EXPECT_THAT(list, ElementsAre(2, 3));
  std::vector<int> empty;
  EXPECT_THROW(EnumerableUtils::Pop(empty), std::out_of_range);

  std::array<int, 3> array{1, 2, 3};
  EnumerableUtils::Swap(array, 0, 2);
  EXPECT_THAT(array, ElementsAre(3, 2, 1));
  // Indexes are signed, and both ends are checked: -1 is refused as well as 3, the size of the
  // array.
  EXPECT_THROW(EnumerableUtils::Swap(array, -1, 0), std::out_of_range);
  EXPECT_THROW(EnumerableUtils::Swap(array, 0, 3), std::out_of_range);

  const std::vector<std::string> names{"a", "b"};
  EXPECT_EQ(EnumerableUtils::ElementAtOrNew(names, 1), "b");
  // Unlike Swap, an index outside the list is no error here: it yields a default-constructed
  // element, for a string the empty one.
  EXPECT_EQ(EnumerableUtils::ElementAtOrNew(names, -1), "");
  EXPECT_EQ(EnumerableUtils::ElementAtOrNew(names, 2), "");
}

// ContainsAll asks whether each element of b occurs somewhere in a, so an empty b is contained.
// ListsAreEqual compares position by position, and two empty gaps at the same position count as
// equal.
TEST_F(EnumerableUtilsTest, ContainsAllAndListsAreEqual) {
  struct Case {
    std::vector<int> a, b;
    bool containsAll, equal;
  };
  const Case cases[] = {
      {{1, 2, 3}, {3, 1}, true, false},
      {{1, 2}, {1, 1, 2}, true, false},  // repetitions do not count
      {{1, 2}, {4}, false, false},
      {{1, 2, 3}, {1, 2, 3}, true, true},
      {{1, 2, 3}, {1, 3, 2}, true, false},  // order matters for equality
      {{}, {}, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(EnumerableUtils::ContainsAll(c.a, c.b), c.containsAll) << ::testing::PrintToString(c.b);
    EXPECT_EQ(EnumerableUtils::ListsAreEqual(c.a, c.b), c.equal) << ::testing::PrintToString(c.b);
  }
  const std::vector<std::optional<int>> withGaps{std::nullopt, 1};
  EXPECT_TRUE(EnumerableUtils::ListsAreEqual(withGaps, std::vector<std::optional<int>>{std::nullopt, 1}));
}

TEST_F(EnumerableUtilsTest, ToStringJoinsAndCutsEveryTrailingSplitter) {
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<int>{1, 2, 3}, ","), "1,2,3");
  // The joined text is "a,," before the cut, so empty elements at the end vanish with their
  // splitters. Those at the front or in the middle keep theirs, as in "|5" and "a,,b".
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<std::string>{"a", "", ""}, ","), "a");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<std::string>{"a", "", "b"}, ","), "a,,b");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<std::string>{"a,"}, ","), "a");  // the element's own too
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<int>{}, ";"), "");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<std::optional<int>>{std::nullopt, 5}, "|"), "|5");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<bool>{true, false}, " "), "True False");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<double>{1.5, 2.0, 1e20}, ";"), "1.5;2;1E+20");
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<float>{0.1f}, ";"), "0.1");  // a float's own shortest text
  // The escape takes exactly four hex digits, so the 2 after it is the second element and not part
  // of the character.
  EXPECT_EQ(EnumerableUtils::ToString(std::vector<int>{1, 2}, "\u00B7"), "1\u00B72");  // one character, two bytes
  for (const char* splitter : {"", ",,", ", "}) {
    try {
      EnumerableUtils::ToString(std::vector<int>{1}, splitter);
      FAIL() << "splitter '" << splitter << "'";
    } catch (const std::invalid_argument& e) {
      EXPECT_STREQ(e.what(), "String must be exactly one character long.");
    }
  }
}

TEST_F(EnumerableUtilsTest, ChunkMakesWholeListsAndAShorterLastOne) {
  const auto chunks = EnumerableUtils::Chunk(std::vector<int>{1, 2, 3, 4, 5}, 2);
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_THAT(chunks[0], ElementsAre(1, 2));
  EXPECT_THAT(chunks[1], ElementsAre(3, 4));
  EXPECT_THAT(chunks[2], ElementsAre(5));
  EXPECT_TRUE(EnumerableUtils::Chunk(std::vector<int>{}, 3).empty());
  // A source that divides evenly leaves no empty list at the end.
  EXPECT_EQ(EnumerableUtils::Chunk(std::vector<int>{1, 2}, 2).size(), 1u);
  try {
    EnumerableUtils::Chunk(std::vector<int>{1}, 0);
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Size must be greater than zero.");
  }
}

TEST_F(EnumerableUtilsTest, ForEachRunsInOrderAndLetsAnExceptionThrough) {
  std::vector<int> seen;
  EnumerableUtils::ForEach(std::vector<int>{3, 1, 2}, [&](int v) { seen.push_back(v); });
  EXPECT_THAT(seen, ElementsAre(3, 1, 2));
  seen.clear();
  EXPECT_THROW(EnumerableUtils::ForEach(std::vector<int>{1, 2, 3},
                                        [&](int v) {
                                          seen.push_back(v);
                                          if (v == 2) throw std::runtime_error("stop");
                                        }),
               std::runtime_error);
  // The 2 is recorded before its call throws; the 3 is missing because the exception ends the
  // loop.
  EXPECT_THAT(seen, ElementsAre(1, 2));
}

// One callback of a count. The equality lets whole vectors be compared, and GoogleTest finds
// PrintTo by argument-dependent lookup, so a mismatch shows readable pairs.
struct CountCall {
  int64_t value, remaining;
  friend bool operator==(const CountCall&, const CountCall&) = default;
  friend void PrintTo(const CountCall& c, std::ostream* os) { *os << "(" << c.value << ", " << c.remaining << ")"; }
};

// Runs one count in its own world and returns the callbacks in order. The frames must cover the
// whole count: the task has to be complete before calls is returned, as the callback writes to it
// by reference.
std::vector<CountCall> RunCountTo(int64_t current, int64_t change, float targetTime, int frames) {
  engine::testing::World world(100.0);  // 0.1 s frames
  std::vector<CountCall> calls;
  auto task = EnumerableUtils::CountTo(
      current, change, [&](int64_t value, int64_t remaining) { calls.push_back({value, remaining}); }, targetTime);
  world.Step(frames);
  EXPECT_TRUE(task.IsCompleted());
  return calls;
}

TEST(EnumerableUtilsCountToTest, CountsInSinglePrecisionAndEndsOnTheExactTarget) {
  struct Case {
    const char* name;
    int64_t current, change;
    float targetTime;
    std::vector<CountCall> calls;
  };
  // The nearest float to this value is 2^63, which int64_t cannot hold, so the closing call must
  // come from integer arithmetic and not from the scaled float.
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  const Case cases[] = {
      // 0.1f / 0.35f * 100 = 28.57 -> 28; 0.2f -> 57.14 -> 57; 0.3f -> 85.71 -> 85; then 0.4 is past the end.
      {"up", 1000, 100, 0.35f, {{1000, 100}, {1028, 72}, {1057, 43}, {1085, 15}, {1100, 0}}},
      // The cast truncates toward zero; 0.1f + 0.1f is exactly 0.2f, which is not below the target.
      {"down", 100, -50, 0.2f, {{100, -50}, {75, -25}, {50, 0}}},
      {"no change", 40, 0, 1.0f, {{40, 0}}},
      {"no time", 40, 10, 0.0f, {{50, 0}}},
      {"NaN time", 40, 10, std::nanf(""), {{50, 0}}},
      {"huge", 0, kMax, 0.1f, {{0, kMax}, {kMax, 0}}},
  };
  // Six frames make 0.6 s. The unchanged count is given 1.0 s and must still be complete by then,
  // so it has to end early after its single call. Comparisons with NaN are false, and that case
  // expects the same result as no time at all: just the target.
  for (const Case& c : cases) EXPECT_EQ(RunCountTo(c.current, c.change, c.targetTime, 6), c.calls) << c.name;
}

using ListExtensionsTest = RandomFixture;

// Traced for the first row: a goes to 1 and b to 3; c finds 0 and 2 free, and 2 is its own, so it
// goes to 0; d gets 2. Read by slot, that is c a d b.
TEST_F(ListExtensionsTest, DerangementExcludesOwnSlotAndSwapBackWhileChoicesRemain) {
  struct Case {
    std::vector<uint64_t> draws;
    std::vector<char> expected;
  };
  // Elements a b c d. Draw 0 of free {1,2,3}: a -> 1. Then b has {0,2,3} minus 0 (a took b's slot): the
  // second of {2,3} -> 3, or the first -> 2.
  const Case cases[] = {
      {{0, 1, 0, 0}, {'c', 'a', 'd', 'b'}},
      {{0, 0, 0, 0}, {'c', 'a', 'b', 'd'}},  // only slot 3 is left for d: it stays
  };
  for (const Case& c : cases) {
    Script(c.draws);
    std::vector<char> list{'a', 'b', 'c', 'd'};
    ListExtensions::ShuffleWithDerangement(list);
    EXPECT_EQ(list, c.expected);
  }
}

TEST_F(ListExtensionsTest, TwoElementsSwapAndThreeAllMove) {
  for (uint64_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    std::vector<int> two{0, 1};
    ListExtensions::ShuffleWithDerangement(two);
    // The second element has just slot 0 left, which is a swap back; that exclusion gives way when
    // nothing else is free.
    EXPECT_THAT(two, ElementsAre(1, 0));
    std::vector<int> three{0, 1, 2};
    ListExtensions::ShuffleWithDerangement(three);
    // Three cannot get stuck: if 0 goes to 1, 1 must avoid the swap back and takes 2; if 0 goes to
    // 2, 1 must avoid its own slot and takes 0. Either way the last element moves.
    for (int i = 0; i < 3; ++i) EXPECT_NE(three[static_cast<size_t>(i)], i) << "seed " << seed;
    std::vector<int> many{0, 1, 2, 3, 4, 5, 6, 7};
    ListExtensions::ShuffleWithDerangement(many);
    // With more elements the last one may have to stay, so this checks merely that nothing is lost
    // or doubled.
    EXPECT_THAT(many, UnorderedElementsAreArray({0, 1, 2, 3, 4, 5, 6, 7}));
  }
  std::vector<int> one{5};
  ListExtensions::ShuffleWithDerangement(one);
  EXPECT_THAT(one, ElementsAre(5));
}

// FieldRow offers MinBalance as a data member and AccessorRow as a method; the lookup has to
// accept both shapes.
struct FieldRow {
  int64_t MinBalance = 0;
  const char* id = "";
};
class AccessorRow {
 public:
  AccessorRow(int64_t minBalance, const char* id) : min_balance_(minBalance), id(id) {}
  int64_t MinBalance() const { return min_balance_; }

 private:
  int64_t min_balance_;

 public:
  const char* id;
};

TEST(SegmentExtensionsTest, PicksTheLargestMinimumNotAboveTheBalance) {
  // The rows are deliberately unsorted, so the lookup cannot stop at the first match, and of two
  // equal minimums the earlier row wins. A minimum equal to the balance qualifies: 1000 gives
  // "one", 999 still "zero".
  std::vector<FieldRow> rows{{0, "zero"}, {5000, "five"}, {1000, "one"}, {1000, "one again"}};
  const std::pair<int64_t, std::string> cases[] = {{999, "zero"}, {1000, "one"}, {4999, "one"}, {10000, "five"}};
  for (const auto& [balance, id] : cases) EXPECT_EQ(SegmentExtensions::GetSegmentForBalance(rows, balance).id, id) << balance;

  std::vector<AccessorRow> high{{100, "a"}, {200, "b"}};
  EXPECT_STREQ(SegmentExtensions::GetSegmentForBalance(high, 250).id, "b");
  // A balance below the lowest minimum, here 50 against 100, has no segment and is an error.
  EXPECT_THROW(SegmentExtensions::GetSegmentForBalance(high, 50), std::logic_error);
}

}  // namespace
}  // namespace tovak::game
