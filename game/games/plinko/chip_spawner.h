#pragma once
// BasePlinkoChipSpawner<TChip, TChipArgs>: drops chips of one kind from its pool: a cancellable loop per
// request drops the request's chip count with its delay between chips, and each loop, once nothing runs
// any more (no loop and no active chip), reports the game complete. A new set-up takes every chip back,
// stops the running loops and renews the spawner's id. Main thread only.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/async/cancellation.h"
#include "engine/async/errors.h"
#include "engine/async/task.h"
#include "engine/core/debug.h"
#include "engine/core/prefab.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/text/date_utils.h"
#include "game/games/plinko/peg_board_utils.h"
#include "game/mainmenu/game_machine_bases.h"

namespace tovak::game {

template <class TChip, class TChipArgs>
class BasePlinkoChipSpawner : public BaseMiniGameWithState {
 public:
  static constexpr int32_t kInitialChipCount = 30;
  static constexpr int32_t kMaxChipCount = 200;
  using ChipType = TChip;
  using ChipArgsType = TChipArgs;

  // ---- layout data
  engine::Prefab<TChip> chip;

  int64_t Id() const { return id_; }
  engine::RectTransform* MyRect() {
    if (!my_rect_) my_rect_ = dynamic_cast<engine::RectTransform*>(transform());
    return my_rect_.get();
  }
  // Null before the first set-up.
  ObjectPool<TChip>* ChipPool() { return chip_pool_ ? &*chip_pool_ : nullptr; }

  // Renews the id, stops the running loops, takes every chip back (making the pool on first use) and
  // tweens the spawner's width to spacing * (pegs of the first row - 1) - pegRadius over 0.33 s; the task
  // ends with the tween. The spawner's object must be active.
  virtual engine::Task<void> Setup(int32_t startPegCount, float pegRadius, float spacing) {
    id_ = NextSpawnerId();
    if (spawn_cts_) spawn_cts_->Cancel();
    spawn_cts_.emplace();
    if (!chip_pool_) chip_pool_.emplace(chip, transform(), kInitialChipCount, kMaxChipCount, true);
    chip_pool_->ResetPool();
    const float width = spacing * static_cast<float>(PegBoardUtils::CalculatePegCount(startPegCount, 1) - 1) - pegRadius;
    engine::RectTransform* rect = MyRect();
    if (!rect) co_return;
    engine::Tween tween = engine::tween::SizeDeltaTo(rect, {width, rect->sizeDelta().y}, 0.33f);
    tween.SetEase(engine::Ease::OutSine);
    auto done = tween.Await();
    co_await done;
  }

  // Drops args.SpawnCount chips, args.SpawnDelay seconds of game time apart, until `token` or the
  // spawner's own token is cancelled; then waits for the game to be over and reports it. Errors other than
  // cancellation are logged as "Error during spawn: ...".
  engine::Task<void> SpawnAsync(TChipArgs args, engine::CancellationToken token) {
    // NOTE: a count rather than a flag: while one request still waits between its drops, another one
    // that has ended must not see the spawner idle.
    ++spawns_in_progress_;
    try {
      if (!spawn_cts_) spawn_cts_.emplace();
      const engine::CancellationToken linkedToken = LinkedToken(token);
      for (int32_t i = 0; i < args.SpawnCount; ++i) {
        if (linkedToken.IsCancellationRequested()) break;
        Spawn(args);
        auto wait = engine::DelayInPlace(DelayMsOf(args.SpawnDelay), engine::DelayType::DeltaTime, linkedToken);
        co_await wait;
      }
      if (!linkedToken.IsCancellationRequested()) ReportWhenIdle(token);
    } catch (const engine::OperationCanceled&) {
    } catch (const std::exception& e) {
      engine::Debug::LogError(std::string("Error during spawn: ") + e.what());
    }
    --spawns_in_progress_;
  }

