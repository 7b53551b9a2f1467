#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"

namespace tovak::engine {
namespace {

class PrefsTest : public ::testing::Test {
 protected:
  void TearDown() override {
    Prefs::Detach();
    Prefs::SetStore(nullptr);
  }
};

TEST_F(PrefsTest, WithoutAStoreReadsGiveDefaultsAndWritesLogAnError) {
  testing::LogCapture log;
  EXPECT_EQ(Prefs::Store(), nullptr);
  EXPECT_FALSE(Prefs::HasKey("k"));
  EXPECT_EQ(Prefs::GetString("k", "d"), "d");
  EXPECT_EQ(Prefs::GetInt("k", 9), 9);
  EXPECT_EQ(Prefs::GetFloat("k", 1.5f), 1.5f);
  EXPECT_EQ(log.Lines().size(), 0u);

  Prefs::SetString("name", "x");
  Prefs::SetInt("coins", 1);
  Prefs::SetFloat("volume", 0.5f);
  Prefs::DeleteKey("old");
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::Save());
  EXPECT_EQ(log.Texts(LogLevel::Error), (std::vector<std::string>{
                                            "Prefs.SetString(\"name\") ignored: no store is set",
                                            "Prefs.SetInt(\"coins\") ignored: no store is set",
                                            "Prefs.SetFloat(\"volume\") ignored: no store is set",
                                            "Prefs.DeleteKey(\"old\") ignored: no store is set",
                                            "Prefs.DeleteAll ignored: no store is set",
                                            "Prefs.Save failed: no store is set",
                                        }));
}

TEST_F(PrefsTest, ForwardsToTheStore) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  EXPECT_EQ(Prefs::Store(), store);
  Prefs::SetString("name", "Ann");
  Prefs::SetInt("coins", 7);
  Prefs::SetFloat("volume", 0.75f);
  EXPECT_EQ(store->GetString("name"), "Ann");
  EXPECT_EQ(Prefs::GetInt("coins"), 7);
  EXPECT_EQ(Prefs::GetString("coins", "d"), "d");  // kinds hold through the facade too
  EXPECT_EQ(Prefs::GetFloat("volume"), 0.75f);
  EXPECT_TRUE(Prefs::HasKey("name"));
  Prefs::DeleteKey("name");
  EXPECT_FALSE(store->HasKey("name"));
  EXPECT_TRUE(Prefs::Save());
  EXPECT_EQ(store->SaveCount(), 1);
  store->SetFailSaves(true);
  Prefs::SetInt("coins", 8);
  {
    testing::LogCapture log;
    EXPECT_FALSE(Prefs::Save());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  store->SetFailSaves(false);
  Prefs::DeleteAll();
  EXPECT_FALSE(store->HasKey("coins"));
}

class Writer : public Behaviour {
 public:
  int32_t next = 0;
  bool write = false;

 protected:
  void Update() override {
    if (write) Prefs::SetInt("frame", ++next);
  }
};

TEST_F(PrefsTest, AnAttachedEngineSavesAtTheEndOfEachFrameThatChangedSomething) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  Writer* writer = world.Create("writer")->AddComponent<Writer>();

  world.Step(3);
  EXPECT_EQ(store->SaveCount(), 0);  // nothing changed

  writer->write = true;
  world.Step();
  EXPECT_EQ(store->SaveCount(), 1);
  EXPECT_FALSE(store->HasUnsavedChanges());
  world.Step(2);
  EXPECT_EQ(store->SaveCount(), 3);
  writer->write = false;
  world.Step();
  EXPECT_EQ(store->SaveCount(), 3);

  // A failing save is tried again at the next frame's end, with the writes still pending.
  store->SetFailSaves(true);
  {
    testing::LogCapture log;
    Prefs::SetInt("late", 1);
    world.Step();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  store->SetFailSaves(false);
  world.Step();
  EXPECT_EQ(store->SaveCount(), 4);
  EXPECT_FALSE(store->HasUnsavedChanges());
}

TEST_F(PrefsTest, FocusLossPauseAndQuitSaveAtOnce) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  Engine& engine = world.GetEngine();

  Prefs::SetInt("a", 1);
  engine.SetFocus(true);
  engine.SetPaused(false);
  EXPECT_EQ(store->SaveCount(), 0);  // gaining focus or resuming does not save
  engine.SetFocus(false);
  EXPECT_EQ(store->SaveCount(), 1);

  Prefs::SetInt("a", 2);
  engine.SetPaused(true);
  EXPECT_EQ(store->SaveCount(), 2);

