#pragma once
// AchievementService: the scene component that activates the app's achievements once the platform's game
// account is signed in: every configured achievement the game account knows takes its percentage from
// there and starts counting; the others stay inactive. Focus loss forces a report of every changed one.
// AchievementButton opens the game account's achievements screen, or offers to link the game account.
// Main thread only.

#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/identity/achievement_model.h"

namespace tovak::game {

class AchievementService final : public TovakBehaviour {
 public:
  // Set by the layout: the app's achievements, in order.
  std::vector<std::unique_ptr<AchievementModel>> appAchievements;

  // The platform's game account is signed in.
  static bool IsAuthenticated();
  // Shows the info box that offers to link the game account; accepting starts the interactive link.
  // Needs the shell's menu service (std::runtime_error without one).
  static void ShowAccountLinkingPopup();
  // Asks the game account for its achievements and enables the configured ones it knows; nothing while it
  // is not signed in or when it delivers none.
  void ActivateAchievements();

  const std::vector<AchievementModel*>& ActiveAchievements() const { return active_achievements_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnApplicationFocus(bool hasFocus) override;

 private:
  void OnLoginSucceeded(const LoginCompletedEvent& e);
  void DeactivateAll();

  std::vector<AchievementModel*> active_achievements_;
  engine::Subscription login_;
};

class AchievementButton final : public TovakBehaviour {
 public:
  // Set by the layout: the button's object; its engine::Button, when it has one, is bound at creation.
  engine::Ref<engine::GameObject> buttonObject;

  void OnAchievementButtonClicked();

 protected:
  void Awake() override;

 private:
  engine::Subscription click_;
};

}  // namespace tovak::game
