/*
 * Drives a crash round between the control panel, the flight machine and the base menu. Play opens
 * the round through the base, StartFlight draws the crash point and hands it to the machine, and
 * from there the machine's events close it: OnFlyAway settles a loss, OnFlightComplete resets for
 * the next press. Payout can settle the round earlier while the flight goes on, so cashed_out_
 * tells OnFlyAway not to settle it again. rewarded_bet_amount_ and the ensured multiplier carry an
 * offer's answer into the flight, while reclaim_multiplier_ and last_played_bet_amount_ outlive it
 * for the delayed reclaim offer.
 */
#include "game/games/crash/crash_main_menu.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "engine/core/debug.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/games/crash/crash_offer_menus.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/remoteconfig/remote_config_manager.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// ---- control panel

void GaltripGameControlGroup::UpdatePlayButton(CrashButtonState state) {
  // Running fades are stopped first; otherwise an older fade could still be writing the same alpha
  // as the new one.
  for (engine::Tween& fade : fades_) fade.Kill();
  fades_.clear();
  const auto index = static_cast<size_t>(state);
  for (size_t i = 0; i < buttonStateImages.size(); ++i) {
    engine::CanvasGroup* image = buttonStateImages[i].get();
    if (!image) continue;
    // A look that has been faded in stays up until Ready clears it. Payout, Hold and FlyAway can
    // therefore follow one another upwards through the layers, but going back from Hold to Payout
    // needs a Ready in between.
    if (state == CrashButtonState::Ready) fades_.push_back(engine::tween::FadeTo(image, 0, 0.1f));
    else if (i == index) fades_.push_back(engine::tween::FadeTo(image, 1, 0.1f).SetEase(engine::Ease::InCubic));
  }
}

void GaltripGameControlGroup::OnDestroy() {
  // Stopped before the base tears down, so that no fade goes on writing to the panel's canvas
  // groups.
  for (engine::Tween& fade : fades_) fade.Kill();
  GameControlGroup::OnDestroy();
}

// ---- model reads

const FlightBoardModel* CrashMainMenu::CurrentModel() const {
  const auto model = MachineModel();
  // The zero check also protects the clamp below: with no risks its upper bound would be -1, under
  // its lower bound of 0.
  if (!model || model->RiskCount() == 0) return nullptr;
  const int32_t risk = std::clamp(SelectedRiskIndex(), 0, model->RiskCount() - 1);
  // The configuration asset keeps the model alive until its next reload, which updates the menu again.
  return model->BoardAt(risk, SelectedBoardIndex());
}

int64_t CrashMainMenu::CurrentBet() const {
  // The -1 of a declined offer falls through to the bet chosen on the panel; only a positive
  // amount replaces it.
  return rewarded_bet_amount_ > 0 ? rewarded_bet_amount_ : BaseMainMenu::CurrentBet();
}

bool CrashMainMenu::IsMachineReady() const {
  // distribution_ is missing whenever UpdateModelChanges found no board, so a screen without a
  // usable model is not ready.
  return machine && !machine->IsFlying() && CurrentModel() && distribution_;
}

int32_t CrashMainMenu::RiskOptionCount() const { return RiskOptionCountOf(MachineModel().get()); }

int32_t CrashMainMenu::BoardOptionCount() const {
  return BoardOptionCountOf(MachineModel().get(), SelectedRiskIndex());
}

int32_t CrashMainMenu::RewardedBetStartIndex() const { return RewardedBetStartIndexOf(MachineModel().get()); }

std::vector<std::string> CrashMainMenu::BoardOptionDescriptions() const {
  return BoardDescriptionsOf(MachineModel().get(), SelectedRiskIndex());
}

std::vector<int64_t> CrashMainMenu::LoadBets() { return BetsOf(MachineModel().get()); }

int64_t CrashMainMenu::TotalPlayCount() const {
  const AccountViewModel* account = Account();
  // Without an account the count stays 0, so an offer with a positive interval does not come up.
  return account ? account->TotalPlayCount() : 0;
}

// ---- configuration

