#pragma once
// PlinkoMainMenu: the game screen of the Plinko apps on the main-menu base. It offers the configured
// boards, risks and bet ladders (by the player's balance), rebuilds the machine's board on a change,
// starts a play of the board's chip count for one bet, and pays every chip that lands as its own round:
// the slot's multiplier times the bet, truncated, with its floating win text, experience and report. A
// bulk play (free balls) drops its own chip count without a bet; the timed power-ups lock the board and
// risk selectors while they run. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/foundation/events/events.h"
#include "game/games/plinko/number_text_cache.h"
#include "game/games/plinko/plinko_events.h"
#include "game/games/plinko/plinko_machine.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/slot_collected_chip_event.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/shell/animations/effect_type.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

class ShieldController;
class MultiplyGateController;
class JackpotController;
class BonusItemController;
class BonusBarView;

class PlinkoMainMenu : public BaseMainMenu<PlinkoModel, GameControlGroup> {
 public:
  static constexpr int32_t SaveWhenChipsCollected = 50;
  static constexpr const char* kNoBetSegmentWarning = "No bet segment found. Using old bet system.";

  // ---- layout data
  engine::Ref<BasePlinkoMachine> machine;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // may be absent
  engine::Ref<engine::Image> ballGlow;                    // may be absent
  // The board's power-ups and bonus items; each may be absent.
  engine::Ref<ShieldController> shieldController;
  engine::Ref<MultiplyGateController> multiplyGateController;
  engine::Ref<JackpotController> jackpotController;
  engine::Ref<BonusItemController> bonusItemController;
  engine::Ref<BonusBarView> bonusBar;

  // The Plinko game screen of the running menu service; null when there is none (another game's app).
  static PlinkoMainMenu* Find();

  // ---- the base's hooks
  void LoadMachineData() override;
  bool IsMachineReady() const override { return machine && machine->IsReadyToUse(); }
  bool UseClaimMenu() const override { return false; }
  int32_t DefaultBetIndex() const override;
  bool UseBoardFeatureResetting() const override { return true; }
  bool IsAutoExperienceAtGameComplete() const override { return false; }
  int32_t RiskOptionCount() const override;
  int32_t BoardOptionCount() const override;
  std::vector<std::string> BoardOptionDescriptions() const override;
  void UpdateConfig() override;
  std::vector<int64_t> LoadBets() override;
  void UpdateBoard() override;
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override;
  bool Play(bool isRewarded) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  // The basket tutorial waits, between plays, for a slot whose charge is complete.
  std::function<bool()> GetConditionFor(TutorialType tutorialType) override;

  // ---- reads
  // boards[selected board]; null without a model or boards.
  const PlinkoBoardModel* CurrentBoardModel() const;
  // The pending bulk play's chip count when above 0, else the board's spawn_count.
  int32_t SpawnCount() const;
  int32_t CollectedChipsCount() const { return collected_chips_count_; }
  int32_t BulkPlayCount() const { return bulk_play_count_; }
  const std::optional<BetsByRiskSegment>& CurrentBetSegment() const { return current_bet_segment_; }

  // What one landed chip pays: the 32-bit float product of multiplier and bet, truncated toward zero.
  static float WinProduct(float multiplier, int64_t bet);
  static int64_t RewardOf(float product);
  // The floating win text of a product: "+{0:0.#}" in the current culture.
  static std::string WinText(float product);

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void OnDestroy() override;
  void ProcessBoardFeatureResetting() override;

 private:
  // The balance segment of the bet ladders for the player's balance; none without segments.
  std::optional<BetsByRiskSegment> FindBetSegment() const;
  void FlashGlow();

  // The win texts shown so far: a landing shows a text formatted once.
  NumberTextCache win_texts_;
  // The floating win text over the slot, when the screen has a popup creator.
  void ShowWinText(const PlinkoLanding& landing, float product);

  void OnChipCollected(const SlotCollectedChipEvent& e);
  void OnGameCompleted(const PlinkoCompletedEvent& e);
  void OnPlinkoMachineReady(const PlinkoMachineReadyEvent& e);
  void OnFreeBallsEarned(const FreeBallsEarnedEvent& e);
  void OnShieldEarned(const ShieldEarnedEvent& e);
  void OnShieldStateChanged(const ShieldStateChangedEvent& e);
  void OnMultiplyGateEarned(const MultiplyGateEarnedEvent& e);
  void OnMultiplyGatesClosed(const MultiplyGatesClosedEvent& e);
  // The bet selector's object, and the board selector's with the risk selector's root.
  std::vector<engine::Ref<engine::GameObject>> BetSelectorObjects() const;
  std::vector<engine::Ref<engine::GameObject>> BoardAndRiskSelectorObjects() const;

  int32_t collected_chips_count_ = 0;
  int32_t bulk_play_count_ = 0;
  std::optional<BetsByRiskSegment> current_bet_segment_;
  engine::Tween glow_tween_;
  engine::SubscriptionSet plinko_subscriptions_;
  engine::Subscription landing_subscription_;
};

}  // namespace tovak::game
