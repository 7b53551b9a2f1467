#pragma once
// BaseCellGameMenu<TModel, TSegment, TMachine>: the main-menu base of the three cell games over the
// segmented main-menu base and the cell-game panel. It runs a round on the cell-game machine: starts it,
// repeats an idle hint (the playable cells shake), keeps the payout button in step, offers the second
// chance after a bomb, completes the round on a payout, and when the board completes pays bet x the
// round's multiplier (halves to even) and offers to reclaim a lost win. Each game names its options,
// multiplier and next board.
//
// NOTE: a won round is paid in the frame its board completes, committed with its bet (the reward popup
// then shows what is already paid), so a kill never loses a win the player saw; a video the popup offers
// for a rewarded multiple pays only the difference.
//
// Main thread only.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/account/account_events.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/foundation/text/checked_math.h"
#include "game/games/cellgames/cell_game_models.h"
#include "game/games/cellgames/mine_game_control_group.h"
#include "game/games/cellgames/mine_logic_machine.h"
#include "game/games/shared/cell_game_popups.h"
#include "game/mainmenu/base_main_menu_segmented.h"
#include "game/mainmenu/finish_menu.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

template <class TModel, class TSegment, class TMachine>
class BaseCellGameMenu : public BaseMainMenuSegmented<TModel, TSegment, MineGameControlGroup> {
  using Base = BaseMainMenuSegmented<TModel, TSegment, MineGameControlGroup>;

 public:
  // ---- the game's parts
  virtual TMachine* Machine() const = 0;
  // The round's multiplier after `reveals` gems.
  virtual float GetMultiplier(int32_t reveals) const = 0;

  // ---- reads
  bool GameInProgress() const { return game_in_progress_; }
  float LastMultiplier() const { return last_multiplier_; }
  bool IsIdleHintRunning() const { return idle_routine_ != 0; }

