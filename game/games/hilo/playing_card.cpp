/*
 * Animates a card's deal-in, fills its face from a card id and swaps front for back as it turns.
 * Setup lays the card flat at the origin, and Bring then slides it in from the left of wherever it
 * lies. The face swapper polls in LateUpdate and acts when the front's rotation has changed.
 */
#include "game/games/hilo/playing_card.h"

#include <cmath>
#include <limits>
#include <string>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"

namespace tovak::game {

// ---- PlayingSwipeCard

engine::Task<void> PlayingSwipeCard::Bring() {
  if (!targetRect) co_return;
  const float a = engine::Random::Range(-kMaxTilt, kMaxTilt);
  // The deal-in turns through upright to the mirrored tilt: a start of 3 degrees ends at -3.
  start_tilt_ = a;
  // A deal still running is stopped first, or two sequences would drive the same rect.
  deal_.Kill();
  if (canvasGroup) canvasGroup->alpha = 0;
  targetRect->SetLocalEulerAngles({0, 0, a});
  targetRect->SetAnchoredPosition({targetRect->anchoredPosition().x - targetRect->rect().width, 0});
  deal_ = engine::tween::NewSequence();
  if (canvasGroup) deal_.Join(engine::tween::FadeTo(canvasGroup.get(), 1, 0.2f));
  deal_.Join(engine::tween::AnchoredPositionTo(targetRect.get(), {0, 0}, 0.3f));
  deal_.Join(engine::tween::LocalRotateTo(targetRect.get(), {0, 0, -a}, 0.4f).SetEase(engine::Ease::OutSine));
  PlaySwipeFeedback();
  auto dealt = deal_.Await(DestroyToken());
  co_await dealt;
}

engine::Task<void> PlayingSwipeCard::DiscardAsync(bool toRight) {
  auto frame = engine::NextFrame(DestroyToken());
  co_await frame;
  OnSwiped.Invoke(this, toRight);
}

void PlayingSwipeCard::OnDestroy() {
  deal_.Kill();
  SwipeCard::OnDestroy();
}

// ---- PlayingCard

engine::RectTransform* PlayingCard::MyRect() {
  if (!my_rect_) my_rect_ = gameObject()->GetComponent<engine::RectTransform>();
  return my_rect_.get();
}

PlayingCard* PlayingCard::Setup(int32_t id) {
  id_ = id;
  const CardSuite suit = HiloCards::CalculateSuitType(id);
  if (centerRank) {
    centerRank->text = std::to_string(HiloCards::CalculateRank(id));
    centerRank->color = HiloCards::ToColor(suit);
  }
  const CardFeatures& features = cardFeatures[static_cast<size_t>(suit)];
  if (shadeOverlay) shadeOverlay->SetSprite(features.ShadeSprite());
  if (colorBackground) colorBackground->SetSprite(features.ColorBackgroundSprite());
  if (engine::RectTransform* rect = MyRect()) {
    rect->SetAnchoredPosition({0, 0});
    rect->SetLocalRotation(engine::Quaternion{});
  }
  return this;
}

// ---- CardFaceSwapper

bool CardFaceSwapper::Approximately(engine::Vector3 a, engine::Vector3 b) {
  return std::abs(a.x - b.x) < Threshold && std::abs(a.y - b.y) < Threshold && std::abs(a.z - b.z) < Threshold;
}

void CardFaceSwapper::Awake() {
  TovakBehaviour::Awake();
  if (watchedRects.empty())
    if (auto* own = gameObject()->GetComponent<engine::RectTransform>()) watchedRects.push_back(own);
  ForceRefresh();
}

void CardFaceSwapper::ForceRefresh() {
  // The difference to minus infinity is infinite, so Approximately fails on every axis and
  // Evaluate cannot return early.
  const float inf = -std::numeric_limits<float>::infinity();
  last_euler_ = {inf, inf, inf};
  Evaluate();
}

void CardFaceSwapper::LateUpdate() { Evaluate(); }

void CardFaceSwapper::Evaluate() {
  if (!frontRoot) return;
  // Only rotation is watched: after moving the card or viewerPosition alone, call ForceRefresh.
  // The transform is read even while the front is hidden, so turning back is noticed.
  const engine::Vector3 euler = frontRoot->transform()->rotation().eulerAngles();
  if (Approximately(euler, last_euler_)) return;
  last_euler_ = euler;
  const bool front = IsFrontFacingCamera();
  frontRoot->SetActive(front);
  if (backRoot) backRoot->SetActive(!front);
}

bool CardFaceSwapper::IsFrontFacingCamera() const {
  if (!frontRoot) return false;
  const engine::Vector3 d = viewerPosition - frontRoot->transform()->position();
  const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  // A viewer standing on the card gives no direction to divide by, so the card counts as not
  // facing.
  if (length <= 1e-5f) return false;
  // The face looks along -z. Unturned at the origin with the viewer at z -1000, forward (0, 0, 1)
  // against (0, 0, -1) gives -1: front. Turned half round about y it gives 1: back. Edge-on gives
  // 0, also back.
  const engine::Vector3 forward = frontRoot->transform()->rotation() * engine::Vector3{0, 0, 1};
  return (forward.x * d.x + forward.y * d.y + forward.z * d.z) / length < 0;
}

}  // namespace tovak::game
