#pragma once
// The three rewarded offers of the rocket and plane round: the flight insurance before take-off, the free
// flight before a paid round and the reclaim of a lost bet after a crash. Each popup only presents its
// offer; the crash menu grants it from the callbacks it passes, which run only for a video that the
// popup's own button asked for (never for another listener of the same ad place). Main thread only.

#include <cstdint>
#include <functional>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/image.h"
#include "game/games/crash/crash_round_parts.h"
#include "game/mainmenu/reclaim_menu.h"
#include "game/mainmenu/rewarded_feature_menu.h"

namespace tovak::game {

class CrashFlightInsuranceArgs : public RewardedFeatureArgs {
 public:
  static constexpr std::string_view kTypeName = "CrashFlightInsuranceMenu.Args";
  CrashFlightInsuranceArgs(float ensuredMultiplier, std::function<void()> onRejected, std::function<void()> onRewardCompleted)
      : RewardedFeatureArgs(std::move(onRejected), std::move(onRewardCompleted)), EnsuredMultiplier(ensuredMultiplier) {}
  float EnsuredMultiplier;
};

class CrashFreePlayArgs : public RewardedFeatureArgs {
 public:
  static constexpr std::string_view kTypeName = "CrashFreePlayMenu.Args";
  CrashFreePlayArgs(int64_t betAmount, std::function<void()> onRejected, std::function<void()> onRewardCompleted)
      : RewardedFeatureArgs(std::move(onRejected), std::move(onRewardCompleted)), BetAmount(betAmount) {}
  int64_t BetAmount;
};

class CrashReclaimArgs : public ReclaimMenuArgs {
 public:
  static constexpr std::string_view kTypeName = "CrashReclaimMenu.Args";
  CrashReclaimArgs(ProductItem reward, float multiplier, engine::Color planeColor, std::function<void()> onRejected = {})
      : ReclaimMenuArgs(reward, multiplier, std::move(onRejected)), PlaneColor(planeColor) {}
  engine::Color PlaneColor;
};

// Insurance: a watched video closes the popup, then the crash menu's callback insures and starts the flight.
class CrashFlightInsuranceMenu : public BaseRewardedFeatureMenu<CrashFlightInsuranceArgs> {
 public:
  using Args = CrashFlightInsuranceArgs;
  MenuType GetMenuType() const override { return MenuType::GaltripInsurance; }
  std::string DescriptionKey() const override { return "CRASH.INSURANCE.DESCRIPTION"; }
  std::vector<FormatArg> DescriptionArgs() const override;
};

// Free flight: a watched video leaves the popup open; the crash menu's callback closes it and plays.
class CrashFreePlayMenu : public BaseRewardedFeatureMenu<CrashFreePlayArgs> {
 public:
  using Args = CrashFreePlayArgs;
  MenuType GetMenuType() const override { return MenuType::GaltripFreePlay; }
  std::string DescriptionKey() const override { return "CRASH.FREE_PLAY.DESCRIPTION"; }
  std::vector<FormatArg> DescriptionArgs() const override;
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override;
};

// Reclaim: the lost plane in its crash colour; a watched video returns and raises ReclaimEvent.
class CrashReclaimMenu : public BaseReclaimMenu {
 public:
  engine::Ref<engine::Image> planeImage;  // may be absent

  MenuType GetMenuType() const override { return MenuType::GaltripReclaim; }
  std::string DescriptionKey() const override { return "CRASH.LOSS_RECLAIM.DESCRIPTION"; }

 protected:
  void OnAfterShow(const MenuParameter& param) override;
};

}  // namespace tovak::game
