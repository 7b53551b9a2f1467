/*
 * Runs the Plinko screen on top of BaseMainMenu: it applies the selected board and risk to the
 * machine, starts plays, pays for chips and decides when controls are locked. Play raises a
 * PlinkoPlayEvent; after that the screen is driven by events, with a payout for each chip landing
 * and the end of the round on PlinkoCompletedEvent. Board, risk and bets are read from the
 * machine's model when needed, with a fallback wherever a part of it may be absent. Landings stay
 * subscribed until the screen is destroyed, the other events only while it is shown.
 */
#include "game/games/plinko/plinko_main_menu.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "engine/core/debug.h"
#include "engine/tween/ease.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/collections/enumerable_utils.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/foundation/runtime/services.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/slot.h"
#include "game/games/plinko/slot_controller.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

// ---- payout arithmetic

float PlinkoMainMenu::WinProduct(float multiplier, int64_t bet) { return multiplier * static_cast<float>(bet); }

// The fraction is dropped: a multiplier of 1.5 on a bet of 25 gives 37.5 and pays 37.
int64_t PlinkoMainMenu::RewardOf(float product) {
  // NOTE: a cast of a float outside the 64-bit range is undefined; no configured slot comes near it.
  constexpr float kLimit = 9.2e18f;
  // Written as a negation so that NaN, for which every comparison is false, also pays 0.
  if (!(product > 0)) return 0;
  // The limit lies a little below 2^63, about 9.223e18, so casting it stays in range.
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(product);
}

// Shows one decimal at most, and none for a whole number: 37.5 gives +37.5 and 40 gives +40, with
// the decimal sign of the current culture.
std::string PlinkoMainMenu::WinText(float product) { return Format("+{0:0.#}", {product}, Culture::Current()); }

// ---- model reads

PlinkoMainMenu* PlinkoMainMenu::Find() {
  // Null when there is no menu service, or when the main menu is of another game; callers must
  // check.
  IMenuService* menus = nullptr;
  if (!ServiceManager::TryGet(menus) || !menus) return nullptr;
  return dynamic_cast<PlinkoMainMenu*>(menus->GetMenu(MenuType::Main));
}

// Null stands for a missing model, a missing board list and an index outside it alike. The result
// points into the model, so use it at once and don't store it.
const PlinkoBoardModel* PlinkoMainMenu::CurrentBoardModel() const {
  const auto model = MachineModel();
  if (!model || !model->BoardModels) return nullptr;
  const int32_t index = SelectedBoardIndex();
  if (index < 0 || static_cast<size_t>(index) >= model->BoardModels->size()) return nullptr;
  // The configuration asset keeps the model alive until its next reload, which replaces the menu's view.
  return &(*model->BoardModels)[static_cast<size_t>(index)];
}

int32_t PlinkoMainMenu::SpawnCount() const {
  // A pending bulk count, set for free balls, takes the place of the board's own count for one
  // play.
  if (bulk_play_count_ > 0) return bulk_play_count_;
  const PlinkoBoardModel* board = CurrentBoardModel();
  return board ? board->SpawnCount : 0;
}

// The first chance item of the first board speaks for all boards. Without a model, a board or an
// item there is still one option.
int32_t PlinkoMainMenu::RiskOptionCount() const {
  const auto model = MachineModel();
  if (!model || !model->BoardModels || model->BoardModels->empty()) return 1;
  const auto& items = model->BoardModels->front().ChanceItems;
  if (!items || items->empty()) return 1;
  return static_cast<int32_t>(items->front().SlotModels.size());
}

int32_t PlinkoMainMenu::BoardOptionCount() const {
  const auto model = MachineModel();
  return model && model->BoardModels ? static_cast<int32_t>(model->BoardModels->size()) : 0;
}

std::vector<std::string> PlinkoMainMenu::BoardOptionDescriptions() const {
  std::vector<std::string> descriptions;
  const auto model = MachineModel();
  if (!model || !model->BoardModels) return descriptions;
  for (const PlinkoBoardModel& board : *model->BoardModels) {
    const size_t slots = board.ChanceItems ? board.ChanceItems->size() : 0;
    // The label is the number of peg rows, one below the slots: 9 slots read as 8. A board without
    // items reads as 0, not -1.
    descriptions.push_back(std::to_string(slots > 0 ? static_cast<int64_t>(slots) - 1 : 0));
  }
  return descriptions;
}

