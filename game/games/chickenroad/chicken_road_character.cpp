/*
 * Gives the road character its sounds, pose and movement, and lets the manager keep one active
 * instance at a time. Selecting destroys the old instance, creates the new one from its template
 * and announces it with an event, which the selection button uses for its icon. Touching an
 * obstacle only raises an event; the character does not put itself into the Lose state.
 */
#include "game/games/chickenroad/chicken_road_character.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider2d.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/foundation/events/event_bus.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {

void ChickenRoadCharacter::Awake() {
  TovakBehaviour::Awake();
  // Remembers the position the object was created at, which MoveToInitialPosition later returns
  // to.
  if (const engine::RectTransform* rect = engine::AsRectTransform(transform())) initial_position_ = rect->anchoredPosition();
}

void ChickenRoadCharacter::SetState(CharacterState state) {
  state_ = state;
  IFeedbackProvider& feedback = FeedbackManager::Provider();
  switch (state) {
    case CharacterState::Jump:
      if (jumpSound) feedback.Feed(jumpSound, 1, 0.1f);
      break;
    case CharacterState::Happy:
      if (winSound) feedback.Feed(winSound, 1, 0.3f);
      break;
    case CharacterState::Lose:
      if (deadSound) feedback.Feed(deadSound, 1, 0.3f);
      if (FeatherEffectSpawner* feathers = featherEffectSpawner.get(); feathers && rectTransform) {
        // The lower-left corner of the character's rect, 50 units in.
        const engine::Vector2 at = rectTransform->anchoredPosition();
        const engine::Vector2 size = rectTransform->sizeDelta();
        // For a character at (0, 0) sized 200 by 200 this gives (-50, -100).
        feathers->PlayFeatherEffect({at.x - size.x / 2 + 50, at.y - size.y / 2});
      }
      break;
  }
  // Set on every state change, so a character lying at 90 degrees after Lose stands upright again
  // with the next Jump or Happy.
  if (bodyImage) bodyImage->transform()->SetLocalEulerAngles({0, 0, state == CharacterState::Lose ? 90.0f : 0.0f});
}

engine::Tween ChickenRoadCharacter::MoveToInitialPosition(float duration) {
  engine::RectTransform* rect = engine::AsRectTransform(transform());
  engine::tween::Kill(rect);
  return engine::tween::AnchoredPositionTo(rect, initial_position_, duration).SetLink(gameObject());
}

engine::Tween ChickenRoadCharacter::MoveTo(float target, bool isVertical, float duration, engine::Ease ease) {
  engine::RectTransform* rect = engine::AsRectTransform(transform());
  engine::tween::Kill(rect);
  // Read after the kill, so the move starts from wherever an interrupted one stopped. target is an
  // offset: from x = 100, a target of 150 ends at 250.
  const engine::Vector2 at = rect->anchoredPosition();
  engine::Tween move = isVertical ? engine::tween::AnchoredYTo(rect, at.y + target, duration)
                                  : engine::tween::AnchoredXTo(rect, at.x + target, duration);
  return move.SetEase(ease).SetLink(gameObject());
}

void ChickenRoadCharacter::OnTriggerEnter2D(engine::Collider2D& other) {
  if (other.gameObject()->CompareTag(ObstacleTag)) Raise(ChickenDiedEvent{});
}

void CharacterManager::Select(int32_t index) {
  // The same index is skipped only while its character still exists; otherwise it is created
  // again.
  if (index == current_index_ && active_character_) return;
  DeactivateCurrent();
  ActivateCharacter(index);
  if (characterParent) characterParent->SetAsLastSibling();
}

void CharacterManager::DeactivateCurrent() {
  if (ChickenRoadCharacter* character = active_character_.get()) engine::Object::Destroy(character->gameObject());
  // Destruction waits for the frame's end, so the reference is cleared now to keep the old
  // character from being used meanwhile.
  active_character_ = nullptr;
  current_index_ = -1;
}

void CharacterManager::ActivateCharacter(int32_t index) {
  // Without this return, std::clamp would get an upper bound of -1 below its lower bound of 0,
  // which is undefined.
  if (characters.empty()) return;
  // With three characters, 7 becomes 2 and -1 becomes 0.
  current_index_ = std::clamp(index, 0, static_cast<int32_t>(characters.size()) - 1);
  const CharacterData& data = characters[static_cast<size_t>(current_index_)];
  ChickenRoadCharacter* character = engine::Instantiate(data.Template(), characterParent ? characterParent->gameObject() : gameObject());
  if (!character) return;
  character->Setup(data);
  // A spawner set on the character itself takes precedence over the manager's.
  if (!character->featherEffectSpawner) character->featherEffectSpawner = featherEffectSpawner;
  active_character_ = character;
  // Raised last, because listeners read the character's Data, which Setup has to fill first.
  Raise(ChickenCharacterChangeEvent(active_character_));
}

}  // namespace tovak::game
