/*
 * Shows a message as one sequence of pop-in, punch, hold and fade-out on a text that is hidden
 * between plays. The resting position is recorded once in Awake, and each play starts from it and
 * returns to it, so restarts do not make the text creep upwards.
 */
#include "game/shell/animations/perfect_text_anim.h"

#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

namespace tween = engine::tween;

void PerfectTextAnim::Awake() {
  if (text) {
    rt_ = text->rectTransform();
    if (rt_) start_pos_ = rt_->anchoredPosition();
    ResetText();
  }
  gameObject()->SetActive(false);
}

void PerfectTextAnim::ResetText() {
  if (!text) return;
  text->color.a = 0;
  text->transform()->SetLocalScale(engine::Vector3::zero());
  if (rt_) rt_->SetAnchoredPosition(start_pos_);
}

void PerfectTextAnim::Play(const std::string& message) {
  gameObject()->SetActive(true);
  if (!text) return;
  text->text = message;
  // The old sequence is killed before the reset; otherwise its tweens could overwrite the values
  // just restored.
  seq_.Kill();
  ResetText();
  engine::Transform* t = text->transform();
  seq_ = tween::NewSequence();
  // Scale, fade and rise share the first inDuration. With the defaults the whole runs 0.18 + 0.18
  // + 0.45 + 0.22 = 1.03 seconds.
  seq_.Append(tween::ScaleTo(t, 1.15f, inDuration).SetEase(engine::Ease::OutBack))
      .Join(tween::FadeTo(text.get(), 1, inDuration));
  if (rt_) seq_.Join(tween::AnchoredYTo(rt_.get(), start_pos_.y + moveUp, inDuration).SetEase(engine::Ease::OutCubic));
  seq_.Append(tween::PunchScale(t, {punchScale, punchScale, punchScale}, 0.18f, 6, 0.9f))
      .AppendInterval(holdDuration)
      .Append(tween::FadeTo(text.get(), 0, outDuration))
      .Join(tween::ScaleTo(t, 0.9f, outDuration).SetEase(engine::Ease::InCubic))
      .SetLink(gameObject())
      .OnComplete([this] {
        if (rt_) rt_->SetAnchoredPosition(start_pos_);
        gameObject()->SetActive(false);
      });
}

}  // namespace tovak::game