void CrashMainMenu::UpdateConfig() {
  BaseMainMenu::UpdateConfig();
  UpdatePlayButtonLook();
  // Passes the current state back in, which refreshes the badge's visibility without ending a
  // round. A flight in the air keeps the crash point drawn at its take-off; the sampler rebuilt on
  // the next line serves later draws.
  UpdateGameState(IsGameRunning());
  UpdateModelChanges();
  UpdateVisualChange();
  if (machine) machine->UpdatePositions();
}

void CrashMainMenu::UpdateBoard() {
  BaseMainMenu::UpdateBoard();
  UpdateMachinePanelRect();
  AnimateMultiplierRange();
}

void CrashMainMenu::ChangeBoardIndex() {
  UpdateModelChanges();
  AnimateMultiplierRange();
}

void CrashMainMenu::ChangeRiskIndex() {
  // The board options depend on the selected risk, so the board part is refreshed before the
  // sampler and the badge.
  UpdateBoard();
  UpdateModelChanges();
  AnimateMultiplierRange();
}

void CrashMainMenu::UpdateModelChanges() {
  const FlightBoardModel* board = CurrentModel();
  if (!board) {
    // Dropping the sampler makes IsMachineReady false, so no flight can draw from the rows of an
    // earlier board.
    distribution_.reset();
    return;
  }
  std::vector<float> weights = board->Weights();
  const std::string key = Format("cr_r{0}_b{1}", {SelectedRiskIndex(), SelectedBoardIndex()}, Culture::Invariant());
  // The ids run parallel to the weights, which lets StartFlight use a drawn id as a row index.
  // Their number has to be read here, before the weights are moved away.
  std::vector<int32_t> ids = DistributorCreation::GenerateIds(weights.size());
  // The key gives each risk and board pair its own stored samples: risk 1 with board 2 uses
  // "cr_r1_b2". A change to its format would lose touch with the samples stored so far.
  distribution_ = std::make_unique<CachedRandomDistribution>(std::move(ids), std::move(weights), kSamplesPerBatch, key, 1);
  flight_curve_ = board->EaseCurve();
}

void CrashMainMenu::UpdateVisualChange() {
  if (meteorControllerObject) meteorControllerObject->SetActive(RemoteConfigManager::GetConfig<int32_t>("galtrip_background", 0) > 0);
  const auto model = MachineModel();
  if (planePhaseController && model) planePhaseController->Setup(model->VisualPhases);
}

void CrashMainMenu::UpdateMachinePanelRect() {
  GaltripGameControlGroup* panel = ControlGroup();
  if (panel) ApplyMachinePanelRect(panel, panel->machineRectReferences, machinePanel.get());
}

void CrashMainMenu::AnimateMultiplierRange() {
  // Stopped even when nothing new can be shown, so an old count does not run on for a board no
  // longer selected.
  multiplier_anim_.Kill();
  const FlightBoardModel* board = CurrentModel();
  const auto model = MachineModel();
  if (!maxMultiplierText || !board || !model) return;
  const float start = model->GetStartMultiplier(SelectedRiskIndex(), SelectedBoardIndex());
  const float end = board->MaxMultiplier;
  engine::Ref<engine::Text> text = maxMultiplierText;
  text->text = Format("{0}x", {static_cast<int64_t>(start)}, Culture::Invariant());
  // The badge fades in, grows from nothing and moves from its low place to its high one while its
  // number counts up to the board's top.
  multiplier_anim_ = engine::tween::NewSequence();
  if (maxMultiplierCanvasGroup) {
    maxMultiplierCanvasGroup->alpha = 0;
    multiplier_anim_.Join(engine::tween::FadeTo(maxMultiplierCanvasGroup.get(), 1, 0.1875f));
  }
  if (maxMultiplierContainer) {
    maxMultiplierContainer->SetLocalScale({0, 0, 0});
    // The start place is set before the move tween is made. Without the reference the badge moves
    // from wherever it stands.
    if (minMultiplierPositionRef) maxMultiplierContainer->SetPosition(minMultiplierPositionRef->position());
    multiplier_anim_.Join(engine::tween::ScaleTo(maxMultiplierContainer.get(), 1.0f, 0.75f).SetEase(engine::Ease::OutBack));
    if (maxMultiplierPositionRef)
      multiplier_anim_.Join(
          engine::tween::MoveTo(maxMultiplierContainer.get(), maxMultiplierPositionRef->position(), 0.75f).SetEase(engine::Ease::OutBack));
  }
  // The cast drops the fraction, so the badge shows whole multipliers only. With a top of 10, half
  // the time gives 10 * (1 - 0.5^3) = 8.75, shown as "8x". The text is held by a checked reference
  // because it may be destroyed while the tween runs.
  multiplier_anim_.Join(engine::tween::To<float>(
                            [] { return 0.0f; },
                            [text](float value) {
                              if (text) text->text = Format("{0}x", {static_cast<int64_t>(value)}, Culture::Invariant());
                            },
                            end, 0.75f)
                            .SetEase(engine::Ease::OutCubic));
}