  Prefs::SetInt("a", 3);
  engine.Quit();
  EXPECT_EQ(store->SaveCount(), 3);

  Prefs::Detach();
  Prefs::SetInt("a", 4);
  world.Step();
  engine.SetFocus(false);
  EXPECT_EQ(store->SaveCount(), 3);
  EXPECT_TRUE(store->HasUnsavedChanges());
}

TEST_F(PrefsTest, AttachingAgainReplacesTheEarlierAttachment) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  Prefs::AttachTo(world.GetEngine());
  EXPECT_EQ(world.GetEngine().FrameEnded().Count(), 1u);
  EXPECT_EQ(world.GetEngine().Quitting().Count(), 1u);
  Prefs::Detach();
  EXPECT_EQ(world.GetEngine().FrameEnded().Count(), 0u);
  EXPECT_EQ(world.GetEngine().FocusChanged().Count(), 0u);
}

TEST_F(PrefsTest, AWriteInAFrameIsInTheFileAtThatFramesEnd) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  Prefs::SetStore(SqliteStore::Open(file));
  ASSERT_NE(Prefs::Store(), nullptr);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  Writer* writer = world.Create("writer")->AddComponent<Writer>();
  writer->write = true;
  prefs_test::RawDb raw(file);

  world.Step();
  EXPECT_EQ(raw.Row("frame"), std::make_pair(1, std::string("1")));
  world.Step();
  EXPECT_EQ(raw.Row("frame"), std::make_pair(1, std::string("2")));
}

// Who waits for the commit of what it wrote is told that commit's outcome, whichever way it comes.
TEST_F(PrefsTest, WhenCommittedCompletesWithTheOutcomeOfTheCommitThatCarriesTheWrites) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());

  Task<bool> nothingPending = Prefs::WhenCommitted();
  ASSERT_TRUE(nothingPending.IsCompleted());
  EXPECT_TRUE(nothingPending.Result());

  Prefs::SetInt("a", 1);
  Task<bool> atFrameEnd = Prefs::WhenCommitted();
  Task<bool> second = Prefs::WhenCommitted();
  EXPECT_FALSE(atFrameEnd.IsCompleted());  // nothing is committed before the frame ends
  world.Step();
  EXPECT_TRUE(atFrameEnd.Result());
  EXPECT_TRUE(second.Result());
  EXPECT_EQ(store->SaveCount(), 1);  // one commit for both

  store->SetFailSaves(true);
  Prefs::SetInt("a", 2);
  Task<bool> failed = Prefs::WhenCommitted();
  {
    testing::LogCapture log;
    world.Step();
  }
  EXPECT_FALSE(failed.Result());
  store->SetFailSaves(false);
  Task<bool> retried = Prefs::WhenCommitted();  // the writes are still pending
  EXPECT_TRUE(Prefs::Save());
  EXPECT_TRUE(retried.Result());

  Prefs::SetInt("a", 3);
  Task<bool> onFocusLoss = Prefs::WhenCommitted();
  world.GetEngine().SetFocus(false);
  EXPECT_TRUE(onFocusLoss.Result());

  Prefs::SetInt("a", 4);
  Task<bool> replaced = Prefs::WhenCommitted();
  Prefs::SetStore(std::make_shared<MemoryStore>());
  EXPECT_FALSE(replaced.Result());  // its write went to the store that is gone

  Prefs::Detach();
  Prefs::SetInt("a", 5);
  Task<bool> detached = Prefs::WhenCommitted();  // no frame ends to wait for: committed at once
  ASSERT_TRUE(detached.IsCompleted());
  EXPECT_TRUE(detached.Result());
  EXPECT_FALSE(Prefs::Store()->HasUnsavedChanges());
}

TEST_F(PrefsTest, AWaiterThatWritesAgainWaitsForTheNextCommit) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  std::vector<bool> outcomes;
  auto twice = [&]() -> Task<void> {
    for (int i = 0; i < 2; ++i) {
      Prefs::SetInt("n", i);
      auto committed = Prefs::WhenCommitted();
      outcomes.push_back(co_await committed);
    }
  };
  Task<void> run = twice();
  world.Step();
  EXPECT_EQ(outcomes, std::vector<bool>{true});
  EXPECT_TRUE(store->HasUnsavedChanges());  // written from inside the first commit's completion
  world.Step();
  EXPECT_TRUE(run.IsCompletedSuccessfully());
  EXPECT_EQ(outcomes, (std::vector<bool>{true, true}));
  EXPECT_EQ(store->SaveCount(), 2);
}

}  // namespace
}  // namespace tovak::engine
