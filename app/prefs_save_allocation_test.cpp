// The frame-end commit handed to the prefs' writer thread, with what a round's frames bring to it: plain
// writes, a document written at the commit, a shown win waiting for its commit, and a record deleted and
// written again under its key (a discarded batch replaced). Once warm, such a frame allocates nothing on
// the main thread, and what it saves reads back as written.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/allocation_counter.h"
#include "app/writer_thread_prefs_test_util.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_document.h"
#include "game/foundation/persistence/prefs_utils.h"

namespace tovak::app {
namespace {

using testing::AllocationsDuring;

class PrefsSaveAllocationTest : public ::testing::Test {
 protected:
  // One frame and the result of the commit it handed over.
  void StepAndFinishWriting() {
    world.Step();
    engine::Prefs::FinishWriting();
  }

  engine::testing::World world;
  testing::WriterThreadPrefs prefs{world};
  const std::shared_ptr<engine::MemoryStore>& store = prefs.store;
};

TEST_F(PrefsSaveAllocationTest, ACommittedFrameOfWritesADocumentAndAWaitingWinAllocatesNothingOnceWarm) {
  int frame = 0;
  game::PrefsDocument document("doc", [&](std::string& json) {
    json.append("{\"frame\":").append(std::to_string(frame % 10)).append("}");
  });
  engine::Task<bool> shown;  // the win shown this frame, waiting for its commit
  const auto play = [&] {
    ++frame;
    engine::Prefs::SetInt("n", frame);
    engine::Prefs::SetString("s", frame % 2 ? "odd frame" : "even");
    document.MarkChanged();
    shown = engine::Prefs::WhenCommitted();
    StepAndFinishWriting();
  };
  for (int i = 0; i < 4; ++i) play();
  EXPECT_EQ(AllocationsDuring(play), 0);
  ASSERT_TRUE(shown.IsCompleted());
  EXPECT_TRUE(shown.Result());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("n"), frame);
  EXPECT_EQ(game::PrefsUtils::GetValue<std::string>("doc"), "{\"frame\":5}");
}

// The record's deletion and its new text land in one commit, or the deletion is committed first.
TEST_F(PrefsSaveAllocationTest, ARecordDeletedAndWrittenAgainUnderItsKeyAllocatesNothingOnceWarm) {
  for (const bool deletionCommittedFirst : {false, true}) {
    SCOPED_TRACE(deletionCommittedFirst);
    int batch = 0;
    game::PrefsDocument record("pb", [&](std::string& json) {
      json.append("{\"i\":1,\"s\":[").append(std::to_string(batch)).append(",4,4,4,4,4,4,4,4,4,4,4,4,4,4,4]}");
    });
    const auto replace = [&] {
      ++batch;
      game::PrefsUtils::DeleteKey("pb");
      if (deletionCommittedFirst) StepAndFinishWriting();
      EXPECT_FALSE(game::PrefsUtils::HasKey("pb"));
      EXPECT_EQ(game::PrefsUtils::GetValue<std::string>("pb", "none"), "none");
      record.MarkChanged();
      StepAndFinishWriting();
    };
    for (int i = 0; i < 3; ++i) replace();
    EXPECT_EQ(AllocationsDuring(replace), 0);
    EXPECT_FALSE(store->HasUnsavedChanges());
    const std::string expected = "{\"i\":1,\"s\":[" + std::to_string(batch) + ",4,4,4,4,4,4,4,4,4,4,4,4,4,4,4]}";
    EXPECT_EQ(game::PrefsUtils::GetValue<std::string>("pb"), expected);
    game::PrefsUtils::ClearCacheForTests();  // read back from the store, as after a restart
    EXPECT_EQ(game::PrefsUtils::GetValue<std::string>("pb"), expected);
  }
}

// A key only ever saved at once so far (an explicit save, focus loss) that a frame end commits, and a
// frame end while another store's commit (one with a writer of its own) is out.
TEST_F(PrefsSaveAllocationTest, AFrameEndCommitOfAKeySavedAtOnceBeforeAndBesideAnotherStoresAllocatesNothing) {
  engine::MemoryStore services;
  int frame = 0;
  const auto play = [&](bool atOnce) {
    ++frame;
    engine::Prefs::SetInt("frame", frame);
    engine::Prefs::SetString("settings", frame % 2 ? "{\"sound\":true}" : "{\"sound\":false}");
    if (atOnce) {
      ASSERT_TRUE(engine::Prefs::Save());
    }
    services.SetInt("board", frame);
    std::unique_ptr<engine::PendingSave> servicesSave = services.TakeSave();
    engine::Prefs::SetInt("frame", -frame);
    StepAndFinishWriting();
    ASSERT_TRUE(servicesSave && servicesSave->Write());
    servicesSave.reset();
  };
  for (int i = 0; i < 3; ++i) play(true);  // "settings" is only ever saved at once
  EXPECT_EQ(AllocationsDuring([&] { play(false); }), 0);
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_FALSE(services.HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("frame"), -frame);
  EXPECT_EQ(store->GetString("settings"), "{\"sound\":false}");
}

}  // namespace
}  // namespace tovak::app
