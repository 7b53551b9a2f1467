#pragma once
// WaitForSwipeAction: highlights a target, shows a swipe pointer demonstrating the swipe and waits until a
// SwipeDetector (on its own "SwipeDetector" object under the run's UI root) recognises it, or the target
// goes away. Main thread only; see click_action.h for why the routine copies what it uses.

#include <memory>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/tutorial/pointer_args.h"
#include "game/tutorial/swipe_path_model.h"
#include "game/tutorial/tutorial_action.h"

namespace tovak::game {

class TutorialContext;

class WaitForSwipeAction : public ITutorialAction {
 public:
  // A null config uses the defaults.
  WaitForSwipeAction(engine::GameObject* target, std::shared_ptr<const SwipeArgs> swipeArgs,
                     std::shared_ptr<SwipeDetectionConfig> config = nullptr, bool autoHighlight = true,
                     bool autoClearHighlight = true);

  engine::Task<void> Run(std::shared_ptr<TutorialContext> context) override;

 private:
  struct Settings {
    engine::Ref<engine::GameObject> target;
    std::shared_ptr<const SwipeArgs> swipeArgs;
    SwipePathModelPtr pathModel;
    std::shared_ptr<SwipeDetectionConfig> config;
    bool autoHighlight;
    bool autoClearHighlight;
  };
  static engine::Task<void> Play(std::shared_ptr<TutorialContext> ctx, Settings settings);

  Settings settings_;
};

}  // namespace tovak::game
