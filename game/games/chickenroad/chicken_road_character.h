#pragma once
// The animal that crosses the road. CharacterData describes one choosable character; CharacterManager
// (on the game screen) keeps the list and creates the chosen one under the road, announcing it with
// ChickenCharacterChangeEvent; ChickenRoadCharacter is the character itself: its looks and sounds for
// jumping, winning and dying, its movement tweens, and the trigger contact with an "Obstacle" that kills
// it. CharacterSelectionButton opens the selection popup and shows the current character's icon.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/physics/contacts.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/chickenroad/road_crossing_events.h"
#include "game/games/chickenroad/road_effects.h"

namespace tovak::game {

class ChickenRoadCharacter;

struct CharacterData {
  int32_t id = 0;
  engine::Prefab<ChickenRoadCharacter> characterTemplate;
  engine::Prefab<engine::Component> finishTemplate;  // shown in the second-chance popup
  std::string progressProgressIcon;                 // picture names
  std::string buttonIcon;

  int32_t Id() const { return id; }
  const engine::Prefab<ChickenRoadCharacter>& Template() const { return characterTemplate; }
  const engine::Prefab<engine::Component>& FinishTemplate() const { return finishTemplate; }
  const std::string& ProgressIcon() const { return progressProgressIcon; }
  const std::string& ButtonIcon() const { return buttonIcon; }
};

class ChickenRoadCharacter : public TovakBehaviour, public engine::ContactHandler2D {
 public:
  enum class CharacterState : int32_t { Happy = 0, Lose = 1, Jump = 2 };
  static constexpr const char* ObstacleTag = "Obstacle";

  // ---- layout data
  engine::Ref<engine::RectTransform> rectTransform;
  engine::Ref<engine::Image> bodyImage;  // turned on its side when it loses
  engine::Ref<FeatherEffectSpawner> featherEffectSpawner;  // may be absent
  engine::AudioClipPtr deadSound;
  engine::AudioClipPtr jumpSound;
  engine::AudioClipPtr winSound;

  CharacterData Data;

  void Setup(const CharacterData& data) { Data = data; }
  void SetState(CharacterState state);
  CharacterState State() const { return state_; }
  engine::Tween MoveToInitialPosition(float duration);
  // Moves along the road's axis by `target` from where it stands.
  engine::Tween MoveTo(float target, bool isVertical, float duration, engine::Ease ease);
  engine::Vector2 InitialPosition() const { return initial_position_; }

  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  void Awake() override;

 private:
  engine::Vector2 initial_position_;
  CharacterState state_ = CharacterState::Happy;
};

class CharacterManager : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::RectTransform> characterParent;
  std::vector<CharacterData> characters;  // at least one
  engine::Ref<FeatherEffectSpawner> featherEffectSpawner;  // given to a character that has none

  const std::vector<CharacterData>& Characters() const { return characters; }
  int32_t CurrentCharacterIndex() const { return current_index_; }
  ChickenRoadCharacter* ActiveCharacter() const { return active_character_.get(); }

  // With another index than the current: the old character goes, the new one (clamped into the list)
  // is made under characterParent and announced; characterParent is drawn above the road.
  void Select(int32_t index);
  void DeactivateCurrent();

 private:
  void ActivateCharacter(int32_t index);

  engine::Ref<ChickenRoadCharacter> active_character_;
  int32_t current_index_ = -1;
};

}  // namespace tovak::game