// ---- show and hide

void CrashMainMenu::OnAfterShow(const MenuParameter& param) {
  // Both offers count their plays from this showing. With 40 plays on the account and an interval
  // of 5, the first offer is due at 45.
  last_insurance_play_count_ = TotalPlayCount();
  last_rewarded_play_count_ = TotalPlayCount();
  BaseMainMenu::OnAfterShow(param);
  // Cleared before adding, so a second showing does not handle each flight event twice.
  flight_subscriptions_.Clear();
  flight_subscriptions_.Add(Subscribe(&CrashMainMenu::OnFlightComplete));
  flight_subscriptions_.Add(Subscribe(&CrashMainMenu::OnFlyAway));
  flight_subscriptions_.Add(Subscribe(&CrashMainMenu::OnGaltripReclaim));
}

void CrashMainMenu::OnBeforeHide() {
  // A flight still in the air when the screen goes is ended here, never left running with its bet spent:
  // a bet not cashed out is lost, a cashed-out flight has been paid.
  if (IsGameRunning() && machine) {
    // Read before the restart, because both values describe the flight it ends.
    const bool lost = machine->IsFlying() && !cashed_out_;
    const float target = machine->Config() ? machine->Config()->TargetMultiplier : 0.0f;
    machine->RestartFlight(true);
    if (lost) FinishAndGiveReward(0, target);
    FeedbackManager::Provider().Stop(Feedback::ShepardAccelerate);
    // The same resets as in OnFlightComplete, made here so they do not depend on an event whose
    // subscription is dropped below.
    cashed_out_ = false;
    rewarded_bet_amount_ = 0;
    SetEnsuredMultiplier(0);
    if (earningPanel) earningPanel->SetActive(false);
    SetPlayButtonInteractable(true);
    UpdateGameState(false);
    UpdatePlayButtonLook();
  }
  BaseMainMenu::OnBeforeHide();
  flight_subscriptions_.Clear();
}

void CrashMainMenu::OnDestroy() {
  multiplier_anim_.Kill();
  flight_subscriptions_.Clear();
  BaseMainMenu::OnDestroy();
}

// ---- the round

bool CrashMainMenu::Play(bool isRewarded) {
  // In flight the same button cashes out. The answer is false because no new round begins.
  if (machine && machine->IsFlying()) {
    Payout();
    return false;
  }
  // A round whose insurance offer is open is still this round: a press waits for the offer's answer.
  if (IsGameRunning()) return false;
  // Clearing this also cancels a reclaim offer still waiting in CheckReclaim, which gives up when
  // it finds 0 after its delay.
  reclaim_multiplier_ = 0;
  payout_multiplier_ = 0;
  cashed_out_ = false;
  // NOTE: a rewarded play is the free flight itself: it never offers the free flight again (with a free
  // bet of 0 and an interval of 0 that would offer it for ever).
  if (!isRewarded && rewarded_bet_amount_ == 0 && CheckFreePlay()) return false;
  if (!BaseMainMenu::Play(isRewarded)) return false;
  // The round is already open here, so the result is true although take-off waits for the popup's
  // answer.
  if (CheckInsurance()) return true;
  StartFlight();
  return true;
}

bool CrashMainMenu::TryTriggerAtInterval(int32_t interval, int64_t& lastCount, const std::function<void()>& trigger) {
  const int64_t n = TotalPlayCount();
  // A negative interval turns the offer off and 0 makes it due at each check. With an interval of
  // 5 and a last count of 40, 44 plays do nothing; 45 trigger it and become the new last count.
  if (interval < 0 || n - lastCount < interval) return false;
  // Stored before the trigger, so a check made from within it already sees the new count.
  lastCount = n;
  trigger();
  return true;
}

