#pragma once
// The board-selection tutorials several game kinds place in their screens, on one base that may show a
// small looping picture cross-fading between two images. ClassicBoardSelectionTutorial is for panels
// whose boards are a row of buttons: it points at the last button a video unlocks (else the last one)
// and ends when another board is selected. SlidingBoardSelectionTutorial is for boards on a stepped
// slider: it shows a swipe on the slider's handle and ends when the slider moves to another board.
// Main thread only.

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/mainmenu/slider_selectors.h"
#include "game/tutorial/base_tutorial.h"

namespace tovak::game {

class BaseAnimatedBoardSelectionTutorial : public BaseTutorial {
 public:
  // ---- layout data
  engine::Ref<engine::GameObject> anim;  // may be absent
  std::vector<engine::Ref<engine::Image>> images;  // the first two cross-fade
  std::vector<engine::Ref<engine::GameObject>> additionalHighlights;

  game::TutorialType TutorialType() const override { return game::TutorialType::BoardSelection; }
  // Image 0 at alpha 1 - t, image 1 at alpha t (with two images or more).
  void UpdateImages(float t);
  // The cross-fade loop: 0.5 s pause, t to 1 in 0.8 s (in-out sine), 0.5 s pause, back to 0; for ever.
  virtual void StartSyncAnimation();
  void StopSyncAnimation();
  bool IsSyncAnimating() const { return sync_sequence_.IsActive(); }

 protected:
  void OnDestroy() override;
  // The loop is started only with two images or more; each start stops the running one and sets t = 0.
  bool PrepareSyncAnimation();

  engine::Sequence sync_sequence_;
};

class ClassicBoardSelectionTutorial : public BaseAnimatedBoardSelectionTutorial {
 public:
  // ---- layout data
  engine::Ref<engine::Transform> itemsParent;  // where the board buttons live
  std::vector<engine::Ref<engine::GameObject>> staticHighlights;
  std::string tutorialDescription;  // a string-table key
  engine::Ref<GameControlGroup> gameControlGroup;

  TutorialActionSequence Build() override;
  // 1 s pause, t = 1, 1.3 s pause, t = 0; for ever.
  void StartSyncAnimation() override;
  // The board button pointed at; null without buttons.
  engine::GameObject* SuitableBoardButton() const;
};

class SlidingBoardSelectionTutorial : public BaseAnimatedBoardSelectionTutorial {
 public:
  // ---- layout data
  engine::Ref<SteppedBoardSelector> slider;
  engine::Ref<BaseMachine> machine;
  std::vector<engine::Ref<engine::GameObject>> staticHighlights;
  std::string tutorialDescription;  // a string-table key

  TutorialActionSequence Build() override;
};

}  // namespace tovak::game
