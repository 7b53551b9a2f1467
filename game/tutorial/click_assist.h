#pragma once
// The click assist's providers: a screen hands the tutorial service an IClickAssistProvider with its
// timings, the control to point at and how to show the hand; the service shows a tapping hand beside
// that control after a while without use (click_assist_runner.h). BaseClickAssist places the hand on
// the side of the control that faces the middle of the screen. Main thread only.

#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/tutorial/pointer_args.h"

namespace tovak::game {

// The assist's timings, set in the layout of each provider (0 and false when unset).
struct ClickAssistConfig {
  float inactivityDelayMs = 0;  // the wait without use before the hand shows
  float repeatDelayMs = 0;      // added to that wait after the player pressed another control
  bool suspendWhenTutorialActive = false;

  float InactivityDelayMs() const { return inactivityDelayMs; }
  float RepeatDelayMs() const { return repeatDelayMs; }
  bool SuspendWhenTutorialActive() const { return suspendWhenTutorialActive; }
};

class IClickAssistProvider {
 public:
  virtual ~IClickAssistProvider() = default;
  virtual const game::ClickAssistConfig& ClickAssistConfig() const = 0;
  // The control to point at; null when there is none.
  virtual engine::RectTransform* GetHintTarget() const = 0;
  virtual PointerArgs GetPointerArgs() const = 0;
};

class BaseClickAssist : public TovakBehaviour, public IClickAssistProvider {
 public:
  game::ClickAssistConfig clickAssistConfig;  // layout data

  const game::ClickAssistConfig& ClickAssistConfig() const override { return clickAssistConfig; }
  // A Hand at the hint target, facing its centre, at RightPointerAngle when the target's screen x is
  // below half the screen's width, otherwise at LeftPointerAngle.
  PointerArgs GetPointerArgs() const override;

  virtual float LeftPointerAngle() const { return 280; }
  virtual float RightPointerAngle() const { return 70; }
  virtual float PointerRadiusOffset() const { return 70; }
};

// The control panel's: points at the play button, to its right, 100 units in from its larger half-extent.
class MainMenuClickAssistProvider : public BaseClickAssist {
 public:
  engine::Ref<engine::RectTransform> playButton;  // layout data

  engine::RectTransform* GetHintTarget() const override { return playButton.get(); }
  float LeftPointerAngle() const override { return 90; }
  float RightPointerAngle() const override { return 90; }
  float PointerRadiusOffset() const override { return -100; }
};

// A wheel's: points at the spin button, to its right.
class WheelSpinAssistProvider : public BaseClickAssist {
 public:
  engine::Ref<engine::RectTransform> spinButton;  // layout data
  float pointerRadiusOffset = 0;                   // layout data

  engine::RectTransform* GetHintTarget() const override { return spinButton.get(); }
  float LeftPointerAngle() const override { return 90; }
  float RightPointerAngle() const override { return 90; }
  float PointerRadiusOffset() const override { return pointerRadiusOffset; }
};

}  // namespace tovak::game