bool CrashMainMenu::CheckFreePlay() {
  const auto model = MachineModel();
  if (!model) return false;
  const int64_t bet = model->FreeFlight.BetAmount;
  // The popup's callbacks run later, when this screen may be gone, so they hold a checked
  // reference instead of a bare pointer.
  engine::Ref<CrashMainMenu> self(this);
  return TryTriggerAtInterval(model->FreeFlight.PlayCountInterval, last_rewarded_play_count_, [self, bet] {
    auto args = std::make_shared<const CrashFreePlayArgs>(
        bet,
        [self] {
          if (!self) return;
          // Any value but 0 makes Play skip the offer check, so this declined play goes ahead with
          // the normal bet instead of asking again.
          self->rewarded_bet_amount_ = -1;
          self->Play(false);
        },
        [self] {
          if (self) self->OnFreeFlightWatched();
        });
    MenuManager::Navigate(MenuType::GaltripFreePlay, args);
  });
}

bool CrashMainMenu::CheckInsurance() {
  const auto model = MachineModel();
  if (!model) return false;
  const float ensured = model->Insurance.InsuranceMultiplier;
  engine::Ref<CrashMainMenu> self(this);
  // Both answers lead to StartFlight, with or without the ensured multiplier. A new way out of the
  // popup must do so too, or the round stays open with no flight.
  return TryTriggerAtInterval(model->Insurance.PlayCountInterval, last_insurance_play_count_, [self, ensured] {
    auto args = std::make_shared<const CrashFlightInsuranceArgs>(
        ensured,
        [self] {
          if (self) self->StartFlight();
        },
        [self] {
          if (self) self->OnInsuranceWatched();
        });
    MenuManager::Navigate(MenuType::GaltripInsurance, args);
  });
}

void CrashMainMenu::OnFreeFlightWatched() {
  const auto model = MachineModel();
  MenuManager::ReturnPreviousMenu();
  // Set before Play, because CurrentBet returns this amount from now until the flight completes.
  rewarded_bet_amount_ = model ? model->FreeFlight.BetAmount : 0;
  Play(true);
}

void CrashMainMenu::OnInsuranceWatched() {
  const auto model = MachineModel();
  // Must come before StartFlight, which adds the ensured multiplier to the crash point once, at
  // take-off.
  SetEnsuredMultiplier(model ? model->Insurance.InsuranceMultiplier : 0.0f);
  StartFlight();
}

void CrashMainMenu::OnRewardedVideoCompletedInternal(AdPlaces /*place*/) {
  // The free flight and the insurance are granted by their popups' own callbacks, which answer only a video
  // their button asked for: another listener of "main_lobby_free_play" (the main menu's free-play button)
  // must not start a flight.
}

void CrashMainMenu::StartFlight() {
  const FlightBoardModel* board = CurrentModel();
  const auto model = MachineModel();
  if (!board || !model || !distribution_ || !machine || machine->IsFlying()) {
    // Unreachable through Play, which checks the machine; the round must not stay open with its bet held.
    engine::Debug::LogError("CrashMainMenu: no flight can start; the round ends");
    FinishAndGiveReward(0, 0);
    UpdateGameState(false);
    return;
  }
  // Kept apart from CurrentBet, which may have changed by the time a reclaim is worked out: the
  // free bet is cleared and the player can choose another.
  last_played_bet_amount_ = CurrentBet();
  const auto& rows = *board->FlightDataRows;
  const int32_t drawn = distribution_->GetValue();
  // Keeps an id beyond the board's row list from reading outside it.
  last_drawn_row_ = std::clamp(drawn, 0, static_cast<int32_t>(rows.size()) - 1);
  const FlightData& row = rows[static_cast<size_t>(last_drawn_row_)];
  // The cap applies to the draw alone and the insurance is added afterwards. A draw of 12 on a
  // board with a top of 10, insured with 0.5, crashes at 10.5.
  const float crash = std::min(row.RandomMultiplier(), board->MaxMultiplier);
  const float target = crash + std::max(EnsuredMultiplier(), 0.0f);
  last_target_multiplier_ = target;
  FlightConfig config(target, board->MaxMultiplier, static_cast<float>(board->MaxFlightDurationMs) / 1000.0f, board->Speed);
  config.EaseCurve = flight_curve_;
  config.StartMultiplier = model->GetStartMultiplier(SelectedRiskIndex(), SelectedBoardIndex());
  machine->Fly(config);
  UpdatePlayButtonLook();
  // OnFlyAway stops this feedback, or OnBeforeHide if the screen goes first.
  FeedbackManager::Provider().Feed(Feedback::ShepardAccelerate, 1, 0.3f, true);
}

