/*
 * Runs a betting race in phases: bets are charged as they are tapped, play starts a short
 * countdown, the track runs, and the result pays the winner's odds before a second countdown
 * reopens betting. SetState carries out each phase's entry work; Update makes the timed moves, and
 * the track's COMPLETE event moves Run to Result. A horse's id is also its index into the odds,
 * the bets and the bet buttons, so these must stay in the same order. Bets stay in place through
 * the result and are cleared when the next race loads.
 */
#include "game/games/horserace/car_race_main_menu.h"

#include <numeric>
#include <stdexcept>
#include <utility>

#include "engine/core/time.h"
#include "engine/ui/picture_sprite.h"
#include "game/account/account_view_model.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/number_utils.h"
#include "game/mainmenu/reward_collect.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

// ---- bet buttons

std::string BaseBetButton::OddsText(float odd) { return Format("x{0:#.0}", {odd}, Culture::Invariant()); }

void BaseBetButton::Initialize(int32_t betIndex, float odd, std::function<void(int32_t)> onBetClicked) {
  bet_option_index_ = betIndex;
  on_bet_clicked_ = std::move(onBetClicked);
  if (oddText) oddText->text = OddsText(odd);
}

void BaseBetButton::OnBetClicked() {
  // A negative index means Initialize never ran, which is a setup error and throws; a tap on a
  // disabled look is just ignored.
  if (bet_option_index_ < 0) throw std::logic_error(kNotInitialised);
  if (look_ == State::NotPlayedDisabled || look_ == State::PlayedDisabled) return;
  if (on_bet_clicked_) on_bet_clicked_(bet_option_index_);
}

void BaseBetButton::IsHighlighted(bool highlighted) {
  if (selectedFrame) selectedFrame->SetActive(highlighted);
}

void BaseBetButton::OnEnable() { SetLook(State::NotPlayed); }

void BaseBetButton::SetLook(State look) {
  look_ = look;
  // The colours are indexed by the numeric value of State, so their order must match the enum.
  if (face) face->color = lookColors[static_cast<int32_t>(look)];
}

void HorseRaceBet::SetData(int64_t myBet, int32_t horseNumber, float odd, const HorseData* look, std::function<void(int32_t)> onBet) {
  horse_number_ = horseNumber;
  if (headImg && look) {
    engine::ShowPicture(headImg.get(), look->horseHeadSprite);
    headImg->color = look->tint;
  }
  if (numberText) numberText->text = std::to_string(horseNumber + 1);
  Initialize(horseNumber, odd, std::move(onBet));
  IsHighlighted(false);
  UpdateData(myBet, true);
}

void HorseRaceBet::UpdateData(int64_t myBet, bool isActive) {
  // This relies on the numeric order of State: open without a bet 0, open with a bet 1, closed
  // without 2, closed with 3. A closed button holding a bet of 500 gives 2 + 1 = 3.
  SetLook(static_cast<State>((isActive ? 0 : 2) + (myBet > 0 ? 1 : 0)));
  if (myBetObj) myBetObj->SetActive(myBet > 0);
  if (myBetText) {
    myBetText->text = std::string(RewardCollect::Gem) + " " + NumberUtils::ToAbbreviatedValue(myBet);
    myBetText->color = isActive ? engine::Color::white() : engine::Color::black();
  }
}

// ---- the base's hooks

bool CarRaceMainMenu::IsMachineReady() const { return current_state_ == HorseMenuStates::InBet && race_ != nullptr; }

std::vector<int64_t> CarRaceMainMenu::LoadBets() {
  const auto model = MachineModel();
  return model && model->BetAmounts ? *model->BetAmounts : std::vector<int64_t>{};
}

void CarRaceMainMenu::UpdateConfig() {
  BaseMainMenu::UpdateConfig();
  // Going on from here could call SetState again from inside its own InBet case.
  if (entering_bet_) return;  // the configuration applied while a new betting phase begins
  // A race under way, or one waiting with bets on it (the player went to the store), is kept with its
  // bets: the gems are spent.
  if (current_state_ != kNoHorseMenuState && (current_state_ != HorseMenuStates::InBet || HasBets())) {
    UpdateBetButtons(current_state_ == HorseMenuStates::InBet);
    return;
  }
  // Forced, because the phase may already be InBet and the new configuration still needs its race
  // loaded.
  SetState(HorseMenuStates::InBet, true);
}

