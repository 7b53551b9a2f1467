#pragma once
// PerfectTextAnim: a praise text that pops in, rises, punches, holds and fades away, then hides its
// object. Play again while it shows restarts it with the new text. Members are set by the layout before
// the component is created; main thread only.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace tovak::game {

class PerfectTextAnim : public engine::Behaviour {
 public:
  engine::Ref<engine::Text> text;
  float inDuration = 0.18f;
  float holdDuration = 0.45f;
  float outDuration = 0.22f;
  float moveUp = 30;
  float punchScale = 0.1f;

  void Play(const std::string& message);
  bool IsPlaying() const { return seq_.IsValid() && seq_.IsPlaying(); }

 protected:
  void Awake() override;
  void OnDisable() override { seq_.Kill(); }

 private:
  void ResetText();

  engine::Ref<engine::RectTransform> rt_;
  engine::Vector2 start_pos_;
  engine::Sequence seq_;
};

}  // namespace tovak::game
