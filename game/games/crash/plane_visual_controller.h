#pragma once
// PlaneVisualController: the flying object's looks in the rocket and plane game: the phase colour on the
// object, its trail and its glow (whose alpha follows the progress toward the last phase), and the jet
// fire from take-off to the crash. Main thread only.

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/shared/flight_multiplier.h"
#include "game/shell/widgets/line_renderer.h"

namespace tovak::game {

class PlaneVisualController : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<PlanePhaseController> planePhaseController;
  engine::Ref<engine::Image> targetImage;
  engine::Ref<engine::Image> glowImage;          // may be absent
  engine::Ref<UILineRenderer> lineRenderer;      // may be absent
  engine::Ref<engine::GameObject> jetFire;       // may be absent

  void SetJetActive(bool active);
  void ChangeOpacity(float opacity);
  void OnColorUpdate(engine::Color color, float progress);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void OnFlightStarted(const FlightStartedEvent& e);
  void OnFlyAway(const FlyAwayEvent& e);

  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