void CrashMainMenu::Payout() {
  if (cashed_out_ || !machine || !machine->IsFlying()) return;
  MultiplierController* counter = machine->GetMultiplierController();
  const FlightConfig* config = machine->Config();
  // NOTE: the press may come after the crash time in the frame before the machine resolves the crash; such
  // a press is too late, and no cash-out pays above the crash point.
  if (!counter || !config || !machine->IsBeforeCrash()) return;
  // Calculated from the flight time at the press, not read back from the counter's text.
  const float m = std::min(counter->CalculateMultiplier(counter->GetFlightTime()), config->TargetMultiplier);
  // The earning text, the effect and the reward all come from this one product, so what is shown
  // and what is paid share a source.
  const float product = CashOutProduct(m, CurrentBet());
  GaltripGameControlGroup* panel = ControlGroup();
  if (panel && panel->holdText) panel->holdText->text = Format("x{0:F2}", {m}, Culture::Invariant());
  if (earningText) earningText->text = EarningText(product);
  if (panel && panel->PlayLoading()) panel->PlayLoading()->SetActive(false);
  if (earningPanel) earningPanel->SetActive(true);
  // Has to precede UpdatePlayButtonLook at the end: a button that is off during a flight is what
  // CurrentButtonState reports as Hold.
  SetPlayButtonInteractable(false);
  // Set before the reward is given, so a further press or the coming crash finds the round
  // settled.
  cashed_out_ = true;
  payout_multiplier_ = m;
  // One picture per whole unit of the product, from 1 to 10: 0.4 gives 1, 3.7 gives 3 and 250
  // gives 10.
  if (product > 0) CreateEffect(static_cast<int32_t>(std::clamp(product, 1.0f, 10.0f)), 0.1f).ForgetOwnedBy(OwnedTasks());
  FinishAndGiveReward(RewardOfProduct(product), m);
  UpdatePlayButtonLook();
}

engine::Task<void> CrashMainMenu::CreateEffect(int32_t amount, float interval) {
  for (int32_t i = 0; i < amount; ++i) {
    // Looked up again on each pass, since the panel or its button may have gone during the wait.
    GaltripGameControlGroup* panel = ControlGroup();
    if (effectCreator && effectAttractor && panel && panel->playButton) {
      const engine::Vector3 at = panel->playButton->transform()->position();
      effectCreator->Create(effectSprite, effectAttractor.get(), engine::Vector2{at.x, at.y}, engine::Vector3{0, 0, 0},
                            EffectType::ReactiveAttractMove, {});
    }
    auto wait = engine::Delay(static_cast<int>(interval * 1000));
    co_await wait;
  }
}

void CrashMainMenu::OnFlyAway(const FlyAwayEvent& e) {
  SetPlayButtonInteractable(false);
  // The insurance is already part of this flight's crash point; clearing it keeps it from the next
  // one.
  SetEnsuredMultiplier(0);
  const bool cashedOut = cashed_out_;
  reclaim_multiplier_ = cashedOut ? 0.0f : e.TargetMultiplier;
  // Taken at the crash, because the popup that shows it opens only after a delay.
  last_reclaim_plane_color_ = planePhaseController ? planePhaseController->CurrentColor() : engine::Color::white();
  FeedbackManager::Provider().Stop(Feedback::ShepardAccelerate);
  if (ControlGroup()) ControlGroup()->UpdatePlayButton(CrashButtonState::FlyAway);
  const auto model = MachineModel();
  // The task waits before doing anything else, so the loss on the next line is settled before the
  // reclaim popup opens.
  if (model && model->ReclaimMultiplier > 0 && !cashedOut) CheckReclaim().ForgetOwnedBy(OwnedTasks());
  if (!cashedOut) FinishAndGiveReward(0, e.TargetMultiplier);
}

