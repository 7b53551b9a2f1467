#include "engine/prefs/memory_store.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

// A streak of failing saves logs one error line when it starts and one line when it ends.
TEST(MemoryStoreTest, AFailingSaveKeepsThePendingWritesForTheNextTry) {
  testing::LogCapture log;
  MemoryStore store;
  store.SetInt("coins", 10);
  ASSERT_TRUE(store.Save());
  EXPECT_EQ(store.SaveCount(), 1);

  store.SetFailSaves(true);
  store.SetInt("coins", 20);
  store.DeleteKey("missing");
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"MemoryStore could not save: failing saves on purpose; the changes stay pending"});
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetInt("coins"), 20);
  EXPECT_EQ(store.SaveCount(), 1);
  EXPECT_EQ(store.FailedSaveCount(), 3);

  store.SetFailSaves(false);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_TRUE(store.Save());  // nothing pending still counts as a save
  EXPECT_EQ(store.SaveCount(), 3);
  EXPECT_EQ(log.Texts(LogLevel::Info),
            std::vector<std::string>{"MemoryStore saves again after 3 failed saves; the changes kept meanwhile are saved"});

  // The next streak is told again.
  store.SetFailSaves(true);
  store.SetInt("coins", 30);
  EXPECT_FALSE(store.Save());
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace tovak::engine