void CarRaceMainMenu::OnAfterShow(const MenuParameter& param) {
  // Cleared before subscribing, so showing the menu twice without a hide does not handle each
  // track event twice.
  track_subscriptions_.Clear();
  if (horseRaceManager) {
    track_subscriptions_.Add(horseRaceManager->OnRaceStateChangedEvent.Subscribe([this](RaceState state) { OnRaceStateChanged(state); }));
    track_subscriptions_.Add(horseRaceManager->OnWinnerChangedEvent.Subscribe([this](int32_t index) { OnWinnerChange(index); }));
  }
  BaseMainMenu::OnAfterShow(param);
}

void CarRaceMainMenu::OnBeforeHide() {
  track_subscriptions_.Clear();
  BaseMainMenu::OnBeforeHide();
}

// ---- the phases

void CarRaceMainMenu::SetState(HorseMenuStates state, bool force) {
  if (state == current_state_ && !force) return;
  switch (state) {
    case HorseMenuStates::InBet:
      current_state_ = state;
      // The flag covers just this call. LoadRace comes after it, so that the race is taken from
      // the configuration as it then stands.
      entering_bet_ = true;
      UpdateGameState(false);
      entering_bet_ = false;
      LoadRace();
      UpdateBetButtons(true);
      SetPlayButtonInteractable(true);
      if (winnerImage) winnerImage->gameObject()->SetActive(false);
      if (rewardText) rewardText->text.clear();
      break;
    case HorseMenuStates::Start:
      current_state_ = state;
      SetPlayButtonInteractable(false);
      UpdateBetButtons(false);
      break;
    case HorseMenuStates::Run:
      current_state_ = state;
      // Run has no countdown of its own; it ends when the track reports COMPLETE.
      if (horseRaceManager) horseRaceManager->StartRace();
      break;
    case HorseMenuStates::Result:
      current_state_ = state;
      PayOut();
      break;
    default:
      throw std::out_of_range("state");
  }
  // Every phase starts with the Run look, which Play refuses. In InBet the first bet changes it to
  // Ready, so a race cannot be started without a bet.
  SetPlayButtonLook(ButtonStates::Run);
  if (stateText) {
    // Indexed by the phase's numeric value, so the captions must follow the order of
    // HorseMenuStates.
    static constexpr const char* kCaptions[] = {"PLACE YOUR BETS", "READY", "RACE!", "RESULT"};
    stateText->text = kCaptions[static_cast<int32_t>(state)];
  }
}

void CarRaceMainMenu::LoadRace() {
  const auto model = MachineModel();
  race_ = model ? model->GetRace() : nullptr;
  // Without a race there are no bet slots, so MakeBet refuses and IsMachineReady stays false.
  if (!race_) {
    my_bets_.clear();
    return;
  }
  if (horseRaceManager)
    horseRaceManager->LoadRace(race_->RunPaths(), race_->WinnerHorseId(), static_cast<float>(model->RaceTime) / 1000.0f,
                               static_cast<float>(model->RaceTime) / 1000.0f, horseData);
  LoadHorseBets();
}

const HorseData* CarRaceMainMenu::LookOf(int32_t id) const {
  if (horseData.empty()) return nullptr;
  // An id outside the list borrows the first look; null comes back only when there are no looks.
  if (id < 0 || static_cast<size_t>(id) >= horseData.size()) return &horseData.front();
  return &horseData[static_cast<size_t>(id)];
}

