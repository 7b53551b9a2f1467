#pragma once
// A Hi-Lo card on the table. PlayingCard shows the rank and suit of a card id; PlayingSwipeCard is its
// swipe card: it deals in from one card width to the left while it turns from a small tilt to the
// opposite tilt, and its discard leaves the card where it lies (the next card is dealt on top);
// CardFaceSwapper shows the front or the back depending on which way the card faces the viewer. Main
// thread only.

#include <array>
#include <cstdint>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/hilo/hilo_cards.h"
#include "game/games/shared/swipe_card.h"

namespace tovak::game {

// The artwork of one suit.
struct CardFeatures {
  engine::SpritePtr colorBackgroundSprite;
  engine::SpritePtr shadeSprite;
  const engine::SpritePtr& ColorBackgroundSprite() const { return colorBackgroundSprite; }
  const engine::SpritePtr& ShadeSprite() const { return shadeSprite; }
};

class PlayingSwipeCard : public SwipeCard {
 public:
  static constexpr float kMaxTilt = 5;

  // Alpha 0, one card width to the left, tilted a (|a| <= 5 degrees); then in 0.2 s to alpha 1, in
  // 0.3 s to (0, 0) and in 0.4 s to the tilt -a, with the shuffle feedback. Ends with the deal-in.
  engine::Task<void> Bring() override;
  // One frame, then OnSwiped; the card stays where it lies, active.
  engine::Task<void> DiscardAsync(bool toRight) override;
  // The tilt the last deal-in started from.
  float StartTilt() const { return start_tilt_; }

 protected:
  void OnDestroy() override;

 private:
  engine::Sequence deal_;
  float start_tilt_ = 0;
};

class PlayingCard : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Text> centerRank;
  engine::Ref<engine::Image> colorBackground;
  engine::Ref<engine::Image> shadeOverlay;
  engine::Ref<SwipeCard> swipeCard;
  std::array<CardFeatures, HiloCards::SuitCount> cardFeatures{};  // by CardSuite

  // Shows the card `id` (its rank in its suit's colour, the suit's artwork) at (0, 0), unturned.
  PlayingCard* Setup(int32_t id);
  int32_t Id() const { return id_; }
  SwipeCard* Swipe() const { return swipeCard.get(); }
  engine::RectTransform* MyRect();

 private:
  int32_t id_ = -1;
  engine::Ref<engine::RectTransform> my_rect_;
};

class CardFaceSwapper : public TovakBehaviour {
 public:
  static constexpr float Threshold = 0.001f;

  // ---- layout data
  std::vector<engine::Ref<engine::RectTransform>> watchedRects;  // its own rect when empty
  engine::Ref<engine::GameObject> frontRoot;
  engine::Ref<engine::GameObject> backRoot;
  // Where the viewer stands: in front of the canvas, looking along +z.
  engine::Vector3 viewerPosition{0, 0, -1000};

  // Evaluates as if nothing had been seen yet.
  void ForceRefresh();
  // When the front's rotation moved by the threshold: the front shown when it faces the viewer, else the back.
  void Evaluate();
  bool IsFrontFacingCamera() const;
  static bool Approximately(engine::Vector3 a, engine::Vector3 b);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  engine::Vector3 last_euler_{};
};

}  // namespace tovak::game
