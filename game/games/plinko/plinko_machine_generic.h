#pragma once
// BasePlinkoMachineOf<...>: the Plinko machine bound to the spawner and chip kinds it plays with (the
// recorder kinds are named for the tools; nothing here uses them). AdjustablePlinkoMachineOf<...> also
// widens the board's background to the slot row once a board is built. Main thread only.

#include <type_traits>
#include <utility>

#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/tween/ui_tweens.h"
#include "game/games/plinko/plinko_machine.h"

namespace tovak::game {

template <class TDefaultSpawner, class TRecorderSpawner, class TDefaultChip, class TDefaultChipArgs, class TRecorderChip,
          class TRecorderChipArgs>
class BasePlinkoMachineOf : public PlinkoMachineCore {
  static_assert(std::is_same_v<TDefaultChipArgs, DeterministicChipArgs>, "play chips replay recorded paths");

 public:
  // ---- layout data
  engine::Ref<TDefaultSpawner> chipSpawner;

  TDefaultSpawner* ChipSpawner() const { return chipSpawner.get(); }

 protected:
  void SetupSpawner(int32_t startPegCount, float pegRadius, float spacing) override {
    if (chipSpawner) chipSpawner->Setup(startPegCount, pegRadius, spacing).ForgetOwnedBy(chipSpawner->OwnedTasks());
  }
  // One task drives the whole play: a hundred chips dropping at once start no hundred coroutines.
  void StartSpawns(int32_t count, PlayStart& play, engine::CancellationToken token) override {
    if (!chipSpawner) {
      for (int32_t i = 0; i < count; ++i) this->NextPlayChipArgs(play);
      return;
    }
    const int delayMs = TDefaultSpawner::DelayMsOf(PlinkoMachineCore::kPlayChipSpawnDelay);
    // NOTE: the draw refers to the caller's play, which outlives it: the task draws only before it returns.
    chipSpawner
        ->SpawnOnceEachAsync(count, [this, &play] { return this->NextPlayChipArgs(play); }, delayMs, std::move(token))
        .ForgetOwnedBy(chipSpawner->OwnedTasks());
  }
  engine::Event<>* SpawnerCompleteEvent() override { return chipSpawner ? &chipSpawner->OnGameComplete : nullptr; }
  bool IsSpawnerRunning() const override { return chipSpawner && chipSpawner->IsRunning(); }
};

template <class TDefaultSpawner, class TRecorderSpawner, class TDefaultChip, class TDefaultChipArgs, class TRecorderChip,
          class TRecorderChipArgs>
class AdjustablePlinkoMachineOf : public BasePlinkoMachineOf<TDefaultSpawner, TRecorderSpawner, TDefaultChip,
                                                             TDefaultChipArgs, TRecorderChip, TRecorderChipArgs> {
 public:
  static constexpr float kBackgroundResizeSeconds = 0.5f;

  // ---- layout data
  engine::Ref<engine::RectTransform> boardBackground;  // may be absent
  float boardBackgroundPadding = 160;

  // The board routine, then the background's width tweened to padding + spacing * (rows + 2).
  engine::Task<void> GenerateBoard(engine::CancellationToken token) override {
    auto board = PlinkoMachineCore::GenerateBoard(token);
    co_await board;
    if (!boardBackground || token.IsCancellationRequested()) co_return;
    const float width = boardBackgroundPadding + this->h_spacing_ * static_cast<float>(this->row_count_ + 2);
    background_tween_.Kill();
    background_tween_ = engine::tween::SizeDeltaTo(boardBackground.get(), {width, boardBackground->sizeDelta().y},
                                                   kBackgroundResizeSeconds);
  }

 protected:
  void OnDestroy() override {
    background_tween_.Kill();
    PlinkoMachineCore::OnDestroy();
  }

 private:
  engine::Tween background_tween_;
};

}  // namespace tovak::game
