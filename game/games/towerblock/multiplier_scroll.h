#pragma once
// MultiplierScroll: the tower-block round's multipliers as a two-slot ticker: the multiplier reached so
// far and, beside it, the one the next landed block would reach. On every landed block the next value
// glides into the current slot (a copy of the next slot moves onto the current slot, pops and lands)
// while the old current value rises and fades away and the following value drops into the next slot.
// MultiplierItem is one slot. The effect texts are pooled copies that live only for their animation.
// Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/ui/text.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class MultiplierItem : public engine::Behaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> text;
  int32_t offset = 60;     // canvas units of the fade moves
  float duration = 0.35f;  // seconds of each animation

  // "X{0:0.##}" in the device's culture: 1.5 shows X1.5, 2 shows X2, 1.256 shows X1.26.
  static std::string TextOf(float value);
  void SetText(float value);
  void SetActive(bool isActive);
  bool IsShown() const;
  engine::Text* Text() const { return text.get(); }
  // Copies the text, the rect values, the font size and the colour from source to target (its tweens
  // stopped first).
  static void MatchTexts(engine::Text* source, engine::Text* target);
  // Each ends by deactivating `effect`, then onComplete; stopping the effect's tweens stops them.
  void FadeIn(engine::Text* effect, std::function<void()> onComplete);
  void FadeOut(engine::Text* effect, std::function<void()> onComplete);
  void Transition(engine::Text* effect, engine::Text* target, std::function<void()> onComplete);
};

class MultiplierScroll : public engine::Behaviour {
 public:
  // ---- layout data
  engine::Ref<MultiplierItem> currentMultiplier;
  engine::Ref<MultiplierItem> nextMultiplier;
  engine::Prefab<engine::Text> effectText;

  bool HasNext() const { return current_index_ + 1 < static_cast<int32_t>(multipliers_.size()); }
  int32_t CurrentIndex() const { return current_index_; }

  // Keeps the list, no level reached, shown at once (every reset).
  void LoadMultipliers(std::vector<float> multipliers);
  // One level up, animated (every landed block).
  void NextMultiplier();
  void UpdateScroll(bool isImmediate);
  void UpdateMultiplierText();

 protected:
  void Awake() override;

 private:
  engine::Text* TakeEffect();

  std::vector<float> multipliers_;
  int32_t current_index_ = -1;
  std::optional<ObjectPool<engine::Text>> text_pool_;
};

}  // namespace tovak::game
