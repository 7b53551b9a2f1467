// Commits taken from several stores at once, each written on a thread of its own as the prefs' writer and
// the services' writer do: the first time they are out together, after each store has only ever had one
// out, taking them allocates nothing. More of them out at once than the kept room still work.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "app/allocation_counter.h"
#include "engine/prefs/memory_store.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

TEST(TakenSavesSideBySideAllocationTest, TheFirstSavesOutTogetherAllocateNothingAndMoreStillWrite) {
  std::array<engine::MemoryStore, 6> stores;
  int round = 0;
  // Each store alone: its keys become known to the table its taken saves reuse.
  const auto setAll = [&] {
    ++round;
    for (size_t i = 0; i < stores.size(); ++i) stores[i].SetString("k", std::to_string(round * 10 + static_cast<int>(i)));
  };
  for (int warm = 0; warm < 2; ++warm) {
    setAll();
    for (engine::MemoryStore& store : stores) ASSERT_TRUE(store.TakeSave()->Write());
  }

  setAll();
  std::vector<std::unique_ptr<engine::PendingSave>> out;
  out.reserve(stores.size());
  EXPECT_EQ(AllocationsDuring([&] {
              for (size_t i = 0; i < 4; ++i) out.push_back(stores[i].TakeSave());
            }),
            0);
  for (size_t i = 4; i < stores.size(); ++i) out.push_back(stores[i].TakeSave());  // beyond the kept room
  for (size_t i = 0; i < stores.size(); ++i) {
    ASSERT_NE(out[i], nullptr);
    EXPECT_TRUE(stores[i].HasUnsavedChanges());
  }
  // Written in another order than taken; the last one is dropped unwritten and its change is pending again.
  for (size_t i = stores.size() - 1; i-- > 0;) EXPECT_TRUE(out[i]->Write());
  out.clear();
  for (size_t i = 0; i + 1 < stores.size(); ++i) {
    EXPECT_FALSE(stores[i].HasUnsavedChanges()) << i;
    EXPECT_EQ(stores[i].GetString("k"), std::to_string(round * 10 + static_cast<int>(i)));
  }
  EXPECT_TRUE(stores.back().HasUnsavedChanges());

  // The room is free again: the same batch out together once more allocates nothing.
  setAll();
  EXPECT_EQ(AllocationsDuring([&] {
              for (size_t i = 0; i < 4; ++i) out.push_back(stores[i].TakeSave());
            }),
            0);
  for (const auto& save : out) EXPECT_TRUE(save->Write());
  out.clear();
}

}  // namespace
}  // namespace tovak::app