// ---- bets

std::optional<BetsByRiskSegment> PlinkoMainMenu::FindBetSegment() const {
  const auto model = MachineModel();
  if (!model || !model->BetsByRiskSegments || model->BetsByRiskSegments->empty()) return std::nullopt;
  const auto& segments = *model->BetsByRiskSegments;
  // Without an account the balance counts as 0.
  const int64_t balance = Account() ? Account()->SoftCurrencyBalance() : 0;
  try {
    return SegmentExtensions::GetSegmentForBalance(segments, balance);
  } catch (const std::logic_error&) {
    // A balance below every segment: the lowest ladder rather than none.
    return *std::min_element(segments.begin(), segments.end(),
                             [](const auto& a, const auto& b) { return a.MinBalance < b.MinBalance; });
  }
}

// The bets come from the segment for the player's balance and the selected risk; the board's own
// list is used only when no segment exists at all.
std::vector<int64_t> PlinkoMainMenu::LoadBets() {
  current_bet_segment_ = FindBetSegment();
  if (current_bet_segment_) {
    const auto& perRisk = current_bet_segment_->BetsByRisk;
    const int32_t risk = SelectedRiskIndex();
    if (perRisk && risk >= 0 && static_cast<size_t>(risk) < perRisk->size())
      return (*perRisk)[static_cast<size_t>(risk)].Bets.value_or(std::vector<int64_t>{});
    // A segment that has no bets for this risk gives an empty list and does not fall back to the
    // board's bets.
    return {};
  }
  engine::Debug::LogWarning(kNoBetSegmentWarning);
  const PlinkoBoardModel* board = CurrentBoardModel();
  return board && board->Bets ? *board->Bets : std::vector<int64_t>{};
}

int32_t PlinkoMainMenu::DefaultBetIndex() const {
  // NOTE: looked up afresh rather than read from the last LoadBets: the base passes both to the panel in
  // one call, whose arguments may be evaluated in any order.
  const std::optional<BetsByRiskSegment> segment = FindBetSegment();
  if (!segment || !segment->BetsByRisk) return 0;
  const int32_t risk = SelectedRiskIndex();
  if (risk < 0 || static_cast<size_t>(risk) >= segment->BetsByRisk->size()) return 0;
  return (*segment->BetsByRisk)[static_cast<size_t>(risk)].DefaultIndex;
}

// ---- configuration and the board

void PlinkoMainMenu::UpdateConfig() {
  const auto model = MachineModel();
  // Set before the base update, so anything that reads the minimum from the account during it
  // finds the new value.
  if (AccountViewModel* account = Account(); account && model) account->MinBalanceForPlay = model->MinBalanceForPlay;
  BaseMainMenu::UpdateConfig();
}

void PlinkoMainMenu::UpdateBoard() {
  BaseMainMenu::UpdateBoard();
  UpdateGameState(false);
  // Must come before Setup. When the row count is unchanged, the machine can announce that it is
  // ready from within Setup, and OnPlinkoMachineReady then lifts this lock; locking afterwards
  // would leave the controls locked.
  UpdateGameplayAvoidedItems(true);
  const PlinkoBoardModel* board = CurrentBoardModel();
  if (machine && board) machine->Setup(MachineModel(), *board, SelectedBoardIndex(), SelectedRiskIndex());
}

// The pegs stay as they are: only the slots' multipliers change. The bets are loaded again because
// they are listed by risk.
void PlinkoMainMenu::ChangeRiskIndex() {
  if (machine) machine->UpdateMultipliersWith(SelectedRiskIndex());
  UpdateBets();
}

void PlinkoMainMenu::LoadMachineData() {
  // The task is handed to the machine's own set of tasks, so it is bound to the machine and not to
  // this menu.
  if (machine) machine->LoadAsync().ForgetOwnedBy(machine->OwnedTasks());
}

// ---- show and hide

