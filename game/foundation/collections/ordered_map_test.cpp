/*
 * Checks the map's order and lookups with small text-keyed maps, reading the order back as a list
 * of keys. One test edits a single map; the other copies, moves and assigns maps, then looks up
 * and erases entries to show that each index belongs to its own list.
 */
#include "game/foundation/collections/ordered_map.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace tovak::game {
namespace {

std::vector<std::string> Keys(const OrderedMap<std::string, int>& map) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : map) keys.push_back(key);
  return keys;
}

TEST(OrderedMapTest, IteratesInInsertionOrder) {
  OrderedMap<std::string, int> map{{"z", 1}, {"a", 2}, {"m", 3}};
  map.insert_or_assign("a", 20);  // keeps its place
  // An absent key gets a default 0 at the end, which is then assigned 4.
  map["q"] = 4;
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"z", "a", "m", "q"}));
  EXPECT_EQ(map.at("a"), 20);
  EXPECT_EQ(map.erase("a"), 1u);
  EXPECT_EQ(map.erase("a"), 0u);
  map["a"] = 5;  // added again: at the end
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"z", "m", "q", "a"}));
  map.erase(map.find(std::string_view("z")));
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"m", "q", "a"}));
}

TEST(OrderedMapTest, CopiesAndMovesKeepEntriesAndLookups) {
  OrderedMap<std::string, int> map{{"b", 1}, {"a", 2}};
  OrderedMap<std::string, int> copy = map;
  // Must not show up in map, which has a list of its own.
  copy["c"] = 3;
  EXPECT_EQ(Keys(map), (std::vector<std::string>{"b", "a"}));
  OrderedMap<std::string, int> moved = std::move(copy);
  EXPECT_EQ(Keys(moved), (std::vector<std::string>{"b", "a", "c"}));
  EXPECT_EQ(moved.find("c")->second, 3);
  // Erasing after the move goes through the moved index into the moved list, so both have to have
  // arrived together.
  moved.erase("b");
  EXPECT_EQ(Keys(moved), (std::vector<std::string>{"a", "c"}));
  // Replaces the old content completely: b was in map before and is gone afterwards.
  map = moved;
  EXPECT_TRUE(map == moved);
  EXPECT_FALSE(map.contains("b"));
}

}  // namespace
}  // namespace tovak::game
