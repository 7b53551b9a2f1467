/*
 * Drops pictures down the side bands of the flight area while a flight is running. The flight
 * machine's start event arms a countdown; when it runs out, SpawnOnce takes a sprite from a list,
 * borrows an item from a pool and sets it falling. The item then moves itself and gives the sprite
 * back through OnFallComplete, so the lists limit how many pictures fall together. Setup must run
 * before a spawn can produce an item, and ResetBackground rebuilds the lists from the layout data.
 */
#include "game/games/crash/meteor_background.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/ui/picture_sprite.h"
#include "game/account/account_view_model.h"
#include "game/foundation/text/string_utils.h"
#include "game/meta/profile/profile_flags.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

// ---- one falling picture

engine::RectTransform* BackgroundItem::Rect() const { return GetComponent<engine::RectTransform>(); }

void BackgroundItem::SetSprite(const engine::SpritePtr& sprite, bool setNativeSize) {
  if (!itemImage) return;
  itemImage->SetSprite(sprite);
  // A vector picture has no size of its own: the item keeps its layout size.
  if (setNativeSize && sprite && sprite->texture) itemImage->SetNativeSize();
}

void BackgroundItem::Fall(MeteorController* owner, bool isStation, engine::Vector2 start, engine::Vector2 end, float speed) {
  owner_ = owner;
  is_station_ = isStation;
  sprite_ = itemImage ? itemImage->sprite() : nullptr;
  start_ = start;
  end_ = end;
  // Only the vertical distance counts, so sideways drift does not lengthen a fall: 1280 units at
  // 260 a second take about 4.9 seconds. A speed of zero or less gives 0, which ends the fall on
  // the next Update.
  duration_ = speed > 0 ? std::abs(end.y - start.y) / speed : 0.0f;
  elapsed_ = 0;
  falling_ = true;
  if (engine::RectTransform* rect = Rect()) rect->SetAnchoredPosition(start);
}

void BackgroundItem::Update() {
  // A stopped item leaves here without handing its sprite back. ResetBackground relies on this,
  // because it has already refilled the lists and a late return would add a duplicate.
  if (!falling_) return;
  elapsed_ += engine::Time::deltaTime();
  const float t = duration_ > 0 ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
  if (engine::RectTransform* rect = Rect()) rect->SetAnchoredPosition({start_.x + (end_.x - start_.x) * t, start_.y + (end_.y - start_.y) * t});
  if (t < 1) return;
  falling_ = false;
  gameObject()->SetActive(false);
  if (owner_) owner_->OnFallComplete(this, is_station_, std::move(sprite_));
}

// ---- the controller

engine::SpritePtr MeteorController::StationFlagSprite(std::string_view countryCode) {
  const std::shared_ptr<const engine::SpriteAtlas>& registry = FlagSprites::Atlas();
  if (!registry) return nullptr;
  const std::string code = countryCode.empty() ? std::string(DefaultCountryCode) : StringUtils::ToLowerEnglish(countryCode);
  if (engine::SpritePtr flag = registry->GetSprite(std::string(FlagSprites::kPrefix) + code)) return flag;
  return registry->GetSprite(FlagSprites::kDefaultName);
}

void MeteorController::Awake() {
  TovakBehaviour::Awake();
  Setup();
}

// Takes effect once: the background pool doubles as the done flag. The spawn heights are read here
// and kept, so a later resize of the container does not move them; a rect from -500 to 500 gives
// 640 and -640. Without a container rect both stay 0 and a fall ends on its first Update.
void MeteorController::Setup() {
  if (background_pool_) return;
  if (containerRect) {
    const engine::Rect rect = containerRect->rect();
    spawn_top_y_ = rect.yMax() + BackgroundSpawnPadding;
    spawn_bottom_y_ = rect.yMin() - BackgroundSpawnPadding;
  }
  engine::Transform* parent = backgroundItemContainer ? backgroundItemContainer.get() : transform();
  background_pool_ = std::make_unique<ObjectPool<BackgroundItem>>(backgroundItemTemplate, parent, BackgroundInitialSize, BackgroundMaxSize, true);
  station_pool_ = std::make_unique<ObjectPool<BackgroundItem>>(stationBackgroundTemplate, parent, StationInitialSize, StationMaxSize, true);
  const AccountViewModel* account = Account();
  station_flag_sprite_ = StationFlagSprite(account ? account->CountryCode() : std::string());
  available_background_sprites_.reserve(backgroundItemSprites.size());
  available_station_sprites_.reserve(1);
  // Comes last because it copies the flag chosen above into the station list.
  ResetBackground();
}

void MeteorController::OnEnable() {
  TovakBehaviour::OnEnable();
  // Clearing first keeps a repeated enable from leaving two sets of callbacks.
  machine_subscriptions_.Clear();
  if (FlightMachine* machine = flightMachine.get()) {
    machine_subscriptions_.Add(machine->onFlightStart.Subscribe([this](float, const engine::AnimationCurve&, float) { OnFlightStart(); }));
    machine_subscriptions_.Add(machine->onFlightEnd.Subscribe([this] { OnFlightEnd(); }));
    machine_subscriptions_.Add(machine->onFlightReset.Subscribe([this] { OnFlightReset(); }));
  }
}

void MeteorController::OnDisable() {
  machine_subscriptions_.Clear();
  ResetBackground();
  TovakBehaviour::OnDisable();
}

void MeteorController::OnFlightStart() {
  running_ = true;
  next_spawn_in_ = BackgroundSpawnInterval * engine::Random::Range(0.8f, 1.4f);
}

