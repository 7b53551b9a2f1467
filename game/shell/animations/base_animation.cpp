#include "game/shell/animations/base_animation.h"

#include "engine/tween/tweens.h"

namespace tovak::game {

void BaseAnimation::Awake() {
  TovakBehaviour::Awake();
  SetOriginalValues();
}

void BaseAnimation::Play() { Play(DestroyToken()).ForgetOwnedBy(OwnedTasks()); }

engine::Task<void> BaseAnimation::Play(engine::CancellationToken cancellationToken) {
  // NOTE: the play also ends with this component, whatever token the caller gave: a sequence that ran on
  // would resume this coroutine onto a destroyed animation.
  engine::CancellationTokenSource ended =
      engine::CancellationTokenSource::CreateLinkedTokenSource({cancellationToken, DestroyToken()});
  onPlay.Invoke();
  engine::Sequence sequence = CombineAnimations();
  sequence.Play();
  auto finished = sequence.Await(ended.Token());
  co_await finished;  // throws OperationCanceled when the token ended it
  onComplete.Invoke();
}

engine::Sequence BaseAnimation::CombineAnimations() {
  engine::Sequence sequence = CreateSequence();
  for (const AnimationFlowItem& item : flowItems) {
    BaseAnimation* chained = item.Animation();
    if (!chained) continue;
    engine::Sequence child = chained->CombineAnimations();
    if (item.additionType == AdditionType::Join) {
      sequence.Join(child);
    } else {
      sequence.Append(child);
    }
  }
  return sequence;
}

void BaseAnimation::Configure(engine::Tween& tween) const {
  tween.SetDelay(delay);
  if (ease == engine::Ease::Custom) {
    tween.SetEase(curve);
  } else {
    tween.SetEase(ease);
  }
}

engine::Sequence BaseAnimation::SequenceOf(engine::Tween tween) const {
  Configure(tween);
  engine::Sequence sequence = engine::tween::NewSequence();
  sequence.Append(tween);
  return sequence;
}

}  // namespace tovak::game
