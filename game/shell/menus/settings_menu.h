#pragma once
// SettingsMenu: the player's sound and vibration switches, the app's version and four links (more apps,
// rate us, privacy policy, terms of use). A switch change is not stored here: it is raised as a
// player-data request ("ss", "vs"), which the account stores and the feedback service obeys. The links'
// addresses come from remote configuration. Main thread only.

#include <string_view>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/text.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/swipe_toggle.h"

namespace tovak::game {

class SettingsMenu : public BaseMenu {
 public:
  static constexpr std::string_view kRateUsKey = "rate_us";
  static constexpr std::string_view kPrivacyPolicyKey = "privacy_policy";
  static constexpr std::string_view kTermsOfUseKey = "terms_of_use";

  // ---- layout data
  engine::Ref<SwipeToggle> soundToggle;
  engine::Ref<SwipeToggle> vibrationToggle;
  engine::Ref<engine::Text> versionText;

  MenuType GetMenuType() const override { return MenuType::Settings; }

  void OnSoundToggleChange(bool value);
  void OnVibrationToggleChange(bool value);
  void OnMoreAppsBtnClicked() { RedirectToMoreApps(); }
  void OnRateUsBtnClicked() { OpenConfiguredLink(kRateUsKey); }
  void OnPrivacyPolicyClicked() { OpenConfiguredLink(kPrivacyPolicyKey); }
  void OnTermsOfUseClicked() { OpenConfiguredLink(kTermsOfUseKey); }

 protected:
  void Awake() override;
  void OnBeforeShow(const MenuParameter& param) override;

 private:
  // An address missing from the configuration opens nothing (a warning says which).
  static void OpenConfiguredLink(std::string_view configKey);

  engine::SubscriptionSet toggle_subscriptions_;
};

}  // namespace tovak::game
