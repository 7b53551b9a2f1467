#pragma once
// BaseMainMenuSegmented<TMachine, TSegment, TControlGroup>: the main-menu base of a game whose model is
// split into segments by the player's total play count (TMachine a PlayCountSegmentedModelContainer of
// TSegment). The segment in force is chosen at every configuration, at every board update once its
// counter has run out, and after every finished round the derived menu reports with
// ProgressRemainingPlayCount. Main thread only.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <type_traits>

#include "game/account/account_view_model.h"
#include "game/account/play_count_segmented_model.h"
#include "game/mainmenu/base_main_menu.h"

namespace tovak::game {

template <class TMachine, class TSegment, class TControlGroup = GameControlGroup>
class BaseMainMenuSegmented : public BaseMainMenu<TMachine, TControlGroup> {
  static_assert(std::is_base_of_v<PlayCountSegmentedModel, TSegment>, "segments apply from a play count");
  static_assert(std::is_base_of_v<PlayCountSegmentedModelContainer<TSegment>, TMachine>,
                "a segmented game's model holds its segments");

 public:
  // The segment in force; none before the first choice (or while the model has none that applies).
  const TSegment* CurrentSegment() const { return current_segment_ ? &*current_segment_ : nullptr; }
  // Its position in the model's unsorted list; -1 before the first choice.
  int32_t SegmentIndex() const { return selection_.segmentIndex; }
  int32_t RemainingPlayCountToRefreshSegment() const { return selection_.remainingPlayCountToRefreshSegment; }

  void UpdateConfig() override {
    TryToUpdateSegment(true);
    this->ApplyControlGroup();
    UpdateBoard();
    this->SetConfigUpToDate();
  }
  void UpdateBoard() override {
    TryToUpdateSegment(false);
    BaseMainMenu<TMachine, TControlGroup>::UpdateBoard();
  }

  // One finished round: one round fewer before the next check; true when the segment was evaluated, and
  // the derived menu then calls UpdateBoard.
  bool ProgressRemainingPlayCount() {
    int32_t& remaining = selection_.remainingPlayCountToRefreshSegment;
    if (remaining > std::numeric_limits<int32_t>::min()) --remaining;
    return TryToUpdateSegment(false);
  }

  // Unless forced, nothing (false) while rounds remain before the next check; otherwise chooses the
  // segment for the account's total play count, true when one applies.
  virtual bool TryToUpdateSegment(bool force) {
    const auto model = this->MachineModel();
    const AccountViewModel* account = this->Account();
    if (!model || !account) return false;
    // Compared as 32-bit counts; a count past that range is held at its end rather than wrapped.
    const auto plays = static_cast<int32_t>(
        std::clamp<int64_t>(account->TotalPlayCount(), 0, std::numeric_limits<int32_t>::max()));
    if (!game::TryToUpdateSegment(selection_, model->Segments, plays, force)) return false;
    current_segment_ = model->Segments[static_cast<size_t>(selection_.segmentIndex)];
    return true;
  }

 private:
  SegmentSelection selection_;
  std::optional<TSegment> current_segment_;
};

}  // namespace tovak::game
