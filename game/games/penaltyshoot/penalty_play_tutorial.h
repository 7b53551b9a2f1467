#pragma once
// PenaltyShootPlayTutorial (type Play): the first-time tutorial of the penalty screen, on the play
// tutorial's fields. The goal's shoot points pulse while the player is asked to pick one; the shot then
// plays out without the overlay; once its round has finished the tutorial dims the screen again, makes the
// shoot points deaf and points at the play button for a shot at a random point. A component of the penalty
// screen's layout. Main thread only.

#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "game/foundation/events/events.h"
#include "game/games/penaltyshoot/penalty_events.h"
#include "game/games/penaltyshoot/penalty_machine.h"
#include "game/games/shared/play_tutorial_scripts.h"

namespace tovak::game {

class PenaltyShootPlayTutorial : public PlayTutorial {
 public:
  static constexpr const char* kShootPointKey = "PENALTY_SHOOT.PLAY_TUTORIAL.SHOOT_POINT";
  static constexpr const char* kRandomShootKey = "PENALTY_SHOOT.PLAY_TUTORIAL.RANDOM_SHOOT";

  // ---- layout data (with the play tutorial's playButton, highlightObjects and pointerArgs)
  engine::Ref<PenaltyShootMachine> machine;
  engine::Ref<engine::CanvasGroup> shootPointCanvasGroup;

  TutorialActionSequence Build() override;
  // Also ends the pulse, forgets both flags and gives the shoot points full alpha and input again.
  void StopTutorial(bool assumedCompleted = false) override;

  bool ShootRequested() const { return shoot_requested_; }
  bool GameFinished() const { return game_finished_; }
  bool IsPulsing() const { return shoot_point_sequence_.IsValid() && shoot_point_sequence_.IsActive(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnShootRequested(const PenaltyShootRequestEvent& e);
  void OnFinished(const FinishEvent& e);
  void StartPulse();
  void KillPulse();
  // The first step's picture: the machine lifted, the request to pick a shoot point, the pulse.
  void AskForAShootPoint();
  // Between the shot and its round's end: no overlay.
  void LetTheShotPlay();
  // The last step's picture: the dim again, the highlighted objects, the line about a random shot.
  void AskForARandomShot();

  bool shoot_requested_ = false;
  bool game_finished_ = false;
  engine::Sequence shoot_point_sequence_;
  engine::Subscription shoot_requested_subscription_;
  engine::Subscription finished_subscription_;
};

}  // namespace tovak::game
