/*
 * Answers the ad policy from the account and the remote configuration, and passes the bus's
 * inventory messages on as a plain event without their contents.
 */
#include "game/shell/startup/account_ad_policy_host.h"

#include <memory>
#include <string>

#include "game/account/account_view_model.h"
#include "game/account/feature_config_keys.h"
#include "game/account/feature_models.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/remoteconfig/remote_config_manager.h"

namespace tovak::game {

// subscription_ is declared last, so inventory_update_ exists before a message can reach the
// handler and is destroyed only after the subscription.
AccountAdPolicyHost::AccountAdPolicyHost(const AccountViewModel& account)
    : account_(account),
      subscription_(EventBus::Instance().Get<InventoryUpdateEvent>().Subscribe({this, &AccountAdPolicyHost::OnInventoryUpdateEvent})) {}

bool AccountAdPolicyHost::HasRemoveAds() const { return account_.HasRemoveAds(); }

void AccountAdPolicyHost::OnInventoryUpdateEvent(const InventoryUpdateEvent&) { inventory_update_.Invoke(); }

engine::Task<bool> AccountAdPolicyHost::IsDeviceLowEndAsync() {
  auto read = RemoteConfigManager::GetConfigAsync<std::shared_ptr<const AdsLowDeviceModel>>(
      std::string(FeatureConfigKeys::AdsLowDevice), true, nullptr);
  const std::shared_ptr<const AdsLowDeviceModel> model = co_await read;
  // With no model the answer is false: the device counts as not low-end.
  co_return model && model->IsDeviceLowEnd();
}

}  // namespace tovak::game
