#pragma once
// For tests that install the outside services' stand-ins as the SDKs: an ad script that answers at once,
// and one call that takes every installed stand-in out again.

#include "sdk/ads/ads_service.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/device/device_bridge.h"
#include "sdk/gameservices/game_services.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/push/push_service.h"
#include "sdk/remoteconfig/remote_config_service.h"

namespace tovak::game::testing {

// Initialisation and loads in the next frame; an ad plays 1 s.
inline sdk::ads::AdsScript QuickAdsScript() {
  sdk::ads::AdsScript quick;
  quick.initializationDelayMs = 0;
  quick.loadDelayMs = 0;
  quick.playMs = 1000;
  return quick;
}

inline void ClearStandIns() {
  sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(nullptr);
  sdk::purchasing::PurchasingService::SetDefaultInstance(nullptr);
  sdk::analytics::AnalyticsService::SetDefaultInstance(nullptr);
  sdk::attribution::AttributionService::SetDefaultInstance(nullptr);
  sdk::crash::CrashReporter::SetDefaultInstance(nullptr);
  sdk::ads::AdsService::SetDefaultInstance(nullptr);
  sdk::device::DeviceBridge::SetDefaultInstance(nullptr);
  sdk::push::PushService::SetDefaultInstance(nullptr);
  sdk::gameservices::GameServices::SetDefaultInstance(nullptr);
}

}  // namespace tovak::game::testing
