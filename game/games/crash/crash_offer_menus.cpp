#include "game/games/crash/crash_offer_menus.h"

#include <memory>
#include <string>

#include "game/foundation/text/culture.h"

namespace tovak::game {

std::vector<FormatArg> CrashFlightInsuranceMenu::DescriptionArgs() const {
  const float multiplier = LatestArgs() ? LatestArgs()->EnsuredMultiplier : 0.0f;
  return {Format("x{0:F2}", {multiplier}, Culture::Invariant())};
}

std::vector<FormatArg> CrashFreePlayMenu::DescriptionArgs() const {
  const int64_t bet = LatestArgs() ? LatestArgs()->BetAmount : 0;
  return {std::string(kGemSpriteTag) + std::to_string(bet)};
}

void CrashFreePlayMenu::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& /*result*/) {
  // The popup stays: the crash menu's callback steps the menus back once and plays the free flight.
  if (const Args* args = LatestArgs(); args && args->OnRewardCompleted()) {
    const std::function<void()> callback = args->OnRewardCompleted();
    callback();
  }
}

void CrashReclaimMenu::OnAfterShow(const MenuParameter& param) {
  BaseReclaimMenu::OnAfterShow(param);
  // The crash menu passes its CrashReclaimArgs as the base's arguments.
  const auto* args = dynamic_cast<const CrashReclaimArgs*>(LatestArgs());
  if (planeImage && args) planeImage->color = args->PlaneColor;
}

}  // namespace tovak::game
