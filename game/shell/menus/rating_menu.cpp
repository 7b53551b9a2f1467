/*
 * Splits the work of a show in two: what the player will see is set before the popup appears,
 * while the analytics report and the request to store the app version follow once it is shown.
 * Leaving without rating therefore still records the version.
 */
#include "game/shell/menus/rating_menu.h"

#include "engine/core/application.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/events.h"
#include "game/foundation/events/event_bus.h"
#include "game/services/analytics/analytic_factory.h"
#include "game/services/device/native_utils_factory.h"

namespace tovak::game {

void RatingMenu::OnBeforeShow(const MenuParameter& param) {
  if (starGO) starGO->SetActive(engine::Application::platform() != kPlatformWithReviewStars);
  BaseMenu::OnBeforeShow(param);
  NativeUtilsFactory::PrepareReview();
}

void RatingMenu::OnAfterShow(const MenuParameter& param) {
  BaseMenu::OnAfterShow(param);
  AnalyticFactory::Instance().Report(analytics::RateUsShowed{});
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::LastRatedAppVersion), engine::Application::version()));
}

}  // namespace tovak::game