  // ---- the base's hooks
  bool IsMachineReady() const override { return Machine() && Machine()->IsReady() && this->MachineModel(); }
  float RewardedClaimMultiplier() const override {
    const auto model = this->MachineModel();
    return model ? model->RewardedMultiplier : 0;
  }
  bool UseBoardFeatureResetting() const override { return true; }
  float FinishMenuShowChance() const override {
    const auto model = this->MachineModel();
    return model ? model->FinishShowChance : 0;
  }
  std::vector<int64_t> LoadBets() override {
    const auto model = this->MachineModel();
    return model ? model->Bets : std::vector<int64_t>{};
  }
  void ChangeBoardIndex() override { UpdateBoard(); }
  void ChangeRiskIndex() override { UpdateBoard(); }
  void UpdateBoard() override {
    Base::UpdateBoard();
    const auto model = this->MachineModel();
    TMachine* machine = Machine();
    MineGameControlGroup* panel = this->ControlGroup();
    if (!model || !machine || !this->CurrentSegment() || !IsSelectionOnBoard()) return;
    machine->Setup(model, panel ? panel->GetHitController() : nullptr, this->SegmentIndex(), this->SelectedBoardIndex(),
                   this->SelectedRiskIndex());
  }
  bool TryToUpdateSegment(bool force) override {
    const TSegment* before = this->CurrentSegment();
    const int32_t index = this->SegmentIndex();
    const bool chosen = Base::TryToUpdateSegment(force);
    if (chosen && (!before || index != this->SegmentIndex())) RaiseSegmentChangeEvent();
    return chosen;
  }
  std::function<bool()> GetConditionFor(TutorialType tutorialType) override {
    if (tutorialType != TutorialType::FirstStepTutorial) return Base::GetConditionFor(tutorialType);
    engine::Ref<BaseCellGameMenu> self(this);
    return [self] { return self && self->game_in_progress_ && self->Machine() && self->Machine()->GemReveals() == 0; };
  }
  // The won reward is paid now (committed with the round's bet) and shown with the round's multiplier.
  // With a rewarded multiplier the popup also offers the larger reward for a video: what it hands over
  // beyond the paid reward is paid as it is handed over.
  void CollectGameRewards(std::vector<ProductItem> rewards) override {
    Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
    std::optional<std::vector<ProductItem>> adRewards = this->CalculateRewardedRewards(rewards);
    if (!adRewards) {
      MineRewardCollect::Show(std::make_shared<const MineRewardCollect::Args>(
          last_multiplier_, RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::Play)));
      return;
    }
    int64_t paid = 0;
    for (const ProductItem& reward : rewards)
      if (reward.ProductType() == ProductType::Gem) paid = SaturatingAdd(paid, reward.Value());
    MineRewardCollect::Show(std::make_shared<const MineRewardCollect::Args>(
        last_multiplier_, RewardCollect::Args(std::move(rewards), std::move(adRewards), EconomyPlace::Play, PayBeyond(paid))));
  }
  void SendGameFinishEvent(int64_t reward, float multiplier) override {
    const TSegment* segment = this->CurrentSegment();
    AnalyticFactory::Instance().Report(analytics::GameFinish{this->CurrentBet(), this->IsPlayedWithRewardedAds(), reward,
                                                             this->SelectedRiskIndex(), this->SelectedBoardIndex(), multiplier,
                                                             segment ? segment->MinPlayCount : -1});
  }

  // Refused during a round and when the base refuses (balance, machine, network); otherwise the round
  // starts with the payout button waiting.
  bool Play(bool isRewarded) override {
    if (game_in_progress_) return false;
    if (!Base::Play(isRewarded)) return false;
    game_in_progress_ = true;
    if (MineGameControlGroup* panel = this->ControlGroup()) panel->UpdatePayoutButton(true, false);
    OnGameStarted();
    return true;
  }
  // The payout button: only during a round, and only once the win can be taken.
  void OnPayoutButtonClick() {
    MineGameControlGroup* panel = this->ControlGroup();
    if (!game_in_progress_ || !Machine() || !Machine()->IsPlaying()) return;
    if (panel && panel->CurrentPayoutState() != MineGameControlGroup::PayoutState::Ready) return;
    if (panel) panel->UpdatePayoutButton(true, false);
    Machine()->CompleteGame().ForgetOwnedBy(this->OwnedTasks());
  }

  // The second chance after a bomb: after 1 s the finish popup; a watched video shields the bomb and
  // the rest of the round is random, a reject completes the round lost.
  void ShowFinishMenu() override { ShowFinishMenuAsync().ForgetOwnedBy(this->OwnedTasks()); }

 protected:
  static constexpr int kFinishMenuDelayMs = 1000;

  virtual void OnGameStarted() {
    if (TMachine* machine = Machine()) machine->StartNewGame();
    RestartIdleTimer();
    WaitForGridThenTutorial().ForgetOwnedBy(this->OwnedTasks());
  }
  virtual void OnCellClicked(Cell* /*cell*/, int32_t /*reveals*/) {
    RestartIdleTimer();
    if (MineGameControlGroup* panel = this->ControlGroup()) panel->UpdatePayoutButton(game_in_progress_, false);
  }
  virtual void OnCellRevealed(Cell* cell, HitItem* hit, int32_t /*reveals*/) { HandleCellRevealed(cell, hit); }
  // After a round; segmentChanged: the segment was chosen again.
  virtual void OnPostCompletion(bool segmentChanged) = 0;
  virtual void RaiseSegmentChangeEvent() {
    if (const TSegment* segment = this->CurrentSegment()) Raise(MineSegmentChangeEvent(PlayCountSegmentedModel(segment->MinPlayCount)));
  }
  virtual void OnBoardCompleted(const MineBoardCompletedEvent& e) { HandleBoardCompleted(e.IsWon, e.RevealCount); }
  // The selected board and risk exist in the current segment.
  virtual bool IsSelectionOnBoard() const = 0;

  void OnAfterShow(const MenuParameter& param) override {
    Base::OnAfterShow(param);
    cell_subscriptions_.Clear();
    cell_subscriptions_.Add(this->Subscribe(&BaseCellGameMenu::OnRewardedPlay));
    cell_subscriptions_.Add(this->Subscribe(&BaseCellGameMenu::OnInventoryUpdate));
    cell_subscriptions_.Add(this->Subscribe(&BaseCellGameMenu::OnBetIndexChanged));
    cell_subscriptions_.Add(this->Subscribe(&BaseCellGameMenu::OnBoardCompletedEvent));
    if (TMachine* machine = Machine()) {
      const engine::Ref<BaseCellGameMenu> self(this);
      cell_subscriptions_.Add(machine->OnCellClicked.Subscribe([self](Cell* cell, int32_t reveals) {
        if (self) self->OnCellClicked(cell, reveals);
      }));
      cell_subscriptions_.Add(machine->OnCellRevealed.Subscribe([self](Cell* cell, HitItem* hit, int32_t reveals) {
        if (self) self->OnCellRevealed(cell, hit, reveals);
      }));
    }
    if (MineGameControlGroup* panel = this->ControlGroup()) panel->UpdatePayoutButton(game_in_progress_, false, 0.0f);
  }
  void OnBeforeHide() override {
    StopIdleTimer();
    Base::OnBeforeHide();
    cell_subscriptions_.Clear();
  }

  // The base's handling of a revealed cell: the second chance on a bomb, else the round continues.
  void HandleCellRevealed(Cell* cell, HitItem* hit) {
    last_revealed_cell_ = cell;
    last_hit_item_ = hit;
    if (cell && cell->CellResult() == Cell::Result::Bomb && this->TryToShowFinishMenu()) return;
    ContinueGame(cell ? cell->CellResult() : Cell::Result::Bomb, hit);
  }
  void ContinueGame(Cell::Result result, HitItem* hit) {
    if (MineGameControlGroup* panel = this->ControlGroup())
      panel->UpdatePayoutButton(game_in_progress_, result != Cell::Result::Bomb, hit ? hit->Multiplier() : 0.0f);
    if (TMachine* machine = Machine()) machine->ContinueGame(result).ForgetOwnedBy(this->OwnedTasks());
  }

  void HandleBoardCompleted(bool isWon, int32_t revealCount) {
    StopIdleTimer();
    game_in_progress_ = false;
    last_multiplier_ = GetMultiplier(revealCount);
    const int64_t reward = CellGameReward(this->CurrentBet(), last_multiplier_);
    this->FinishAndGiveReward(isWon ? reward : 0, 0);
    const auto model = this->MachineModel();
    if (TMachine* machine = Machine(); machine && model) machine->UpdateResultStrategy(model->DecisionType);
    if (reward > 0 && !isWon)
      MenuManager::Navigate(MenuType::MineFail, ReclaimMenuArgs(ProductItem(ProductType::Gem, reward), last_multiplier_));
    OnPostCompletion(this->ProgressRemainingPlayCount());
    this->UpdateGameState(false);
    if (MineGameControlGroup* panel = this->ControlGroup()) panel->UpdatePayoutButton(false, false, 0.0f);
  }

  // The board's playable cells take taps exactly when the balance covers the bet.
  void SetCellsPlayableByBalance() {
    const AccountViewModel* account = this->Account();
    TMachine* machine = Machine();
    if (!account || !machine) return;
    machine->ConfigureCellInteractable(account->SoftCurrencyBalance() >= this->CurrentBet());
  }

  void RestartIdleTimer() {
    StopIdleTimer();
    const auto model = this->MachineModel();
    const int ms = model ? static_cast<int>(model->IdleDelaySeconds * 1000) : 0;
    if (ms <= 0 || !game_in_progress_) return;
    const engine::Ref<BaseCellGameMenu> self(this);
    idle_routine_ = this->StartRoutine([self, ms](engine::CancellationToken token) { return IdleLoop(self, ms, token); });
  }
  // NOTE: a static coroutine with its state in by-value parameters: a lambda coroutine's captures die
  // with the routine's function object.
  static engine::Task<void> IdleLoop(engine::Ref<BaseCellGameMenu> self, int ms, engine::CancellationToken token) {
    while (true) {
      auto wait = engine::Delay(ms, engine::DelayType::DeltaTime, token);
      co_await wait;
      if (!self || !self->game_in_progress_) co_return;
      if (TMachine* machine = self->Machine()) machine->VibratePlayableCells();
      ++self->idle_hints_;
    }
  }
  void StopIdleTimer() {
    if (idle_routine_ != 0) this->StopRoutine(idle_routine_);
    idle_routine_ = 0;
  }

 public:
  // Idle hints shown since the menu was made, for tests.
  int32_t IdleHints() const { return idle_hints_; }

 private:
  void OnBoardCompletedEvent(const MineBoardCompletedEvent& e) { OnBoardCompleted(e); }
  void OnRewardedPlay(const RewardedPlayEarnedEvent& /*e*/) {
    if (!game_in_progress_) Play(true);
  }
  void OnBetIndexChanged(const BetIndexChangedEvent& /*e*/) { SetCellsPlayableByBalance(); }
  void OnInventoryUpdate(const InventoryUpdateEvent& e) {
    if (e.ContainsProduct(ProductType::Gem) && e.Place != EconomyPlace::Play) SetCellsPlayableByBalance();
  }

  engine::Task<void> WaitForGridThenTutorial() {
    const engine::Ref<BaseCellGameMenu> self(this);
    auto grid = engine::WaitUntil([self] { return !self || !self->Machine() || self->Machine()->IsGridLayoutActive(); });
    co_await grid;
    if (self) self->TryShowTutorial();
  }

  engine::Task<void> ShowFinishMenuAsync() {
    const engine::Ref<Cell> cell(last_revealed_cell_.get());
    HitItem* hit = last_hit_item_.get();
    const engine::Ref<HitItem> hitRef(hit);
    auto wait = engine::Delay(kFinishMenuDelayMs);
    co_await wait;
    const engine::Ref<BaseCellGameMenu> self(this);
    auto rejected = [self, cell, hitRef] {
      if (self) self->ContinueGame(Cell::Result::Bomb, hitRef.get());
    };
    auto rewarded = [self, cell, hitRef] {
      if (!self) return;
      if (cell) cell->SetResult(Cell::Result::ShieldedBomb);
      if (TMachine* machine = self->Machine()) machine->UpdateResultStrategy(Consts::DecisionType::Random);
      self->ContinueGame(cell ? cell->CellResult() : Cell::Result::Bomb, hitRef.get());
    };
    MenuManager::Navigate(MenuType::Finish, FinishMenuArgs({}, rejected, rewarded));
  }

  // The popup's collect callback for a reward already paid: of all it hands over (the plain reward, or
  // the video's larger one, possibly in two parts), only what goes beyond `paid` is paid, once.
  static std::function<void(int64_t)> PayBeyond(int64_t paid) {
    auto handed = std::make_shared<int64_t>(0);
    return [paid, handed](int64_t amount) {
      const int64_t before = std::max<int64_t>(0, *handed - paid);
      *handed = SaturatingAdd(*handed, std::max<int64_t>(0, amount));
      const int64_t extra = std::max<int64_t>(0, *handed - paid) - before;
      if (extra > 0) Raise(GemPurchasedEvent({ProductItem(ProductType::Gem, extra)}, EconomyPlace::Play));
    };
  }

  float last_multiplier_ = 0;
  bool game_in_progress_ = false;
  engine::Ref<Cell> last_revealed_cell_;
  engine::Ref<HitItem> last_hit_item_;
  engine::RoutineHandle idle_routine_ = 0;
  int32_t idle_hints_ = 0;
  engine::SubscriptionSet cell_subscriptions_;
};

}  // namespace tovak::game