void CarRaceMainMenu::LoadHorseBets() {
  const size_t horses = race_ ? race_->HorseOdds().size() : 0;
  // One slot per horse, even for horses without a button, so that PayOut can index by any winner.
  my_bets_.assign(horses, 0);
  // A horse past the buttons cannot be bet on; its look falls back to the first, as on the track.
  for (size_t i = 0; i < horses && i < betButtons.size(); ++i) {
    HorseRaceBet* button = betButtons[i].get();
    if (!button) continue;
    // Activated before SetData, because OnEnable resets the look to NotPlayed and would overwrite
    // the one set there.
    button->gameObject()->SetActive(true);
    const int32_t id = static_cast<int32_t>(i);
    button->SetData(0, id, race_->HorseOdds()[i], LookOf(id), [this](int32_t horse) { MakeBet(horse); });
  }
  // A button without a horse in this race is put away: one never set up would refuse its tap.
  for (size_t i = horses; i < betButtons.size(); ++i)
    if (HorseRaceBet* button = betButtons[i].get()) button->gameObject()->SetActive(false);
}

void CarRaceMainMenu::UpdateBetButtons(bool isActive) {
  for (size_t i = 0; i < betButtons.size() && i < my_bets_.size(); ++i)
    if (HorseRaceBet* button = betButtons[i].get()) button->UpdateData(my_bets_[i], isActive);
}

// The int64_t start value makes the whole sum 64-bit; a plain 0 would add up in int.
int64_t CarRaceMainMenu::TotalBets() const { return std::accumulate(my_bets_.begin(), my_bets_.end(), int64_t{0}); }

void CarRaceMainMenu::MakeBet(int32_t horse) {
  if (current_state_ != HorseMenuStates::InBet || !race_) return;
  if (horse < 0 || static_cast<size_t>(horse) >= my_bets_.size()) return;
  const int64_t bet = CurrentBet();
  const AccountViewModel* account = Account();
  if (bet <= 0 || !account) return;
  // Too small a balance opens the store and places nothing; bets already on the race stay.
  if (account->SoftCurrencyBalance() < bet) {
    MenuManager::Navigate(MenuType::Store);
    return;
  }
  // Taps add up: two at 100 leave 200 on the horse. The bet is recorded before the spending and
  // the state update, so a configuration update arriving during them finds a race with bets and
  // keeps it.
  my_bets_[static_cast<size_t>(horse)] += bet;
  SpendCurrency();
  UpdateGameState(true);
  UpdateBetButtons(true);
  SetPlayButtonLook(ButtonStates::Ready);
  if (betSound) FeedbackManager::Provider().Feed(betSound, 0.9f, 0.3f, false);
}

bool CarRaceMainMenu::Play(bool isRewarded) {
  const HorseRaceGameControlGroup* panel = ControlGroup();
  // The Run look means that no bet has been placed yet or that a race is under way.
  if (!panel || panel->playButtonState.State() == ButtonStates::Run) return false;
  if (!BaseMainMenu::Play(isRewarded)) return false;
  SetState(HorseMenuStates::Start, false);
  const auto model = MachineModel();
  // Milliseconds to seconds: 1500 gives 1.5. Without a model the countdown is 0, which is still
  // armed and ends at the first Update with time passed.
  start_countdown_ = model ? static_cast<float>(model->RaceTimeOffset) / 1000.0f : 0.0f;
  return true;
}

void CarRaceMainMenu::Update() {
  // The two pauses of the round, in scaled time.
  if (start_countdown_ >= 0) {
    // A negative countdown is idle. The subtraction that ends it also leaves it negative, so the
    // phase changes once: 0.01 less a frame of 0.02 gives -0.01.
    start_countdown_ -= engine::Time::deltaTime();
    if (start_countdown_ < 0) SetState(HorseMenuStates::Run, false);
  }
  if (finish_countdown_ >= 0) {
    finish_countdown_ -= engine::Time::deltaTime();
    if (finish_countdown_ < 0) SetState(HorseMenuStates::InBet, false);
  }
}

