#pragma once
// IAdPolicyHost: what the ad policy needs of the layers above the services, which it cannot name: the
// player's ownership of the remove-ads product, a notification after every applied inventory operation,
// and the device class by the remote configuration's feature model. The application root registers an
// implementation over its account (ServiceManager::Register<IAdPolicyHost>) before it makes the policy,
// and keeps it for the run.
//
// Main thread only.

#include "engine/async/task.h"
#include "engine/core/event.h"

namespace tovak::game {

class IAdPolicyHost {
 public:
  virtual ~IAdPolicyHost() = default;

  // The account owns the remove-ads product.
  virtual bool HasRemoveAds() const = 0;
  // Raised after every applied inventory operation (the bus's InventoryUpdateEvent), after the account
  // has applied it.
  virtual engine::Event<>& OnInventoryUpdate() = 0;
  // Whether the device is low-end by the remote "ads_low_device_model" (read after the remote sync);
  // false when no model came.
  virtual engine::Task<bool> IsDeviceLowEndAsync() = 0;
};

}  // namespace tovak::game
