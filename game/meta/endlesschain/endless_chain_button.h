#pragma once
// EndlessChainButton: the main screen's button of the endless chain. Hidden without a chain configured
// and during the cool-down after an activation window, when it counts the cool-down down before showing
// again; otherwise shown, with the free label, or counting down the activation window while it runs.
// A press opens the chain. Members are set by the layout; main thread only.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "game/mainmenu/timed_button.h"

namespace tovak::game {

class EndlessChainButton : public BaseTimedButton {
 public:
  static constexpr const char* kFreeKey = "MAIN.REWARDED.FREE";
  static constexpr const char* kButtonName = "Endless Chain Button";

  MenuType TargetMenu() const override { return MenuType::EndlessChain; }
  void UpdateVisibility() override;

 protected:
  // A change of the chain's stored progress while no countdown runs.
  void OnPlayerDataUpdated(const PlayerDataUpdateRequestEvent& e) override;
};

// A new chain button named kButtonName under `parent`, of `size` with its centre at `position`. For
// layouts of the main screens.
EndlessChainButton* AddEndlessChainButton(engine::GameObject* parent, engine::Vector2 size, engine::Vector2 position);

}  // namespace tovak::game
