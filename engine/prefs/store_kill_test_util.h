#pragma once
// The kill-test template of a flow that keeps its data in a SQLite store file (a game round, a reward, a
// one-time grant): every round seeds a fresh store file, forks a child that runs the flow on it and stops
// at its moments (the end of every frame, and just before every commit of the store), kills it at a
// moment drawn from the plan's seed, checks that the file is sound, opens it and hands it to the test's
// check with what the child had shown by then. Deterministic for a seed: the same flow is killed at the
// same moments. game/account/stored_player_test_util.h reads the player's balance and marks back.
//
//   struct Shown { int32_t landings; int64_t won; };   // what the player had seen; trivially copyable
//   RunStoreKillRounds<Shown>(dir / "app.prefs.sqlite", {.seed = 7, .rounds = 20, .minMoments = 1, .maxMoments = 300},
//       [](KillableFlow<Shown>& flow, uint32_t childSeed) {       // the child: never returns
//         App app(flow.Store());
//         for (Shown shown{};; ) { app.Step(); shown = app.Shown(); flow.FrameEnded(shown); }
//       },
//       [&](const KilledAt<Shown>& at, std::shared_ptr<KeyValueStore> stored) {
//         EXPECT_EQ(StoredGems(stored), kStart + at.shown.won);   // nothing lost, nothing twice
//         RestartOn(stored);                                      // and the restart pays nothing again
//         return true;                                            // false ends the rounds
//       },
//       [](std::shared_ptr<KeyValueStore> store) { StoreTheStartingPlayer(store); });   // optional
//
// A kill at a frame's end lands after that frame's commit; a kill at a commit lands before the store
// writes anything of it, and `shown` is then what the last ended frame showed. A flow whose commits run on
// the prefs' writer thread calls Prefs::FinishWriting() before FrameEnded, so that the child stops at one
// place at a time (the writer stops before its commit while the main thread waits for it). The flow reports what it
// has shown at every frame's end; it must show nothing it has not handed to the store by then.
//
// NOTE: the kill harness's rule holds: the test runs no engine and no thread pool while it forks, so a
// check that restarts the flow in the parent ends that restart (and its world) before it returns.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/prefs/key_value_store.h"
#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/sqlite_store.h"
#include "engine/testing/kill_harness.h"

namespace tovak::engine::prefs_test {

// Where a child stopped.
enum class KillMoment : uint8_t { FrameEnd, BeforeCommit };

template <class Shown>
struct KilledAt {
  static_assert(std::is_trivially_copyable_v<Shown>);
  Shown shown{};  // what the player had been shown: at the frame's end, or at the last ended frame
  KillMoment moment = KillMoment::FrameEnd;
  int32_t frame = 0;  // frames ended before the kill
};

// A store that calls `onSave(false)` before and `onSave(true)` after each Save of the store it wraps, and
// around each write of a save taken from it (on the thread that writes it).
class ObservedStore final : public KeyValueStore {
 public:
  ObservedStore(std::shared_ptr<KeyValueStore> inner, std::function<void(bool saved)> onSave)
      : inner_(std::move(inner)), on_save_(std::move(onSave)) {}

  bool HasKey(std::string_view key) const override { return inner_->HasKey(key); }
  std::optional<PrefKind> KindOf(std::string_view key) const override { return inner_->KindOf(key); }
  std::string GetString(std::string_view key, std::string_view defaultValue) const override {
    return inner_->GetString(key, defaultValue);
  }
  int32_t GetInt(std::string_view key, int32_t defaultValue) const override { return inner_->GetInt(key, defaultValue); }
  float GetFloat(std::string_view key, float defaultValue) const override { return inner_->GetFloat(key, defaultValue); }
  void SetString(std::string_view key, std::string_view value) override { inner_->SetString(key, value); }
  void SetInt(std::string_view key, int32_t value) override { inner_->SetInt(key, value); }
  void SetFloat(std::string_view key, float value) override { inner_->SetFloat(key, value); }
  void DeleteKey(std::string_view key) override { inner_->DeleteKey(key); }
  void DeleteAll() override { inner_->DeleteAll(); }
  bool HasUnsavedChanges() const override { return inner_->HasUnsavedChanges(); }
  bool Save() override {
    on_save_(false);
    const bool saved = inner_->Save();
    on_save_(true);
    return saved;
  }
  std::unique_ptr<PendingSave> TakeSave() override {
    std::unique_ptr<PendingSave> taken = inner_->TakeSave();
    if (!taken) return nullptr;
    return std::make_unique<ObservedSave>(std::move(taken), on_save_);
  }

