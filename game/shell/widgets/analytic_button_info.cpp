/*
 * Turns clicks of the button on the same object into analytics events, from Awake until OnDestroy
 * drops the subscription.
 */
#include "game/shell/widgets/analytic_button_info.h"

#include "engine/core/game_object.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/analytics/analytic_factory.h"

namespace tovak::game {

void AnalyticButtonInfo::Awake() {
  TovakBehaviour::Awake();
  btn_ = gameObject()->GetComponent<engine::Button>();
  // On an object without a button nothing is subscribed, and events come only from direct calls.
  if (btn_) click_ = btn_->onClick.Subscribe({this, &AnalyticButtonInfo::RegisterToAnalytics});
}

void AnalyticButtonInfo::OnDestroy() { click_.Reset(); }

void AnalyticButtonInfo::RegisterToAnalytics() {
  const std::string place = StringUtils::ToLowerEnglish(ButtonPlacesName(buttonPlace));
  AnalyticFactory::Instance().Report(analytics::RegisterButtonEvent{place, buttonType});
}

}  // namespace tovak::game
