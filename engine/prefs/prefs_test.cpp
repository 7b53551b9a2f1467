#include "engine/prefs/prefs.h"

#include <gtest/gtest.h>

#include <bit>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "engine/core/behaviour.h"
#include "engine/prefs/memory_store.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_fault_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/prefs/store_kill_test_util.h"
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

// Attaches the store to `world` and adds a writer that sets "frame" at every frame's update.
Writer* WriteEveryFrame(testing::World& world) {
  Prefs::AttachTo(world.GetEngine());
  Writer* writer = world.Create("writer")->AddComponent<Writer>();
  writer->write = true;
  return writer;
}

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
  WriteEveryFrame(world);
  prefs_test::RawDb raw(file);

  world.Step();
  EXPECT_EQ(raw.Row("frame"), std::make_pair(1, std::string("1")));
  world.Step();
  EXPECT_EQ(raw.Row("frame"), std::make_pair(1, std::string("2")));
}

// A store whose saves keep failing is tried again after one frame's worth, then twice as long each time
// up to 4 s, with one error line for the whole streak; focus loss and quit still try at once, and waiters
// hear at the tries. Once it saves again, everything written meanwhile is saved.
TEST_F(PrefsTest, AFailingStoreIsTriedLessAndLessOftenAndLosesNothing) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine());
  testing::LogCapture log;

  store->SetFailSaves(true);
  std::vector<int> triedAt;
  for (int frame = 1; frame <= 800; ++frame) {
    Prefs::SetInt("frame", frame);
    const int before = store->FailedSaveCount();
    world.Step();
    if (store->FailedSaveCount() > before) triedAt.push_back(frame);
  }
  EXPECT_EQ(triedAt, (std::vector<int>{1, 2, 4, 8, 16, 32, 64, 128, 256, 496, 736}));
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"MemoryStore could not save: failing saves on purpose; the changes stay pending"});

  Task<bool> waiting = Prefs::WhenCommitted();
  world.Step();
  EXPECT_FALSE(waiting.IsCompleted());  // the next try is not due
  world.GetEngine().SetFocus(false);       // tries at once all the same
  EXPECT_EQ(store->FailedSaveCount(), 12);
  EXPECT_FALSE(waiting.Result());
  world.GetEngine().SetFocus(true);

  store->SetFailSaves(false);
  Prefs::SetString("late", "kept");
  Task<bool> saved = Prefs::WhenCommitted();
  world.StepFor(3900);
  EXPECT_FALSE(saved.IsCompleted());
  world.StepFor(200);  // 4 s after the try at focus loss
  EXPECT_TRUE(saved.Result());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("frame"), 800);
  EXPECT_EQ(store->GetString("late"), "kept");
  EXPECT_EQ(log.Texts(LogLevel::Info),
            std::vector<std::string>{"MemoryStore saves again after 12 failed saves; the changes kept meanwhile are saved"});

  // Saved at every frame's end again; a new streak starts from one frame's worth and quit still tries.
  const int saves = store->SaveCount();
  Prefs::SetInt("frame", 801);
  world.Step();
  EXPECT_EQ(store->SaveCount(), saves + 1);
  store->SetFailSaves(true);
  Prefs::SetInt("frame", 802);
  world.Step();
  world.Step();
  EXPECT_EQ(store->FailedSaveCount(), 14);
  world.Step();
  EXPECT_EQ(store->FailedSaveCount(), 14);
  world.GetEngine().Quit();
  EXPECT_EQ(store->FailedSaveCount(), 15);
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