 private:
  class ObservedSave final : public PendingSave {
   public:
    ObservedSave(std::unique_ptr<PendingSave> inner, std::function<void(bool)> onSave)
        : inner_(std::move(inner)), on_save_(std::move(onSave)) {}
    bool Write() override {
      on_save_(false);
      const bool saved = inner_->Write();
      on_save_(true);
      return saved;
    }

   private:
    std::unique_ptr<PendingSave> inner_;
    std::function<void(bool)> on_save_;
  };

  std::shared_ptr<KeyValueStore> inner_;
  std::function<void(bool)> on_save_;
};

// The child's side: the store the flow runs on, and its frame ends. Made by RunStoreKillRounds.
template <class Shown>
class KillableFlow {
 public:
  KillableFlow(const std::filesystem::path& file, testing::ChildReporter& reporter) : reporter_(&reporter) {
    std::shared_ptr<KeyValueStore> opened = SqliteStore::Open(file);
    if (!opened) _exit(10);
    KeyValueStore* inner = opened.get();
    store_ = std::make_shared<ObservedStore>(std::move(opened), [this, inner](bool saved) {
      if (!saved && inner->HasUnsavedChanges()) reporter_->Pause(KilledAt<Shown>{last_shown_, KillMoment::BeforeCommit, frames_});
    });
  }

  // The store the flow keeps its data in (commits stop the child first).
  const std::shared_ptr<KeyValueStore>& Store() const { return store_; }
  // A frame has ended (its commit done) having shown `shown`; the child stops here.
  void FrameEnded(const Shown& shown) {
    last_shown_ = shown;
    ++frames_;
    reporter_->Pause(KilledAt<Shown>{shown, KillMoment::FrameEnd, frames_});
  }

 private:
  testing::ChildReporter* reporter_;
  std::shared_ptr<KeyValueStore> store_;
  Shown last_shown_{};
  int32_t frames_ = 0;
};

// The store file and the files SQLite keeps beside it, removed.
inline void RemoveStoreFile(const std::filesystem::path& file) {
  std::error_code ignored;
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) std::filesystem::remove(file.string() + suffix, ignored);
}

struct StoreKillPlan {
  uint32_t seed = 0;
  int rounds = 1;
  // Each child is killed after a number of moments drawn evenly from [minMoments, maxMoments].
  int minMoments = 1;
  int maxMoments = 1;
};

// Runs the rounds one after the other, each on a fresh `file`: removed, then filled by `seed` (when
// given: the data the flow starts from, committed) before the child is forked. `flow` runs in the child
// until it is killed (it never returns); `check` gets where the kill landed and the file as it left it,
// opened; a false from `check` ends the rounds. Every killed child must have been ended by the kill, and
// every file must pass SQLite's integrity check. Main thread of the test.
template <class Shown>
void RunStoreKillRounds(const std::filesystem::path& file, const StoreKillPlan& plan,
                        const std::function<void(KillableFlow<Shown>&, uint32_t childSeed)>& flow,
                        const std::function<bool(const KilledAt<Shown>&, std::shared_ptr<KeyValueStore> stored)>& check,
                        const std::function<void(std::shared_ptr<KeyValueStore>)>& seed = {}) {
  KilledAt<Shown> last;
  const auto freshFile = [&] {
    RemoveStoreFile(file);
    if (!seed) return;
    std::shared_ptr<KeyValueStore> store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    seed(store);
    ASSERT_TRUE(store->Save());
  };
  freshFile();
  testing::RunKillRounds<KilledAt<Shown>>(
      {.seed = plan.seed, .rounds = plan.rounds, .minReports = plan.minMoments, .maxReports = plan.maxMoments},
      [&](testing::ChildReporter& reporter, uint32_t childSeed) {
        KillableFlow<Shown> child(file, reporter);
        flow(child, childSeed);
        _exit(testing::KilledChild::kReturned);
      },
      [&](const KilledAt<Shown>& at) { last = at; },
      [&](int round, const std::string& ended) {
        SCOPED_TRACE("round " + std::to_string(round) + ", killed at frame " + std::to_string(last.frame) +
                     (last.moment == KillMoment::BeforeCommit ? ", before a commit" : ", at its end"));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        {
          RawDb raw(file);
          EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
        }
        std::shared_ptr<KeyValueStore> stored = SqliteStore::Open(file);
        EXPECT_NE(stored, nullptr);
        const bool goOn = stored && check(last, std::move(stored)) && !::testing::Test::HasFailure();
        last = {};
        freshFile();
        return goOn && !::testing::Test::HasFailure();
      });
}

}  // namespace tovak::engine::prefs_test