void PlinkoMainMenu::OnAfterShow(const MenuParameter& param) {
  BaseMainMenu::OnAfterShow(param);
  // Cleared first, so that showing the screen twice without hiding it doesn't subscribe a handler
  // twice, which would handle each event twice.
  plinko_subscriptions_.Clear();
  // NOTE: landings are heard for the screen's whole life, not only while it is shown: a menu opened over
  // it mid-round (the bonus bar's rewards) must not make the chips that land meanwhile go unpaid.
  if (!landing_subscription_.Active()) landing_subscription_ = Subscribe(&PlinkoMainMenu::OnChipCollected);
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnGameCompleted));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnPlinkoMachineReady));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnFreeBallsEarned));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnShieldEarned));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnShieldStateChanged));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnMultiplyGateEarned));
  plinko_subscriptions_.Add(Subscribe(&PlinkoMainMenu::OnMultiplyGatesClosed));
}

void PlinkoMainMenu::OnBeforeHide() {
  BaseMainMenu::OnBeforeHide();
  // The landing subscription is left out here and ends in OnDestroy, so chips still falling are
  // paid while the screen is hidden.
  plinko_subscriptions_.Clear();
}

void PlinkoMainMenu::OnDestroy() {
  // The tween and all subscriptions end before the base is torn down, since they call back into
  // this object or its parts.
  glow_tween_.Kill();
  plinko_subscriptions_.Clear();
  landing_subscription_ = {};
  BaseMainMenu::OnDestroy();
}

// ---- play

bool PlinkoMainMenu::Play(bool isRewarded) {
  // The base may refuse the play. Then nothing is raised, and a bulk count stays set for the
  // caller to clear.
  if (!BaseMainMenu::Play(isRewarded)) return false;
  FlashGlow();
  // SpawnCount is read here, before the bulk count is cleared below. In the other order, free
  // balls would drop the board's usual number of chips.
  Raise(PlinkoPlayEvent(SpawnCount(), false, CurrentBet()));
  bulk_play_count_ = 0;
  return true;
}

void PlinkoMainMenu::FlashGlow() {
  if (!ballGlow) return;
  glow_tween_.Kill(true);
  glow_tween_ = engine::tween::FadeTo(ballGlow.get(), 1, 0.05f);
  // Six passes of 0.05 seconds take 0.3 seconds, and an even number of yoyo passes ends at the
  // alpha the glow started from.
  glow_tween_.SetLoops(6, engine::LoopType::Yoyo).SetEase(engine::Ease::InOutElastic);
}

void PlinkoMainMenu::OnFreeBallsEarned(const FreeBallsEarnedEvent& e) {
  // Zero means that no bulk play is pending, so an event without balls must not start a play.
  if (e.BallCount <= 0) return;
  bulk_play_count_ = e.BallCount;
  // NOTE: a bulk count left behind by a refused play would make the next paid play drop the free chips
  // for one bet; a refused play drops it.
  if (!Play(true)) bulk_play_count_ = 0;
}

// Pays for one chip with the multiplier and bet that its landing carries, so changing the bet
// while chips fall doesn't alter what they pay: 1.5 on a bet of 50 gives 75. The shown text and
// the reward come from the same product.
void PlinkoMainMenu::OnChipCollected(const SlotCollectedChipEvent& e) {
  const PlinkoLanding& landing = e.Landing;
  ++collected_chips_count_;
  const float product = WinProduct(landing.Multiplier, landing.Bet);
  ShowWinText(landing, product);
  const GameConfigs* configs = Configs();
  ProgressExperience(configs ? configs->BallDropExperience() : 0);
  FinishAndGiveReward(RewardOf(product), landing.Multiplier);
  // Saving is batched: the account is written once per SaveWhenChipsCollected landings, and the
  // count then starts again.
  if (collected_chips_count_ >= SaveWhenChipsCollected) {
    collected_chips_count_ = 0;
    if (AccountViewModel* account = Account()) account->SaveData(false);
  }
}

void PlinkoMainMenu::ShowWinText(const PlinkoLanding& landing, float product) {
  if (!effectCreator || !effectCreator->isActiveAndEnabled()) return;
  // Texts are cached by product and culture. The lambda ignores its culture argument because
  // WinText reads the current culture itself, the same one that is passed as the key.
  const std::string& text =
      win_texts_.Get(product, Culture::Current(), [](float value, const Culture&) { return WinText(value); });
  effectCreator->Create(landing.Effect, text, landing.Color, landing.Position, engine::Vector3{0, 0, 0});
}

void PlinkoMainMenu::OnGameCompleted(const PlinkoCompletedEvent&) { UpdateGameState(false); }