// The same through SQLite on a disk that fills up: one line when the saves start failing, one when they
// succeed again, and the file then holds every write.
TEST_F(PrefsTest, AStoreOnAFullDiskSavesEverythingOnceThereIsRoomAgain) {
  prefs_test::TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  int32_t lastFrame = 0;
  {
    prefs_test::FailingFileSystem disk;
    Prefs::SetStore(SqliteStore::Open(file));
    ASSERT_NE(Prefs::Store(), nullptr);
    testing::World world;
    Writer* writer = WriteEveryFrame(world);
    world.Step();
    testing::LogCapture log;

    disk.SetDiskFull(true);
    Prefs::SetString("name", "Ann");
    world.StepFor(5000);
    EXPECT_GT(disk.FailedWrites(), 0);
    EXPECT_TRUE(Prefs::Store()->HasUnsavedChanges());
    EXPECT_EQ(log.Texts(LogLevel::Error),
              std::vector<std::string>{"Prefs store '" + file.string() +
                                       "' could not save: database or disk is full; the changes stay pending"});

    disk.SetDiskFull(false);
    world.StepFor(4100);
    EXPECT_FALSE(Prefs::Store()->HasUnsavedChanges());
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    const auto info = log.Texts(LogLevel::Info);
    ASSERT_EQ(info.size(), 1u);
    const std::string recovered = "Prefs store '" + file.string() + "' saves again after ";
    EXPECT_EQ(info[0].substr(0, recovered.size()), recovered);
    lastFrame = writer->next;
    Prefs::Detach();
    Prefs::SetStore(nullptr);  // closed before the file system goes
  }
  auto reopened = SqliteStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("frame"), lastFrame);
  EXPECT_EQ(reopened->GetString("name"), "Ann");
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

// A store whose commits wait until the test opens its gate: a frame that waited for one would hang.
class GatedStore final : public CachedStore {
 public:
  void Open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }
  int Commits() const {
    std::lock_guard lock(mutex_);
    return commits_;
  }
  size_t LastCommitKeys() const {
    std::lock_guard lock(mutex_);
    return last_keys_;
  }

 protected:
  bool Commit(const PrefTable& table, std::string&) override {
    std::unique_lock lock(mutex_);
    opened_.wait(lock, [this] { return open_; });
    ++commits_;
    last_keys_ = table.Changed().size();
    return true;
  }
  std::string Name() const override { return "GatedStore"; }

 private:
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
  int commits_ = 0;
  size_t last_keys_ = 0;
};

TEST_F(PrefsTest, WithTheWriterThreadAFrameHandsItsCommitOverAndNeverWaitsForIt) {
  auto store = std::make_shared<GatedStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine(), PrefsCommit::OnWriterThread);

  Prefs::SetInt("a", 1);
  Task<bool> first = Prefs::WhenCommitted();
  world.Step();  // hands the commit over; the gate is shut, so a frame that waited would hang here
  Prefs::SetInt("b", 2);  // reads and writes go on while it is written
  EXPECT_EQ(Prefs::GetInt("a"), 1);
  Task<bool> second = Prefs::WhenCommitted();
  world.Step(3);  // still writing: these frames leave "b" pending
  EXPECT_FALSE(first.IsCompleted());
  EXPECT_TRUE(store->HasUnsavedChanges());

  store->Open();
  Prefs::FinishWriting();
  EXPECT_TRUE(first.Result());
  EXPECT_FALSE(second.IsCompleted());  // "b" is in no commit yet
  EXPECT_EQ(store->LastCommitKeys(), 1u);
  world.Step();
  Prefs::FinishWriting();
  EXPECT_TRUE(second.Result());
  EXPECT_EQ(store->Commits(), 2);
  EXPECT_EQ(store->LastCommitKeys(), 1u);  // only "b"

  // Quit commits everything at once, the commit being written included.
  Prefs::SetInt("c", 3);
  world.Step();
  Prefs::SetInt("d", 4);
  world.GetEngine().Quit();
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(store->Commits(), 4);
}

TEST_F(PrefsTest, WaitingForTheWriterLeavesItsResultToTheNextFrameEnd) {
  auto store = std::make_shared<GatedStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine(), PrefsCommit::OnWriterThread);
  Prefs::WaitForWriter();  // nothing in hand: back at once
  Prefs::SetInt("a", 1);
  Task<bool> committed = Prefs::WhenCommitted();
  world.Step();
  store->Open();
  Prefs::WaitForWriter();
  EXPECT_EQ(store->Commits(), 1);
  EXPECT_FALSE(committed.IsCompleted()) << "the result is the next frame end's to hand over";
  world.Step();
  EXPECT_TRUE(committed.IsCompleted() && committed.Result());
}

