#include "sdk/gameservices/store_writer.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/prefs/memory_store.h"
#include "sdk/gameservices/gameservices_test_util.h"

namespace tovak::sdk::gameservices {
namespace {

// What is kept is in the store at once and committed off the calling thread; a commit that fails keeps
// its writes pending, and they are committed by the next commit, or at the latest when the writer goes.
TEST(StoreWriterTest, KeptWritesAreCommittedAndAFailedCommitIsNotLost) {
  auto store = std::make_shared<engine::MemoryStore>();
  {
    StoreWriter writer(store);
    store->SetString("a", "1");
    writer.Commit();
    writer.Finish();
    EXPECT_FALSE(store->HasUnsavedChanges());

    store->SetFailSaves(true);
    store->SetString("b", "2");
    writer.Commit();
    writer.Finish();
    EXPECT_TRUE(store->HasUnsavedChanges()) << "the failed commit keeps its write";
    EXPECT_EQ(store->GetString("b"), "2");

    store->SetFailSaves(false);
    store->SetString("c", "3");
    writer.Commit();
    writer.Finish();
    EXPECT_FALSE(store->HasUnsavedChanges()) << "the next commit takes the failed one's write too";

    store->SetFailSaves(true);
    store->SetString("d", "4");
    writer.Commit();
    writer.Finish();
    store->SetFailSaves(false);
  }
  EXPECT_FALSE(store->HasUnsavedChanges()) << "the writer commits what is pending when it goes";
  EXPECT_EQ(store->GetString("d"), "4");
}

// The services keep a score's board through the writer: it is in the store at once (a restart reads it)
// and committed once the writer has finished.
TEST(StoreWriterTest, AScoreIsInTheStoreAtOnceAndCommittedOffTheFrame) {
  testing::ServicesFixture fixture;
  fixture.SignInAnonymously();
  auto add = fixture.services->Leaderboards().AddPlayerScoreAsync("weekly", 5'000'000, {});
  fixture.world.Run(add);
  EXPECT_NE(fixture.store->GetString("leaderboard.weekly").find("5000000.0"), std::string::npos);
  fixture.services->Context().FinishWriting();
  EXPECT_FALSE(fixture.store->HasUnsavedChanges());

  fixture.Restart();
  fixture.SignInAnonymously();
  EXPECT_EQ(fixture.services->Leaderboards().Rows("weekly").at(0).score, 5'000'000);
}

}  // namespace
}  // namespace tovak::sdk::gameservices