engine::Task<void> CrashMainMenu::CheckReclaim() {
  auto wait = engine::Delay(2500);
  co_await wait;
  // Checked after the wait, as a new press on Play may have cleared it meanwhile.
  if (reclaim_multiplier_ <= 0) co_return;
  const ProductItem reward(ProductType::Gem, RewardOfProduct(CashOutProduct(reclaim_multiplier_, last_played_bet_amount_)));
  std::shared_ptr<const ReclaimMenuArgs> args = std::make_shared<const CrashReclaimArgs>(reward, 0.0f, last_reclaim_plane_color_);
  MenuManager::Navigate(MenuType::GaltripReclaim, args);
}

void CrashMainMenu::OnGaltripReclaim(const ReclaimEvent&) {
  // Only a lost flight of this screen has something to reclaim.
  if (reclaim_multiplier_ <= 0) return;
  const int64_t amount = RewardOfProduct(CashOutProduct(reclaim_multiplier_, last_played_bet_amount_));
  // Cleared after the amount is worked out and before leaving, so a second event for the same
  // flight pays nothing.
  reclaim_multiplier_ = 0;
  MenuManager::Navigate(MenuType::RewardCollect, RewardCollect::Args(std::vector<ProductItem>{ProductItem(ProductType::Gem, amount)},
                                                                     std::nullopt, EconomyPlace::Insurance));
}

void CrashMainMenu::OnFlightComplete(const FlightCompletedEvent&) {
  SetPlayButtonInteractable(true);
  // The free bet is kept until here because CurrentBet is still read when the round is settled and
  // reported.
  rewarded_bet_amount_ = 0;
  SetEnsuredMultiplier(0);
  if (earningPanel) earningPanel->SetActive(false);
  cashed_out_ = false;
  UpdatePlayButtonLook();
  UpdateGameState(false);
}

void CrashMainMenu::UpdateGameState(bool isRunning) {
  BaseMainMenu::UpdateGameState(isRunning);
  // With a single board there is no range to choose from, so the badge stays hidden between rounds
  // too.
  if (multiplierRangeRoot) multiplierRangeRoot->SetActive(!isRunning && BoardOptionCount() > 1);
}

// ---- looks

void CrashMainMenu::SetEnsuredMultiplier(float value) {
  ensured_multiplier_ = value;
  if (!insuranceInfoText) return;
  insuranceInfoText->text =
      value > 0 ? LocalizationUtils::GetLocalizedString("CRASH.INSURANCE.INFO", {Format("x{0:F2}", {value}, Culture::Invariant())}) : "";
}

CrashButtonState CrashMainMenu::CurrentButtonState() const {
  // Not flying wins over the button's own state. FlyAway does not come from here; OnFlyAway sets
  // it directly, and it lasts until the next look update.
  if (!machine || !machine->IsFlying()) return CrashButtonState::Ready;
  const GaltripGameControlGroup* panel = ControlGroup();
  const bool interactable = panel && panel->playButton && panel->playButton->interactable;
  return interactable ? CrashButtonState::Payout : CrashButtonState::Hold;
}

void CrashMainMenu::UpdatePlayButtonLook() {
  if (GaltripGameControlGroup* panel = ControlGroup()) panel->UpdatePlayButton(CurrentButtonState());
}

void CrashMainMenu::SetPlayButtonInteractable(bool interactable) {
  GaltripGameControlGroup* panel = ControlGroup();
  if (panel && panel->playButton) panel->playButton->interactable = interactable;
}

void CrashMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  // Reads the bet through CurrentBet, so it must run before rewarded_bet_amount_ is reset, or a
  // free flight would be reported with the panel's bet.
  ReportFlightRound(CurrentBet(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(), SelectedBoardIndex(), multiplier);
}

void CrashMainMenu::ProcessBoardFeatureResetting() { ResetFlightBoardFeatures(); }

}  // namespace tovak::game