TEST_F(PrefsTest, AFailedCommitOnTheWriterThreadKeepsItsChangesForTheNextTry) {
  auto store = std::make_shared<MemoryStore>();
  Prefs::SetStore(store);
  testing::World world;
  Prefs::AttachTo(world.GetEngine(), PrefsCommit::OnWriterThread);
  store->SetFailSaves(true);
  Prefs::SetInt("a", 1);
  Task<bool> failed = Prefs::WhenCommitted();
  {
    testing::LogCapture log;
    world.Step();
    Prefs::FinishWriting();
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  }
  EXPECT_FALSE(failed.Result());
  EXPECT_TRUE(store->HasUnsavedChanges());
  Prefs::DeleteAll();  // a clear and a write made after the taken commit failed
  Prefs::SetInt("b", 2);
  store->SetFailSaves(false);
  Task<bool> retried = Prefs::WhenCommitted();
  for (int frame = 0; frame < 10 && !retried.IsCompleted(); ++frame) {
    world.Step();
    Prefs::FinishWriting();
  }
  EXPECT_TRUE(retried.Result());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b"), 2);
}

TEST(PrefsTakenSaveTest, ATakenSaveThatFailsOrIsDroppedPutsItsChangesBack) {
  prefs_test::TempDir dir;
  auto store = SqliteStore::Open(dir / "app.prefs.sqlite");
  ASSERT_NE(store, nullptr);
  store->SetInt("a", 1);
  store->SetString("b", "x");
  ASSERT_TRUE(store->Save());
  store->SetInt("a", 2);
  store->DeleteKey("b");
  {
    std::unique_ptr<PendingSave> dropped = store->TakeSave();
    ASSERT_NE(dropped, nullptr);
    EXPECT_TRUE(store->HasUnsavedChanges());
    EXPECT_EQ(store->TakeSave(), nullptr);  // nothing more to take
  }
  std::unique_ptr<PendingSave> taken = store->TakeSave();
  ASSERT_NE(taken, nullptr);
  store->SetInt("c", 3);  // after the take: waits for the next save
  EXPECT_TRUE(taken->Write());
  EXPECT_TRUE(store->HasUnsavedChanges());
  taken.reset();
  prefs_test::RawDb raw(dir / "app.prefs.sqlite");
  EXPECT_EQ(raw.Row("a"), std::make_pair(1, std::string("2")));
  EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs WHERE key = 'b'"), std::vector<std::string>{"0"});
  EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs WHERE key = 'c'"), std::vector<std::string>{"0"});
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(raw.Row("c"), std::make_pair(1, std::string("3")));
}

// With the writer thread, what the flow shows once its commit's result came back is on disk whenever the
// child is killed: before the writer's commit, or at a frame's end.
TEST(PrefsWriterKillTest, AValueShownOnItsCommitsResultIsNeverLost) {
  struct Shown {
    int32_t value = 0;
  };
  prefs_test::TempDir dir;
  int killedBeforeACommit = 0;
  prefs_test::RunStoreKillRounds<Shown>(
      dir / "app.prefs.sqlite", {.seed = 20261228u, .rounds = 8, .minMoments = 1, .maxMoments = 40},
      [](prefs_test::KillableFlow<Shown>& flow, uint32_t) {
        Prefs::SetStore(flow.Store());
        testing::World world;
        Prefs::AttachTo(world.GetEngine(), PrefsCommit::OnWriterThread);
        Shown shown;
        std::vector<std::pair<int32_t, Task<bool>>> waiting;
        for (int32_t next = 1;; ++next) {
          Prefs::SetInt("n", next);
          waiting.emplace_back(next, Prefs::WhenCommitted());
          world.Step();
          Prefs::FinishWriting();
          std::erase_if(waiting, [&](auto& entry) {
            if (!entry.second.IsCompleted()) return false;
            if (entry.second.Result()) shown.value = std::max(shown.value, entry.first);
            return true;
          });
          flow.FrameEnded(shown);
        }
      },
      [&](const prefs_test::KilledAt<Shown>& at, std::shared_ptr<KeyValueStore> stored) {
        killedBeforeACommit += at.moment == prefs_test::KillMoment::BeforeCommit;
        EXPECT_GE(stored->GetInt("n"), at.shown.value);
        return true;
      });
  EXPECT_GT(killedBeforeACommit, 0);
}

}  // namespace
}  // namespace tovak::engine