void CarRaceMainMenu::OnRaceStateChanged(RaceState state) {
  IFeedbackProvider& feedback = FeedbackManager::Provider();
  switch (state) {
    case RaceState::RUN:
      if (raceSound) feedback.Feed(raceSound, 1, 0.3f, true);
      break;
    case RaceState::PHOTO_FINISH:
      if (raceSound) feedback.Stop(raceSound);
      if (photoFinishSound) feedback.Feed(photoFinishSound, 1, 0.5f, false);
      break;
    case RaceState::AFTER_PHOTO_FINISH:
      break;
    case RaceState::COMPLETE:
      // Only the race this menu started reaches its result.
      if (current_state_ != HorseMenuStates::Run) break;
      SetState(HorseMenuStates::Result, false);
      if (winSound) feedback.Feed(winSound, 1, 0.2f, false);
      break;
  }
}

void CarRaceMainMenu::OnWinnerChange(int32_t index) {
  for (const auto& button : betButtons)
    if (button) button->IsHighlighted(false);
  // An index without a button, such as -1, leaves every frame off.
  if (index >= 0 && static_cast<size_t>(index) < betButtons.size() && betButtons[static_cast<size_t>(index)])
    betButtons[static_cast<size_t>(index)]->IsHighlighted(true);
}

void CarRaceMainMenu::PayOut() {
  if (!race_) return;
  const int32_t winner = race_->WinnerHorseId();
  // The picture follows the horse the track names as winner, while the payout below goes by the
  // race's own winner id.
  const int32_t shown = horseRaceManager ? horseRaceManager->CurrentWinnerHorse() : winner;
  if (winnerImage) {
    winnerImage->gameObject()->SetActive(true);
    if (const HorseData* look = LookOf(shown)) {
      engine::ShowPicture(winnerImage.get(), look->horseHeadSprite);
      winnerImage->color = look->tint;
    }
  }
  // The winner id must be a valid index into the odds, as it is not checked here; my_bets_ has the
  // same length.
  const float multiplier = race_->HorseOdds()[static_cast<size_t>(winner)];
  // Only the bet on the winner counts: with 100 on horse 0 and 200 on horse 2, a win for horse 2
  // pays on the 200 and the 100 is lost.
  const int64_t reward = HorseRaceReward(multiplier, my_bets_[static_cast<size_t>(winner)]);
  last_reward_ = reward;
  if (rewardText) {
    rewardText->text = reward > 0 ? Format("{0}{1}", {std::string(RewardCollect::Gem), reward}, Culture::Invariant())
                                  : LocalizationUtils::GetLocalizedString(kLoseKey);
  }
  FinishAndGiveReward(reward, multiplier);
  // Every bet of the race is settled with its result, in this frame's commit.
  if (AccountViewModel* account = Account()) account->SettleStake(true);
  const auto model = MachineModel();
  // Starts the pause that shows the result; when it runs out, Update returns to InBet, which loads
  // a new race and zeroes the bets.
  finish_countdown_ = model ? static_cast<float>(model->RaceTimeOffset) / 1000.0f : 0.0f;
}

void CarRaceMainMenu::CollectGameRewards(std::vector<ProductItem> rewards) {
  // Raised first, because the next line moves the rewards away.
  Raise(GemPurchasedEvent(rewards, EconomyPlace::Play));
  MenuManager::Navigate(MenuType::RewardCollect, std::make_shared<const RewardCollect::Args>(RewardCollect::Args::Shown(std::move(rewards), EconomyPlace::Play)));
}

void CarRaceMainMenu::SendGameFinishEvent(int64_t reward, float multiplier) {
  // TotalBets still covers every horse bet on, winners and losers, as long as the next race has
  // not been loaded.
  AnalyticFactory::Instance().Report(analytics::GameFinish{TotalBets(), IsPlayedWithRewardedAds(), reward, SelectedRiskIndex(),
                                                           SelectedBoardIndex(), multiplier, -1});
}

void CarRaceMainMenu::SetPlayButtonLook(ButtonStates look) {
  if (HorseRaceGameControlGroup* panel = ControlGroup()) panel->playButtonState.SetState(look);
}

void CarRaceMainMenu::SetPlayButtonInteractable(bool interactable) {
  // Separate from the look: during InBet the button is interactable even while its Run look makes
  // Play refuse.
  if (HorseRaceGameControlGroup* panel = ControlGroup(); panel && panel->playButton) panel->playButton->interactable = interactable;
}

}  // namespace tovak::game
