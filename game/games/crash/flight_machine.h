#pragma once
// FlightMachine: the machine of the rocket and plane crash games. Given a FlightConfig it works out when
// the flight must crash (the time the board's curve reaches the crash point), flies the object along its
// eased take-off path and then glides it back and forth, draws its trail, starts the multiplier counter
// and reports the crash (FlyAwayEvent) and the landing (FlightCompletedEvent) on the bus. The crash and
// the landing are timed on the engine's real-time clock, the counter's clock, and resolved by the frame
// loop. EaseGenerator makes the eased paths. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/audio/audio_clip.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/games/shared/flight_models.h"
#include "game/games/shared/flight_multiplier.h"
#include "game/mainmenu/game_machine_bases.h"
#include "game/shell/animations/axis_shifter.h"
#include "game/shell/widgets/line_renderer.h"

namespace tovak::game {

enum class EasingType : int32_t {
  Linear = 0,
  EaseInSine = 1,
  EaseInCircle = 2,
  EaseInQuint = 3,
  EaseInCirc = 4,
  EaseInQuad = 5,
  EaseInExpo = 6,
};

enum class FlightPathType : int32_t { Takeoff = 0, Glide = 1, FlyAway = 2 };

class EaseGenerator {
 public:
  // t clamped to [0, 1], then eased; an unknown type is linear.
  static float ApplyEasing(float t, EasingType easeType);
  // numberOfPoints + 1 points from start to end, each axis eased by its own type after scaling u by its
  // factor (a factor below 1 stops that axis short of the end). `out` is reused.
  static void Generate(engine::Vector2 start, engine::Vector2 end, int32_t numberOfPoints, EasingType easeTypeX,
                       EasingType easeTypeY, float factorX, float factorY, std::vector<engine::Vector2>& out);
};

// One path of a flight type: between two positions of the flight area (anchored, from its centre).
struct FlightPathSettings {
  engine::Vector2 start;
  engine::Vector2 end;
  float factorX = 1;
  float factorY = 1;
  int32_t resolution = 10;
  EasingType easingTypeX = EasingType::Linear;
  EasingType easingTypeY = EasingType::Linear;
};

// The paths of one flight type (0: the object climbs along a curve; 1: it rises vertically).
struct FlightPathController {
  FlightPathSettings takeoffSetting;
  FlightPathSettings glideSetting;
  engine::Vector3 flightAngle{0, 0, 0};  // the Euler angles of the flying object's picture in this flight type
};

class FlightMachine : public BaseMachine {
 public:
  enum class FlightState : int32_t { Idle = 0, Flying = 1, FlyingAway = 2 };

  // ---- layout data
  engine::Ref<engine::RectTransform> flyingObjectRect;
  engine::Ref<engine::RectTransform> flyingObjectIconRect;  // the picture inside it; may be absent
  engine::Ref<engine::RectTransform> containerRect;  // the flight area; absent: the machine's own rect
  engine::Ref<engine::GameObject> explosion;  // shown from the crash to the landing; may be absent
  engine::AudioClipPtr explosionSound;        // played once at the crash; may be empty
  engine::Ref<UILineRenderer> lineRenderer;   // the trail; may be absent
  engine::Ref<MultiplierController> multiplierController;
  engine::Ref<AxisShifter> axisShifter;       // the scrolling background; may be absent
  std::vector<FlightPathController> pathControllers{FlightPathController{}};

  // (total fly duration, ease curve, background speed); the crash; the landing or an abandoned flight.
  engine::Event<float, const engine::AnimationCurve&, float> onFlightStart;
  engine::Event<> onFlightEnd;
  engine::Event<> onFlightReset;

  bool IsReadyToUse() const override { return state_ == FlightState::Idle; }
  bool IsFlying() const { return state_ != FlightState::Idle; }
  FlightState State() const { return state_; }
  int32_t FlightType() const { return flight_type_; }
  bool IsVerticalFlight() const { return flight_type_ == 1; }
  MultiplierController* GetMultiplierController() const { return multiplierController.get(); }
  // The config of the current or last flight; null before the first.
  const FlightConfig* Config() const { return has_config_ ? &config_ : nullptr; }
  // Seconds from take-off to the crash of the current flight.
  float FlightDuration() const { return flight_duration_; }
  // Seconds of the real-time clock since the current flight took off.
  float FlightTime() const;
  // True from take-off until the crash time has passed, even before the frame that resolves the crash.
  bool IsBeforeCrash() const { return state_ == FlightState::Flying && FlightTime() < flight_duration_; }

  // Starts a flight; ignored unless idle.
  void Fly(const FlightConfig& config);
  // Reads the flight type ("rocket_flight_type"), turns the picture to its flight angle and puts the object
  // on the ground.
  void UpdatePositions();
  // Abandons a flight without its events: idle, counter reset, on the ground (land) or just reset.
  void RestartFlight(bool land);
  void Land();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void MoveAlongPath(float elapsed);
  void FlyAway();
  // The trail from the take-off start to the object; a vertical flight's start slides sideways by the line
  // offset times `offsetMultiplier` (the take-off's progress, 1 while gliding) and is mirrored about x = 0.
  void UpdateTrail(float offsetMultiplier);
  const FlightPathController& Paths() const;

  FlightState state_ = FlightState::Idle;
  FlightConfig config_{1, 1, 1, 0};
  bool has_config_ = false;
  int32_t flight_type_ = 0;
  float flight_duration_ = 0;
  engine::Vector2 line_offset_{0, 0};
  double take_off_ms_ = 0;
  double fly_away_ms_ = 0;
  std::vector<engine::Vector2> takeoff_path_;
  std::vector<engine::Vector2> glide_path_;
  std::vector<engine::Vector2> trail_;
};

}  // namespace tovak::game
