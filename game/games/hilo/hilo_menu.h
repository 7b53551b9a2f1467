#pragma once
// HiloMainMenu: the game screen of the Hi-Lo app on the segmented main-menu base. It sets the machine up
// for the selected segment, board and risk (a fresh deck and its first card), starts a round on play
// (spending the bet), passes the player's bets to the machine one step at a time, pays the round when the
// player collects or the board's steps are used up, offers the lost win back after a lost step, and offers
// to skip the card on the table after a rewarded video.
//
// A round ends once: after its end (a lost step, the last allowed step or card, or a collect) no step,
// skip or collect is taken, and nothing re-enables the collect button; a won round is paid in the frame it
// ends, committed with its bet. Skips take the same one-step guard as bets and only during a round. Main
// thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/games/hilo/hilo_control_group.h"
#include "game/games/hilo/hilo_machine.h"
#include "game/games/hilo/hilo_models.h"
#include "game/mainmenu/base_main_menu_segmented.h"
#include "game/shell/animations/rect_stater.h"
#include "game/tutorial/tutorial_events.h"

namespace tovak::game {

class HiloMainMenu : public BaseMainMenuSegmented<HiloModel, HiloSegmentModel, HiloGameControlGroup> {
 public:
  static constexpr int kEndDelayMs = 250;
  static constexpr const char* kInvalidBetTypeFormat = "{0} is not a valid bet type.";

  // ---- layout data
  engine::Ref<HiloMachine> machine;
  engine::Ref<RectStater> rectStater;  // states ReadyToPlay 0 and InGame 1

  // ---- the base's hooks
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse() && !machine->IsMoving(); }
  bool UseBoardFeatureResetting() const override { return true; }
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override { UpdateBoard(); }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  // Refused during a round and from its end until the next deal; otherwise the base's play (balance, machine, network, the bet spent).
  bool Play(bool isRewarded) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  // Pays the win at once and shows it with the round's multiplier.
  void CollectGameRewards(std::vector<ProductItem> rewards) override;

  // ---- the layout's buttons
  // A bet of the HiloBetType value; an unknown value is logged, a bet not offered for the card on the
  // table is ignored, and nothing happens outside a round or while a step runs.
  void MoveNext(int32_t betType);
  // Takes the round's win: only during a round, between steps, with a win to take.
  void OnCollectButtonClicked();
  // After the skip button's video: the card on the table replaced by a random deck card.
  void OnSkipRewarded();

  // ---- reads
  int64_t CurrentReward() const;
  bool InRound() const { return in_round_; }
  bool IsMovingNextCard() const { return is_moving_next_card_; }
  int32_t UsedSkipCount() const { return used_skip_count_; }
  int32_t RoundsFinished() const { return rounds_finished_; }
  bool IsSkipOffered() const;

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;

 private:
  void SetupCore();
  void ConfigureSkipButton();
  engine::Task<void> HandleMoveNext(std::optional<HiloBetType> betType);
  engine::Task<void> Complete(bool won);
  void OnCardMovedNext(const CardMovedNextEvent& e);
  void OnUnableToMoveNext(const UnableToMoveNextEvent& e);
  void OnTutorialCompleted(const TutorialCompletedEvent& e);

  bool in_round_ = false;
  bool round_over_ = false;
  bool is_moving_next_card_ = false;
  int32_t used_skip_count_ = 0;
  int32_t rounds_finished_ = 0;
  engine::Subscription card_moved_;
  engine::Subscription unable_to_move_;
  engine::Subscription tutorial_completed_;
  engine::Subscription skip_completed_;
};

}  // namespace tovak::game
