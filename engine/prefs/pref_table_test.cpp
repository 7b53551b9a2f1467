#include "engine/prefs/pref_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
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

// A seeded run of writes, deletions, clears and saves (some failing) of a few keys, checked against a plain
// model: the table's reads, the saved image its taken changes build, and that a key deleted, saved and
// written again (its row kept) reads and saves as a new one.
TEST(PrefTableTest, KeptRowsOfDeletedKeysReadAndSaveAsAPlainMapWould) {
  const std::vector<std::string> keys = {"a", "b", "c", "d"};
  std::mt19937 random(20261228);
  PrefTable table;
  PrefTable taken;
  std::map<std::string, PrefValue> current;  // the model's values
  std::map<std::string, PrefValue> saved;    // what the saves wrote
  auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  // What a store's commit of the taken changes writes.
  auto writeSave = [&] {
    if (taken.Cleared()) saved.clear();
    for (const std::string& changed : taken.Changed()) {
      if (const PrefValue* value = taken.Find(changed)) {
        saved[changed] = *value;
      } else {
        saved.erase(changed);
      }
    }
  };
  auto sameReads = [&] {
    for (const std::string& key : keys) {
      const PrefValue* value = table.Find(key);
      const auto it = current.find(key);
      if (it == current.end()) {
        if (value) return false;
      } else if (!value || *value != it->second) {
        return false;
      }
    }
    return true;
  };
  for (int step = 0; step < 4000; ++step) {
    const std::string& key = keys[static_cast<size_t>(pick(static_cast<int>(keys.size())))];
    switch (pick(10)) {
      case 0:
      case 1:
      case 2: {
        const std::string text(static_cast<size_t>(pick(40)), static_cast<char>('a' + pick(3)));
        table.SetString(key, text);
        current[key] = text;
        break;
      }
      case 3: {
        const int32_t number = pick(3);
        table.Set(key, PrefValue(number));
        current[key] = PrefValue(number);
        break;
      }
      case 4:
      case 5:
        table.Erase(key);
        current.erase(key);
        break;
      case 6:
        if (pick(20) == 0) {
          table.Clear();
          current.clear();
        }
        break;
      default: {
        table.TakeChangesInto(taken);
        if (pick(4) == 0) {
          table.Restore(taken);  // that save failed
          break;
        }
        writeSave();
        break;
      }
    }
    ASSERT_TRUE(sameReads()) << "step " << step;
  }
  table.TakeChangesInto(taken);
  writeSave();
  EXPECT_EQ(saved, current);
  EXPECT_FALSE(table.HasChanges());
}

}  // namespace
}  // namespace tovak::engine
