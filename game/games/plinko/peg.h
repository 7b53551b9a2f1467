#pragma once
// Peg: one pooled peg of the Plinko board. The machine sets it up with its size and place; it grows in,
// and a chip that touches it makes it flash and play one of its hit sounds. WoodenPeg wobbles its knob
// and shadow along the hit's normal instead of flashing. Main thread only.

#include <string_view>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/math.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class Peg : public TovakBehaviour, public engine::ContactHandler2D {
 public:
  static constexpr std::string_view TagName = "Peg";

  // ---- layout data
  engine::Ref<engine::Image> effectKnob;        // the hit flash; may be null
  std::vector<engine::AudioClipPtr> soundFxs;   // one played at random per hit; may be empty

  // Stores the size, the anchored position and the grow-in delay; the collider's radius becomes
  // size.x * 0.45; then grows in from size zero over 0.2 s. The peg's object must be active.
  void Setup(engine::Vector2 size, engine::Vector2 position, float delay);

  engine::RectTransform* MyRect() const { return my_rect_.get(); }
  engine::CircleCollider2D* Collider() const { return collider_.get(); }

  void OnCollisionEnter2D(const engine::Collision2D& collision) override;

 protected:
  void Awake() override;
  void OnDestroy() override;
  // The hit's look; called for every chip that touches the peg.
  virtual void AnimateCollision(const engine::Collision2D& collision);
  // Builds the knob's flash paused at its start; false without a knob.
  bool BuildFlash();

  engine::Vector2 size_delta_;
  engine::Vector2 anchored_position_;
  float animation_delay_ = 0;
  engine::Ref<engine::RectTransform> my_rect_;
  engine::Ref<engine::CircleCollider2D> collider_;
  engine::Sequence sequence_;
  engine::Tween grow_;
};

class WoodenPeg final : public Peg {
 public:
  engine::Ref<engine::RectTransform> shadowRect;  // layout data; may be null

 protected:
  void Awake() override;
  void AnimateCollision(const engine::Collision2D& collision) override;

 private:
  engine::Ref<engine::RectTransform> effect_knob_rect_;
};

}  // namespace tovak::game
