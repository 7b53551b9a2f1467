#pragma once
// The race screen of Istvel and Lunmark on the main-menu base. It is a multi-bet game: in the betting
// phase every tap of a horse's bet button spends the panel's current bet on that horse at once (a short
// balance opens the store instead); the play button then starts the race, the track shows it, and the
// bets on the winner pay its odds times what was bet on it, rounded up. The next betting phase with a new
// race follows by itself after the configured pause.
//
// The payout is paid in the frame that shows the result, with the race's bets settled in the same commit;
// the reward popup only shows it. A show of the menu while a race waits with bets on it (the store opened
// by a short balance) keeps that race and its bets. Main thread only.
//
// Index: the control panel; the bet buttons; the menu.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/state_by.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/horserace/horse_race_models.h"
#include "game/games/horserace/race_track.h"
#include "game/mainmenu/base_main_menu.h"
#include "game/mainmenu/game_control_panel.h"

namespace tovak::game {

// ---- the control panel

enum class ButtonStates : int32_t { Ready = 0, Run = 1 };

class HorseRaceGameControlGroup : public GameControlGroup {
 public:
  engine::Ref<engine::Button> playButton;
  // Ready: a bet is placed and the race can start; Run: no bet yet, or the race is under way.
  StateBy<ButtonStates, engine::GameObject> playButtonState;
};

// ---- the bet buttons

class BaseBetButton : public TovakBehaviour {
 public:
  enum class State : int32_t { NotPlayed = 0, Played = 1, NotPlayedDisabled = 2, PlayedDisabled = 3 };
  static constexpr const char* kNotInitialised = "Bet option index must be higher than zero!";

  // ---- layout data
  engine::Ref<engine::GameObject> selectedFrame;
  engine::Ref<engine::Image> face;  // coloured by the look
  engine::Ref<engine::Text> oddText;
  engine::Color lookColors[4] = {{0.3f, 0.25f, 0.5f, 1}, {0.95f, 0.7f, 0.15f, 1}, {0.25f, 0.22f, 0.3f, 1}, {0.55f, 0.45f, 0.2f, 1}};

  // Binds the button to a horse: its index, odds (shown "x{0:#.0}") and what a tap calls.
  void Initialize(int32_t betIndex, float odd, std::function<void(int32_t)> onBetClicked);
  // The click: std::logic_error kNotInitialised before Initialize; nothing in a disabled look.
  void OnBetClicked();
  void IsHighlighted(bool highlighted);
  State Look() const { return look_; }
  int32_t BetOptionIndex() const { return bet_option_index_; }
  // "x{0:#.0}" in the invariant culture: 2.5 gives x2.5, 10 gives x10.0.
  static std::string OddsText(float odd);

 protected:
  void OnEnable() override;
  void SetLook(State look);

 private:
  int32_t bet_option_index_ = -1;
  std::function<void(int32_t)> on_bet_clicked_;
  State look_ = State::NotPlayed;
};

class HorseRaceBet : public BaseBetButton {
 public:
  engine::Ref<engine::Image> headImg;
  engine::Ref<engine::GameObject> myBetObj;
  engine::Ref<engine::Text> myBetText;
  engine::Ref<engine::RectTransform> chipPivot;
  engine::Ref<engine::Text> numberText;  // may be absent

  void SetData(int64_t myBet, int32_t horseNumber, float odd, const HorseData* look, std::function<void(int32_t)> onBet);
  // Look (isActive ? 0 : 2) + (myBet > 0 ? 1 : 0), the bet shown when above 0.
  void UpdateData(int64_t myBet, bool isActive);
  int32_t HorseNumber() const { return horse_number_; }

 private:
  int32_t horse_number_ = -1;
};

// ---- the menu

enum class HorseMenuStates : int32_t { InBet = 0, Start = 1, Run = 2, Result = 3 };
inline constexpr HorseMenuStates kNoHorseMenuState = static_cast<HorseMenuStates>(-1);

class CarRaceMainMenu : public BaseMainMenu<HorseRaceModel, HorseRaceGameControlGroup> {
 public:
  static constexpr const char* kLoseKey = "CAR_RACE.LOSE";

  // ---- layout data
  engine::Ref<HorseRaceManager> horseRaceManager;
  std::vector<HorseData> horseData;  // one look per horse id
  std::vector<engine::Ref<HorseRaceBet>> betButtons;  // one per horse id
  engine::Ref<engine::Image> winnerImage;
  engine::Ref<engine::Text> rewardText;
  engine::Ref<engine::Text> stateText;  // the phase's caption; may be absent
  engine::AudioClipPtr betSound, winSound, photoFinishSound, raceSound;

  // ---- the base's hooks
  bool IsMachineReady() const override;
  bool UseBoardFeatureResetting() const override { return false; }
  void ChangeBoardIndex() override {}
  void ChangeRiskIndex() override {}
  bool IsMultiBetGame() const override { return true; }
  std::vector<int64_t> LoadBets() override;
  void UpdateConfig() override;
  bool Play(bool isRewarded) override;
  void SendGameFinishEvent(int64_t reward, float multiplier) override;
  // The winning bets are paid at once, in the commit that settles the race's bets; the popup shows them.
  void CollectGameRewards(std::vector<ProductItem> rewards) override;

  // ---- the round
  // A bet button's tap: in the betting phase spends the current bet on `horse`; a short balance opens
  // the store instead.
  void MakeBet(int32_t horse);
  void SetState(HorseMenuStates state, bool force);

  // ---- reads
  HorseMenuStates CurrentState() const { return current_state_; }
  const HorseRace* Race() const { return race_.get(); }
  const std::vector<int64_t>& MyBets() const { return my_bets_; }
  int64_t TotalBets() const;
  int64_t LastReward() const { return last_reward_; }
  // The look of horse `id`: its entry, or entry 0 for an id past the looks; null without looks.
  const HorseData* LookOf(int32_t id) const;

 protected:
  void OnAfterShow(const MenuParameter& param) override;
  void OnBeforeHide() override;
  void Update() override;

 private:
  void LoadRace();
  void LoadHorseBets();
  void UpdateBetButtons(bool isActive);
  void OnRaceStateChanged(RaceState state);
  void OnWinnerChange(int32_t index);
  void PayOut();
  void SetPlayButtonLook(ButtonStates look);
  void SetPlayButtonInteractable(bool interactable);
  bool HasBets() const { return TotalBets() > 0; }

  std::shared_ptr<const HorseRace> race_;
  std::vector<int64_t> my_bets_;
  HorseMenuStates current_state_ = kNoHorseMenuState;
  bool entering_bet_ = false;
  float start_countdown_ = -1;   // scaled seconds until Run; below 0 when none
  float finish_countdown_ = -1;  // scaled seconds until the next InBet; below 0 when none
  int64_t last_reward_ = 0;
  engine::SubscriptionSet track_subscriptions_;
};

}  // namespace tovak::game
