#include "engine/prefs/pref_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::engine {
namespace {

std::vector<std::string> ChangedKeys(const PrefTable& table) { return {table.Changed().begin(), table.Changed().end()}; }

TEST(PrefTableTest, ATableThatTakesChangesAgainHoldsOnlyTheNewOnesWithTheirCurrentValues) {
  PrefTable table;
  PrefTable taken;
  table.Set("a", PrefValue(1));
  table.SetString("b", "first");
  table.SetString("b", "second");  // one change, its latest value
  table.TakeChangesInto(taken);
  EXPECT_EQ(ChangedKeys(taken), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(std::get<std::string>(*taken.Find("b")), "second");
  EXPECT_FALSE(table.HasChanges());

  table.SetString("b", "second");  // unchanged: no change
  table.SetString("c", "3");
  table.Erase("a");
  table.Erase("never");  // nothing to erase: no change
  table.TakeChangesInto(taken);
  EXPECT_EQ(ChangedKeys(taken), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(taken.Find("a"), nullptr) << "a deletion to write";
  EXPECT_EQ(std::get<std::string>(*taken.Find("c")), "3");
  EXPECT_EQ(table.Find("a"), nullptr);

  // That save failed: its changes are pending again, the deletion included, under a write made since.
  table.SetString("c", "4");
  table.Restore(taken);
  EXPECT_EQ(ChangedKeys(table), (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(std::get<std::string>(*table.Find("c")), "4");
  EXPECT_EQ(table.Find("a"), nullptr);
  table.MarkSaved();
  EXPECT_FALSE(table.HasChanges());
  EXPECT_EQ(table.Find("a"), nullptr);
  EXPECT_EQ(std::get<std::string>(*table.Find("b")), "second");
}

}  // namespace
}  // namespace tovak::engine
