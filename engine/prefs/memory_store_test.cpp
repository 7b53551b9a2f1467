#include "engine/prefs/memory_store.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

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
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{"MemoryStore: save failed (failing saves on purpose)",
                                      "MemoryStore: save failed (failing saves on purpose)"}));
  EXPECT_TRUE(store.HasUnsavedChanges());
  EXPECT_EQ(store.GetInt("coins"), 20);
  EXPECT_EQ(store.SaveCount(), 1);

  store.SetFailSaves(false);
  EXPECT_TRUE(store.Save());
  EXPECT_FALSE(store.HasUnsavedChanges());
  EXPECT_TRUE(store.Save());  // nothing pending still counts as a save
  EXPECT_EQ(store.SaveCount(), 3);
}

}  // namespace
}  // namespace tovak::engine
