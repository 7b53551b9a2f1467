#pragma once
// The optional animated sky of the rocket and plane game: while the object flies, pictures (meteors) fall
// through the flight area in two side bands, now and then a station carrying the flag of the player's
// country. MeteorController runs it from the flight machine's start, end and reset; BackgroundItem is one
// pooled falling picture. The station's flag comes from the fixed flag registry ("flag-" + the lower-case
// country code, else "flag-default"); a country code is never used as a path. Main thread only.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/crash/flight_machine.h"

namespace tovak::game {

class MeteorController;

class BackgroundItem : public TovakBehaviour {
 public:
  engine::Ref<engine::Image> itemImage;

  engine::RectTransform* Rect() const;
  void SetSprite(const engine::SpritePtr& sprite, bool setNativeSize);
  // Falls linearly from start to end at `speed` units per second of game time, then deactivates itself
  // and hands its sprite back to `owner`.
  void Fall(MeteorController* owner, bool isStation, engine::Vector2 start, engine::Vector2 end, float speed);
  void Stop() { falling_ = false; }
  bool IsFalling() const { return falling_; }
  float FallDuration() const { return duration_; }

 protected:
  void Update() override;

 private:
  MeteorController* owner_ = nullptr;  // the controller that owns this item's pool
  engine::SpritePtr sprite_;
  bool is_station_ = false;
  bool falling_ = false;
  engine::Vector2 start_;
  engine::Vector2 end_;
  float duration_ = 0;
  float elapsed_ = 0;
};

class MeteorController : public TovakBehaviour {
 public:
  static constexpr std::string_view DefaultCountryCode = "default";
  static constexpr int32_t BackgroundInitialSize = 6;
  static constexpr int32_t BackgroundMaxSize = 20;
  static constexpr int32_t StationInitialSize = 1;
  static constexpr int32_t StationMaxSize = 10;
  static constexpr float BackgroundSpawnInterval = 1.5f;
  static constexpr float BackgroundSpeed = 260;
  static constexpr float BackgroundSpawnPadding = 140;
  static constexpr float BackgroundDriftX = 120;
  static constexpr float StationSpawnChance = 0.2f;
  static constexpr float StationSpeedMultiplier = 0.35f;

  // ---- layout data
  engine::Ref<engine::RectTransform> containerRect;
  engine::Ref<engine::RectTransform> backgroundItemContainer;
  engine::Prefab<BackgroundItem> backgroundItemTemplate;
  engine::Prefab<BackgroundItem> stationBackgroundTemplate;
  std::vector<engine::SpritePtr> backgroundItemSprites;
  engine::Ref<FlightMachine> flightMachine;

  // The station's flag of a country code from the flag registry: "flag-" + the code in lower case, or
  // "flag-default" for no code or a code the registry does not hold. Null only without a registry entry
  // for the fall-back either.
  static engine::SpritePtr StationFlagSprite(std::string_view countryCode);

  void Setup();
  void OnFlightStart();
  void OnFlightEnd();
  void OnFlightReset();
  void ResetBackground();

  bool IsRunning() const { return running_; }
  const engine::SpritePtr& StationSprite() const { return station_flag_sprite_; }
  size_t AvailablePictures() const { return available_background_sprites_.size(); }
  size_t AvailableStations() const { return available_station_sprites_.size(); }
  std::vector<BackgroundItem*> FallingItems() const;
  // The start and end of the next fall: a side band's x at the top, drifted at the bottom.
  void CalculateSpawnParameters(engine::Vector2& start, engine::Vector2& end) const;
  // Takes a sprite off the list at a uniform index; null for an empty list.
  static engine::SpritePtr PopRandomSprite(std::vector<engine::SpritePtr>& list);
  // One spawn of the routine, as at the end of a wait.
  void SpawnOnce();
  // Called by a falling item at the end of its fall.
  void OnFallComplete(BackgroundItem* item, bool isStation, engine::SpritePtr sprite);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::unique_ptr<ObjectPool<BackgroundItem>> background_pool_;
  std::unique_ptr<ObjectPool<BackgroundItem>> station_pool_;
  engine::SpritePtr station_flag_sprite_;
  float spawn_top_y_ = 0;
  float spawn_bottom_y_ = 0;
  std::vector<engine::SpritePtr> available_background_sprites_;
  std::vector<engine::SpritePtr> available_station_sprites_;
  bool running_ = false;
  float next_spawn_in_ = 0;
  engine::SubscriptionSet machine_subscriptions_;
};

// Adds the sky of falling meteors under `area` (the flight area), driven by `machine`.
MeteorController* AddMeteorBackground(engine::GameObject* area, FlightMachine* machine);

}  // namespace tovak::game