  // Makes `count` one-chip requests with `token` at once, as `count` SpawnAsync calls made in turn would:
  // each takes its arguments from `nextArgs()` when its turn comes (an empty answer makes no request), drops
  // its chip and waits `delayMs` of game time, then reports as SpawnAsync does. The same drops in the same
  // order, the same waits and reports, in one task instead of one per chip. `nextArgs` is called `count`
  // times before this returns, and never after.
  template <class NextArgs>
  engine::Task<void> SpawnOnceEachAsync(int32_t count, NextArgs nextArgs, int delayMs,
                                        engine::CancellationToken token) {
    // NOTE: what each request would have done alone is done per chip here: its own count in progress, its
    // own check of the token before its drop and after it, its own error line, its own report.
    std::optional<engine::CancellationToken> linkedToken;
    std::optional<engine::detail::SchedulerAwaiter> wait;
    int32_t waiting = 0;
    for (int32_t i = 0; i < count; ++i) {
      std::optional<TChipArgs> args;
      try {
        args = nextArgs();
      } catch (const std::exception& e) {
        // As a failure while a play makes its requests: those made go on, no more are made.
        engine::Debug::LogException(e);
        break;
      }
      if (!args) continue;
      ++spawns_in_progress_;
      try {
        if (!spawn_cts_) spawn_cts_.emplace();
        if (!linkedToken) linkedToken.emplace(LinkedToken(token));
        if (!linkedToken->IsCancellationRequested()) {
          Spawn(*args);
          if (!wait) wait.emplace(engine::DelayInPlace(delayMs, engine::DelayType::DeltaTime, *linkedToken));
          // A request whose token went during its drop ends without waiting, as its wait would at once.
          if (!linkedToken->IsCancellationRequested()) {
            ++waiting;
            continue;
          }
        }
      } catch (const engine::OperationCanceled&) {
      } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("Error during spawn: ") + e.what());
      }
      --spawns_in_progress_;
    }
    if (waiting == 0) co_return;
    bool waited = false;
    try {
      co_await *wait;
      waited = true;
    } catch (const engine::OperationCanceled&) {
    } catch (const std::exception& e) {
      for (int32_t i = 0; i < waiting; ++i) engine::Debug::LogError(std::string("Error during spawn: ") + e.what());
    }
    for (int32_t i = 0; i < waiting; ++i) {
      if (waited && !linkedToken->IsCancellationRequested()) ReportWhenIdle(token);
      --spawns_in_progress_;
    }
  }

  // The wait, in milliseconds, that SpawnAsync makes after each drop for a spawn delay of `seconds`.
  static int DelayMsOf(float seconds) { return static_cast<int>(std::lround(std::max(seconds, 0.0f) * 1000.0f)); }

  // Drops one chip with the arguments.
  virtual void Spawn(const TChipArgs& args) = 0;

  // An active chip from the pool, carrying this spawner's id; null before the first set-up.
  TChip* GetChip() {
    if (!chip_pool_) return nullptr;
    TChip* chipCopy = chip_pool_->GetObject();
    if (!chipCopy) return nullptr;
    chipCopy->passedGateIds.insert(id_);
    if (!chipCopy->handed_out_) {
      chipCopy->handed_out_ = true;
      handed_out_.emplace_back(chipCopy);
    }
    return chipCopy;
  }

  // A point on the source rect's centre line (this spawner's when null): x uniform within its anchored x
  // +- width / 2, y 0.
  engine::Vector2 GenerateSpawnPosition(engine::RectTransform* source = nullptr) {
    engine::RectTransform* rect = source ? source : MyRect();
    if (!rect) return {};
    const float half = rect->rect().width / 2;
    const float x = rect->anchoredPosition().x;
    return {engine::Random::Range(x - half, x + half), 0};
  }
  // x within +- width / 2 of the contact point's x in this spawner's local space, y 0.
  engine::Vector2 GenerateSpawnPosition(engine::Vector3 contactPoint, float width) {
    const engine::Vector3 local = transform()->InverseTransformPoint(contactPoint);
    return {engine::Random::Range(local.x - width / 2, local.x + width / 2), 0};
  }

  // A loop is dropping chips or a chip of the pool is on the board.
  bool IsRunning() const {
    if (spawns_in_progress_ > 0) return true;
    // NOTE: a scan of the chips ever handed out rather than the pool's list of active ones: every
    // waiting request asks this each frame, and it must not allocate.
    for (const engine::Ref<TChip>& handed : handed_out_)
      if (const TChip* chipCopy = handed.get(); chipCopy && chipCopy->gameObject()->activeSelf()) return true;
    return false;
  }

 protected:
  void OnDestroy() override {
    if (spawn_cts_) spawn_cts_->Cancel();
    spawn_cts_.reset();
    ForgetLink();
  }

 private:
  // The current UTC milliseconds, made unique: two spawners set up in the same millisecond (the board's
  // and a gate's) must not share an id, or a chip from one would count as having passed the other.
  static int64_t NextSpawnerId() {
    static int64_t last = 0;
    last = std::max(DateUtils::CurrentUTCTimeToMillisecond(), last + 1);
    return last;
  }

  // The spawner's own token linked with `token`. One linked source serves every loop started with the
  // same token while the spawner's source stays the same: a play starts all its one-chip loops with one
  // token in one frame. A linked source is cancelled only through what it links, so loops that share
  // one see exactly what each would see with its own; a loop with another token gets another source.
  engine::CancellationToken LinkedToken(const engine::CancellationToken& token) {
    const engine::CancellationToken own = spawn_cts_->Token();
    if (!link_ || !link_own_.SameSourceAs(own) || !link_token_.SameSourceAs(token)) {
      link_.emplace(engine::CancellationTokenSource::CreateLinkedTokenSource({own, token}));
      link_own_ = own;
      link_token_ = token;
    }
    return link_->Token();
  }
  void ForgetLink() {
    link_.reset();
    link_own_ = {};
    link_token_ = {};
  }

  // A finished request, reported once nothing runs any more unless its caller cancelled it or a new
  // set-up (a new id) stopped it meanwhile.
  struct PendingReport {
    engine::CancellationToken token;
    int64_t spawnerId = 0;
  };

  // NOTE: one watcher serves every finished request: a round of a hundred one-chip requests must not
  // keep a hundred waiting tasks (each a coroutine, a predicate and its awaiter) alive.
  void ReportWhenIdle(engine::CancellationToken token) {
    pending_reports_.push_back(PendingReport{std::move(token), id_});
    if (!idle_watch_running_) WatchUntilIdle().ForgetOwnedBy(OwnedTasks());
  }

  engine::Task<void> WatchUntilIdle() {
    idle_watch_running_ = true;
    try {
      while (!pending_reports_.empty()) {
        auto idle = engine::WaitUntil([this] { return !IsRunning(); }, DestroyToken());
        co_await idle;
        // A report may start a new request at once; it joins the next pass.
        reporting_.swap(pending_reports_);
        for (const PendingReport& report : reporting_)
          if (!report.token.IsCancellationRequested() && report.spawnerId == id_) CompleteGame();
        reporting_.clear();
      }
    } catch (const engine::OperationCanceled&) {
      pending_reports_.clear();
    }
    idle_watch_running_ = false;
  }

  int64_t id_ = 0;
  engine::Ref<engine::RectTransform> my_rect_;
  int32_t spawns_in_progress_ = 0;
  std::optional<engine::CancellationTokenSource> spawn_cts_;
  // The latest linked source and the two tokens it links.
  std::optional<engine::CancellationTokenSource> link_;
  engine::CancellationToken link_own_, link_token_;
  std::optional<ObjectPool<TChip>> chip_pool_;
  // Every chip GetChip has handed out, once each (at most the pool's size).
  std::vector<engine::Ref<TChip>> handed_out_;
  std::vector<PendingReport> pending_reports_, reporting_;
  bool idle_watch_running_ = false;
};

}  // namespace tovak::game