// Stops new spawns only; pictures on their way down finish their fall and return their sprites.
void MeteorController::OnFlightEnd() { running_ = false; }

void MeteorController::OnFlightReset() { ResetBackground(); }

void MeteorController::ResetBackground() {
  running_ = false;
  available_background_sprites_.assign(backgroundItemSprites.begin(), backgroundItemSprites.end());
  available_station_sprites_.clear();
  // The list is refilled with one flag at most, so one station falls at a time whatever the size
  // of its pool. Without a flag it stays empty and station spawns are skipped.
  if (station_flag_sprite_) available_station_sprites_.push_back(station_flag_sprite_);
  auto stop = [](BackgroundItem* item) { item->Stop(); };
  if (background_pool_) background_pool_->ResetPool(stop);
  if (station_pool_) station_pool_->ResetPool(stop);
}

void MeteorController::Update() {
  if (!running_) return;
  next_spawn_in_ -= engine::Time::deltaTime();
  if (next_spawn_in_ > 0) return;
  SpawnOnce();
  // The wait starts afresh, without carrying over the overshoot, so a long frame yields one spawn
  // and not a burst.
  next_spawn_in_ = BackgroundSpawnInterval * engine::Random::Range(0.8f, 1.4f);
}

void MeteorController::CalculateSpawnParameters(engine::Vector2& start, engine::Vector2& end) const {
  const float w = backgroundItemContainer ? backgroundItemContainer->rect().width : 0.0f;
  const bool left = engine::Random::value() < 0.5f;
  // At a width of 1000 the start lies in -500 to -250 or 250 to 500, which leaves the middle half
  // free at the top. Drift can still bring a picture in to 130 either side of zero by the bottom.
  const float x = left ? engine::Random::Range(-w / 2, -w / 4) : engine::Random::Range(w / 4, w / 2);
  const float drift = engine::Random::Range(-BackgroundDriftX, BackgroundDriftX);
  start = {x, spawn_top_y_};
  end = {x + drift, spawn_bottom_y_};
}

engine::SpritePtr MeteorController::PopRandomSprite(std::vector<engine::SpritePtr>& list) {
  if (list.empty()) return nullptr;
  const auto at = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
  engine::SpritePtr sprite = std::move(list[at]);
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
  return sprite;
}

void MeteorController::SpawnOnce() {
  engine::Vector2 start, end;
  CalculateSpawnParameters(start, end);
  const float speed = BackgroundSpeed * engine::Random::Range(0.85f, 1.15f);
  const bool station = engine::Random::value() < StationSpawnChance;
  std::vector<engine::SpritePtr>& list = station ? available_station_sprites_ : available_background_sprites_;
  engine::SpritePtr sprite = PopRandomSprite(list);
  if (!sprite) return;  // every picture of the kind is falling: this slot is skipped
  ObjectPool<BackgroundItem>* pool = station ? station_pool_.get() : background_pool_.get();
  BackgroundItem* item = pool ? pool->GetObject() : nullptr;
  // The pool had no item to lend, so the sprite goes back; otherwise it would be missing until the
  // next reset.
  if (!item) {
    list.push_back(std::move(sprite));
    return;
  }
  // The sprite must be set before Fall, which reads it from the image to know what to return
  // later. A station keeps its layout size, whatever the size of the flag.
  item->SetSprite(sprite, !station);
  item->Fall(this, station, start, end, station ? speed * StationSpeedMultiplier : speed);
}

void MeteorController::OnFallComplete(BackgroundItem*, bool isStation, engine::SpritePtr sprite) {
  if (!sprite) return;
  (isStation ? available_station_sprites_ : available_background_sprites_).push_back(std::move(sprite));
}

std::vector<BackgroundItem*> MeteorController::FallingItems() const {
  std::vector<BackgroundItem*> items;
  for (const auto* pool : {background_pool_.get(), station_pool_.get()})
    if (pool)
      for (BackgroundItem* item : pool->GetActiveObjects())
        if (item->IsFalling()) items.push_back(item);
  return items;
}

// ---- layout

MeteorController* AddMeteorBackground(engine::GameObject* area, FlightMachine* machine) {
  auto* rect = area->GetComponent<engine::RectTransform>();
  auto makeItem = [](const char* name, engine::Vector2 size) {
    // The factory captures by value because a pool may build items after this function has
    // returned. The name is only a pointer, so it must outlive the prefab, as the string literals
    // below do.
    return engine::Prefab<BackgroundItem>::Make(name, [name, size](engine::GameObject* parent) {
      engine::Image* image = Picture(parent, name, size, {}, engine::Color::white());
      auto* item = image->gameObject()->AddComponent<BackgroundItem>();
      item->itemImage = image;
      return item;
    });
  };
  // NOTE: the controller reads its layout data when it is created, so the object is built inactive.
  const bool wasActive = area->activeSelf();
  area->SetActive(false);
  auto* controller = area->AddComponent<MeteorController>();
  controller->containerRect = rect;
  controller->backgroundItemContainer = rect;
  controller->backgroundItemTemplate = makeItem("Meteor", {120, 120});
  controller->stationBackgroundTemplate = makeItem("Station", {150, 100});
  // Up to three meteors at once: the list holds the picture once per meteor that may fall.
  controller->backgroundItemSprites = {engine::PictureSprite("meteor"), engine::PictureSprite("meteor"), engine::PictureSprite("meteor")};
  controller->flightMachine = machine;
  // Waking the area runs Awake and Setup, so the fields they read have to be filled in by this
  // point. An area that came in inactive stays so, and its setup waits for activation.
  area->SetActive(wasActive);
  return controller;
}

}  // namespace tovak::game
