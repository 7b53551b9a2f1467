/*
 * Each life-cycle callback compares playTime with its own moment, so a given setting starts the
 * animations from just one of them.
 */
#include "game/shell/animations/stage_animation_player.h"

namespace tovak::game {

void StageAnimationPlayer::Awake() {
  TovakBehaviour::Awake();
  if (playTime == PlayTime::WhenCreated) PlayAll();
}

void StageAnimationPlayer::OnEnable() {
  if (playTime == PlayTime::WhenEnabled) PlayAll();
}

void StageAnimationPlayer::Start() {
  if (playTime == PlayTime::WhenStarted) PlayAll();
}

void StageAnimationPlayer::PlayAll() {
  for (const engine::Ref<BaseAnimation>& animation : animations) {
    // Empty entries are skipped; no play is awaited before the next starts.
    if (animation) animation->Play(DestroyToken()).ForgetOwnedBy(animation->OwnedTasks());
  }
}

}  // namespace tovak::game
