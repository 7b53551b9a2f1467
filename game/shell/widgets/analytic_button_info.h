#pragma once
// AnalyticButtonInfo: reports every click of the button on its own object to analytics, with the place
// and type its layout sets. Main thread only.

#include <string>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/services/analytics/analytic_types.h"

namespace tovak::game {

class AnalyticButtonInfo : public TovakBehaviour {
 public:
  // ---- layout data
  ButtonPlaces buttonPlace = ButtonPlaces::main_lobby;
  std::string buttonType;

  // The button event: the place's lower-case name and the type.
  void RegisterToAnalytics();

 protected:
  // Takes the button of its own object and listens to its clicks until destroyed.
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::Button> btn_;
  engine::Subscription click_;
};

}  // namespace tovak::game
