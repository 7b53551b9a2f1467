/*
 * Fills the sound and vibration switches from the account before each show, and turns later switch
 * changes into raised update requests, each naming its setting by key. The link buttons share one
 * path: a configuration key is looked up and the address found goes to the native utilities to be
 * opened.
 */
#include "game/shell/menus/settings_menu.h"

#include <string>

#include "engine/core/application.h"
#include "engine/core/debug.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/device/native_utils_factory.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {

void SettingsMenu::Awake() {
  BaseMenu::Awake();
  if (soundToggle)
    toggle_subscriptions_.Add(soundToggle->onValueChanged.Subscribe([this](bool value) { OnSoundToggleChange(value); }));
  if (vibrationToggle)
    toggle_subscriptions_.Add(
        vibrationToggle->onValueChanged.Subscribe([this](bool value) { OnVibrationToggleChange(value); }));
}

void SettingsMenu::OnBeforeShow(const MenuParameter& param) {
  if (const AccountViewModel* account = Account()) {
    // The stored value is set silently, so that showing the menu does not come back through the
    // subscription as an update request.
    if (soundToggle) soundToggle->SetSilentValue(account->Sound());
    if (vibrationToggle) vibrationToggle->SetSilentValue(account->Vibration());
  }
  if (versionText) versionText->text = "v" + engine::Application::version();
  BaseMenu::OnBeforeShow(param);
}

void SettingsMenu::OnSoundToggleChange(bool value) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::SoundSetting), value));
}

void SettingsMenu::OnVibrationToggleChange(bool value) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::VibrationSetting), value));
}

void SettingsMenu::OpenConfiguredLink(std::string_view configKey) {
  // The empty default makes an absent key and an empty address the same case: both stop at the
  // warning.
  const std::string url = RemoteConfigManager::GetConfig<std::string>(std::string(configKey), "");
  if (url.empty()) {
    engine::Debug::LogWarning("No address is configured under " + std::string(configKey));
    return;
  }
  NativeUtilsFactory::OpenUrl(url);
}

}  // namespace tovak::game
