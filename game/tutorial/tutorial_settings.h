#pragma once
// TutorialSettings: the start request of a tutorial, built fluently by the caller and read by the
// tutorial service. Each builder sets its fields and returns the same settings.
//
//   TutorialSettings(TutorialType::Play).SetRoot(menuRect).SetCondition(noRound).FadeBackground(true, 253)
//
// NOTE: a new request dims to 100/255, while FadeBackground() without a value sets 180.

#include <functional>

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/tutorial/tutorial_type.h"

namespace tovak::game {

class TutorialSettings {
 public:
  explicit TutorialSettings(game::TutorialType tutorialType) : TutorialType(tutorialType) {}

  TutorialSettings& SetRoot(engine::RectTransform* uiRoot) {
    UIRoot = uiRoot;
    return *this;
  }
  TutorialSettings& FadeBackground(bool useFadeBg = true, int fadeBgValue = 180) {
    UseFadeBg = useFadeBg;
    FadeBgValue = fadeBgValue;
    return *this;
  }
  TutorialSettings& SetCondition(std::function<bool()> condition = {}) {
    Condition = std::move(condition);
    return *this;
  }
  TutorialSettings& SetParent(bool changeParent = true) {
    ChangeParent = changeParent;
    return *this;
  }
  TutorialSettings& Force(bool force = true) {
    IsForce = force;
    return *this;
  }

  game::TutorialType TutorialType;
  engine::Ref<engine::RectTransform> UIRoot;  // handed to the tutorial's context; none by default
  bool UseFadeBg = true;
  int FadeBgValue = 100;             // the dim alpha in 1/255 steps
  std::function<bool()> Condition;   // the start condition; none counts as true
  bool IsForce = false;              // skips the playability and condition checks
  bool ChangeParent = false;         // moves the tutorial under the service's tutorial parent at start
};

}  // namespace tovak::game
