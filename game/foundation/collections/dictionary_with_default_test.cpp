/*
 * Checks that reading an absent key gives the default without storing it, and that this holds only
 * for lookups through the derived class.
 */
#include "game/foundation/collections/dictionary_with_default.h"

#include <gtest/gtest.h>

#include <string>

namespace tovak::game {
namespace {

TEST(DictionaryWithDefaultTest, AMissingKeyGivesTheDefaultAndAddsNothing) {
  DictionaryWithDefault<std::string, int> dict(-1);
  EXPECT_EQ(dict["missing"], -1);
  // Asked twice, then checked with empty(), to show that the first lookup stored nothing.
  EXPECT_EQ(dict["missing"], -1);
  EXPECT_TRUE(dict.empty());
  dict.Set("a", 1);
  dict.Set("a", 2);
  EXPECT_EQ(dict["a"], 2);
  EXPECT_EQ(dict.size(), 1u);
  dict.SetDefaultValue(9);
  EXPECT_EQ(dict["b"], 9);
  // Through the base map there is no default.
  const OrderedMap<std::string, int>& base = dict;
  EXPECT_FALSE(base.contains("b"));
  EXPECT_THROW(base.at("b"), std::out_of_range);
}

TEST(DictionaryWithDefaultTest, WithoutADefaultItIsTheZeroValue) {
  // A const map can be indexed because this operator[] never inserts.
  const DictionaryWithDefault<int, std::string> dict;
  EXPECT_EQ(dict[3], "");
}

}  // namespace
}  // namespace tovak::game
