/*
 * Decides when an item reads its variant and calls Apply. Awake and OnEnable each act on their own
 * time types, while a manual item is left to its owner. A config-synced item may subscribe to the
 * configuration's change event instead, and OnConfigChanged then applies it once.
 */
#include "game/shell/config/ab_test_item.h"

#include "engine/core/debug.h"
#include "game/account/account_view_model.h"

namespace tovak::game {

AbTestUiState BaseAbTestItem::StateByConfig() const {
  const auto value = RemoteConfigManager::GetConfig<int32_t>(key_, 0);
  // Variants are 0 to 3. An absent key reads as 0 and so gives A without the warning; 7 gives A
  // with it.
  if (value < static_cast<int32_t>(AbTestUiState::A) || value > static_cast<int32_t>(AbTestUiState::D)) {
    engine::Debug::LogWarning("A/B state " + std::to_string(value) + " of " + key_ + " is no variant; A is shown");
    return AbTestUiState::A;
  }
  return static_cast<AbTestUiState>(value);
}

void BaseAbTestItem::Awake() {
  TovakBehaviour::Awake();
  if (timeType == TimeType::Awake) Apply();
}

void BaseAbTestItem::OnEnable() {
  if (timeType == TimeType::Enable) {
    Apply();
  } else if (timeType == TimeType::ConfigSynced) {
    // Without an account the session counts as a later one, so the item applies at once.
    const AccountViewModel* account = Account();
    const bool firstSession = account && account->IsFirstSession();
    if (firstSession && !RemoteConfigManager::IsSynced().IsCompletedSuccessfully()) {
      config_changed_ = RemoteConfigManager::OnConfigChanged.Subscribe(
          engine::Delegate<void(RemoteConfigManager*, const EmptyEventArgs&)>(this, &BaseAbTestItem::OnConfigChanged));
    } else {
      Apply();
    }
  }
}

// NOTE: the change event is static and outlives any item, so a waiting item lets go of it here.
void BaseAbTestItem::OnDisable() { config_changed_ = engine::Subscription(); }
void BaseAbTestItem::OnDestroy() { config_changed_ = engine::Subscription(); }

void BaseAbTestItem::OnConfigChanged(RemoteConfigManager* /*sender*/, const EmptyEventArgs& /*args*/) {
  // Letting go before Apply makes the first change the last one the item answers.
  config_changed_ = engine::Subscription();
  Apply();
}

}  // namespace tovak::game
