#pragma once
// AccountAdPolicyHost: the ad policy's view of the run's player (IAdPolicyHost): the account's
// remove-ads ownership, a notification after each applied inventory change, and the device class by the
// remote "ads_low_device_model". The application root makes one over its account and registers it before
// it makes the policy. Main thread only.

#include "engine/core/event.h"
#include "engine/core/subscription.h"
#include "game/account/inventory_events.h"
#include "game/services/ads/ad_policy_host.h"

namespace tovak::game {

class AccountViewModel;

class AccountAdPolicyHost final : public IAdPolicyHost {
 public:
  // The account must outlive the host; subscribes to the bus's InventoryUpdateEvent at once.
  explicit AccountAdPolicyHost(const AccountViewModel& account);
  AccountAdPolicyHost(const AccountAdPolicyHost&) = delete;
  AccountAdPolicyHost& operator=(const AccountAdPolicyHost&) = delete;

  bool HasRemoveAds() const override;
  engine::Event<>& OnInventoryUpdate() override { return inventory_update_; }
  engine::Task<bool> IsDeviceLowEndAsync() override;

 private:
  void OnInventoryUpdateEvent(const InventoryUpdateEvent& e);

  const AccountViewModel& account_;
  engine::Event<> inventory_update_;
  engine::Subscription subscription_;
};

}  // namespace tovak::game