void PlinkoMainMenu::OnPlinkoMachineReady(const PlinkoMachineReadyEvent&) {
  // Lifts the lock that UpdateBoard set before it applied the board.
  UpdateGameplayAvoidedItems(false);
  OnMachineReady();
}

void PlinkoMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  AnalyticFactory::Instance().Report(analytics::GameFinish{CurrentBet(), IsPlayedWithRewardedAds(), reward,
                                                           SelectedRiskIndex(), SelectedBoardIndex(), multiplier, -1});
}

std::function<bool()> PlinkoMainMenu::GetConditionFor(TutorialType tutorialType) {
  if (tutorialType != kBasketWithAdsTutorial) return BaseMainMenu::GetConditionFor(tutorialType);
  // The condition may be asked after this menu is gone, so it holds a Ref and answers false once
  // that is empty, where a captured this would dangle.
  engine::Ref<PlinkoMainMenu> self(this);
  return [self] {
    if (!self || self->IsGameRunning()) return false;
    const SlotController* slots = self->machine ? self->machine->GetSlotController() : nullptr;
    if (!slots) return false;
    const auto& spawned = slots->SpawnedSlots();
    // One fully charged slot is enough; null entries are skipped.
    return std::any_of(spawned.begin(), spawned.end(), [](const Slot* slot) {
      return slot && slot->CurrentChargeState() == Slot::ChargeState::ChargeCompleted;
    });
  };
}

// ---- board features and the power-ups' locks

void PlinkoMainMenu::ProcessBoardFeatureResetting() {
  // The stored values are reset before the change events go out, so a listener that reads them
  // finds the first board and its risk 0. The risk list keeps a single entry, for board 0.
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedBoardIndex), 0));
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastUnlockedRiskIndexByBoard), nlohmann::json::array({0})));
  Raise(BoardIndexChangedEvent(0));
  Raise(RiskFactorChangedEvent(0));
}

std::vector<engine::Ref<engine::GameObject>> PlinkoMainMenu::BetSelectorObjects() const {
  const GameControlGroup* panel = ControlGroup();
  PagingController* bets = panel ? panel->BetSelector() : nullptr;
  if (!bets) return {};
  return {engine::Ref<engine::GameObject>(bets->gameObject())};
}

// Each part may be missing: no panel or selection gives an empty list, and an absent selector is
// left out.
std::vector<engine::Ref<engine::GameObject>> PlinkoMainMenu::BoardAndRiskSelectorObjects() const {
  std::vector<engine::Ref<engine::GameObject>> objects;
  const GameControlGroup* panel = ControlGroup();
  const SelectionController* selection = panel ? panel->GetSelectionController() : nullptr;
  if (!selection) return objects;
  if (BaseSelector* board = selection->GetBoardSelector()) objects.emplace_back(board->gameObject());
  if (BaseSelector* risk = selection->GetRiskSelector()) objects.emplace_back(risk->Root());
  return objects;
}

void PlinkoMainMenu::OnShieldEarned(const ShieldEarnedEvent&) { UpdateGameplayAvoidedItems(true, BetSelectorObjects()); }

void PlinkoMainMenu::OnShieldStateChanged(const ShieldStateChangedEvent& e) {
  if (e.IsActive) {
    // The list is kept in the field as well as passed on. When the shield ends, the field is
    // cleared before the update, so its old entries are gone by then.
    blockExceptionsWhilePlaying = BoardAndRiskSelectorObjects();
    UpdateGameplayAvoidedItems(true, blockExceptionsWhilePlaying);
  } else {
    blockExceptionsWhilePlaying.clear();
    UpdateGameplayAvoidedItems(false);
  }
}

void PlinkoMainMenu::OnMultiplyGateEarned(const MultiplyGateEarnedEvent&) {
  UpdateGameplayAvoidedItems(true, BetSelectorObjects());
  // Stored after the update, unlike for the shield: the call above gets the bet selector alone,
  // and the board and risk selectors wait in the field.
  blockExceptionsWhilePlaying = BoardAndRiskSelectorObjects();
}

void PlinkoMainMenu::OnMultiplyGatesClosed(const MultiplyGatesClosedEvent&) {
  blockExceptionsWhilePlaying.clear();
  // The gates can close while chips still fall, so the lock follows the running game instead of
  // simply being lifted.
  UpdateGameplayAvoidedItems(IsGameRunning());
}

}  // namespace tovak::game
