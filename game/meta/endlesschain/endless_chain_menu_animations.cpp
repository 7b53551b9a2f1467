// The endless chain's path animations: arrows coming in, the arrow of a claimed step kicking the chain
// forward and leaving, and the remaining steps and arrows moving one place on.

#include <vector>

#include "engine/async/awaitables.h"
#include "engine/core/random.h"
#include "engine/tween/punch_shake.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/meta/endlesschain/endless_chain_menu.h"

namespace tovak::game {

using engine::Ease;
using engine::Ref;
using engine::Vector3;
namespace tween = engine::tween;

// Takes an arrow from the pool and sets it 100 units left of its place at zero scale, so it stays
// invisible until AnimateArrowEntry brings it in. The z of `position` is the arrow's turn in
// degrees, not a depth. The arrow joins the back of active_arrows_, so the order of calls decides
// its index. When the pool gives none, the list stays as it was.
engine::RectTransform* EndlessChainMenu::TakeArrowAt(Vector3 position) {
  engine::RectTransform* arrow = arrow_pool_.GetObject();
  if (!arrow) return nullptr;
  arrow->SetAnchoredPosition({position.x - 100, position.y});
  arrow->SetLocalEulerAngles({0, 0, position.z});
  arrow->SetLocalScale(Vector3::zero());
  active_arrows_.emplace_back(arrow);
  return arrow;
}

engine::Task<void> EndlessChainMenu::CreateInitialArrows(engine::CancellationToken token) {
  active_arrows_.clear();
  // Runs from the last position down so that arrow j lands on position count - 1 - j: with two
  // positions, arrow 0 takes position 1 and arrow 1 position 0. The signed index starts at -1 for
  // an empty list, which ends the loop at once.
  for (auto k = static_cast<int64_t>(arrow_positions_.size()) - 1; k >= 0; --k) {
    token.ThrowIfCancellationRequested();
    const Vector3 position = arrow_positions_[static_cast<size_t>(k)];
    engine::RectTransform* arrow = TakeArrowAt(position);
    if (!arrow) continue;
    auto entry = AnimateArrowEntry(Ref<engine::RectTransform>(arrow), position, token);
    // Awaiting each entry brings the arrows in one after another, starting at the claimable step's
    // end of the path.
    co_await entry;
  }
}

engine::Task<void> EndlessChainMenu::AnimateArrowEntry(Ref<engine::RectTransform> arrow, Vector3 target,
                                                       engine::CancellationToken token) {
  if (!arrow) co_return;
  engine::Sequence sequence = tween::NewSequence();
  sequence.Append(tween::ScaleTo(arrow.get(), 1, 0.15f).SetEase(Ease::OutBack));
  sequence.Join(tween::AnchoredXTo(arrow.get(), target.x, 0.15f).SetEase(Ease::OutBack));
  sequence.SetLink(arrow->gameObject());
  auto entry = sequence.Await(token);
  co_await entry;
}

engine::Task<void> EndlessChainMenu::AnimateClaimedArrow(Ref<engine::RectTransform> arrow,
                                                         std::vector<Ref<EndlessChainItemView>> slidingItems,
                                                         engine::CancellationToken token) {
  if (!arrow) co_return;
  const float x0 = arrow->anchoredPosition().x;
  const float angle = arrow->localEulerAngles().z;
  engine::Sequence sequence = tween::NewSequence();
  sequence.Append(tween::LocalRotateTo(arrow.get(), {0, 0, angle + 180}, 0.3f).SetEase(Ease::OutBack));
  sequence.Join(tween::AnchoredXTo(arrow.get(), x0 - 80, 0.25f).SetEase(Ease::InOutBack));
  // Read before anything else is inserted, as the punches and the way back lengthen the sequence.
  // Here it is 0.3, the longer of the turn (0.3) and the kick (0.25); the arrow is then back at x0
  // at 0.55.
  const float kickEnd = sequence.Duration(false);
  AddPunchEffects(sequence, kickEnd, slidingItems);
  sequence.Insert(kickEnd, tween::AnchoredXTo(arrow.get(), x0, 0.25f).SetEase(Ease::OutBack));
  sequence.SetLink(arrow->gameObject());
  auto kick = sequence.Await(token);
  co_await kick;
  auto settle = engine::Delay(100, engine::DelayType::DeltaTime, token);
  co_await settle;
}

void EndlessChainMenu::AddPunchEffects(engine::Sequence& sequence, float insertTime,
                                       const std::vector<Ref<EndlessChainItemView>>& items) {
  // The punches begin before the kick is over: with a kick of 0.3 seconds they start at 0.225 and
  // last until 0.475.
  const float at = 0.75f * insertTime;
  auto punch = [&](engine::Transform* target) {
    float degrees = engine::Random::Range(3.0f, 5.0f);
    // About half of the targets tilt the other way, so the chain doesn't rock as one piece.
    if (engine::Random::value() > 0.5f) degrees = -degrees;
    sequence.Insert(at, tween::PunchRotation(target, {0, 0, degrees}, 0.25f, 5, 0.5f));
  };
  for (const Ref<EndlessChainItemView>& item : items)
    if (item) punch(item->transform());
  for (const Ref<engine::RectTransform>& arrow : active_arrows_)
    if (arrow) punch(arrow.get());
}

engine::Task<void> EndlessChainMenu::RemoveClaimedArrow(Ref<engine::RectTransform> arrow, engine::CancellationToken token) {
  if (!arrow) co_return;
  const float x0 = arrow->anchoredPosition().x;
  engine::Sequence sequence = tween::NewSequence();
  sequence.Append(tween::AnchoredXTo(arrow.get(), x0 - 200, 0.3f).SetEase(Ease::OutSine));
  sequence.Insert(0.1f, tween::ScaleYTo(arrow.get(), 0, 0.3f).SetEase(Ease::OutSine));
  // The squash leaves the y scale at 0, so full scale is restored once the arrow is hidden. The
  // arrow is checked again because this runs after the method may have returned.
  sequence.OnComplete([arrow] {
    if (!arrow) return;
    arrow->gameObject()->SetActive(false);
    arrow->SetLocalScale(Vector3::one());
  });
  sequence.SetLink(arrow->gameObject());
  // The rest of the removal finishes on its own while the chain moves on.
  auto quarter = engine::Delay(static_cast<int>(sequence.Duration(false) * 1000 / 4), engine::DelayType::DeltaTime, token);
  co_await quarter;
}

engine::Task<void> EndlessChainMenu::MoveRemainingElements(std::vector<Ref<EndlessChainItemView>> slidingItems,
                                                           engine::CancellationToken token) {
  // Neither task is awaited on its own, so items and arrows move side by side.
  auto items = MoveItems(std::move(slidingItems), token);
  auto arrows = MoveArrows(token);
  auto both = engine::WhenAll(std::vector<engine::Task<void>>{items, arrows});
  co_await both;
}

engine::Task<void> EndlessChainMenu::MoveItems(std::vector<Ref<EndlessChainItemView>> slidingItems,
                                               engine::CancellationToken token) {
  const auto last = static_cast<int32_t>(item_positions_.size()) - 1;
  for (size_t i = 0; i < slidingItems.size(); ++i) {
    token.ThrowIfCancellationRequested();
    const auto index = static_cast<int32_t>(i);
    if (EndlessChainItemView* item = slidingItems[i].get()) {
      // Item i moves one slot on, towards the last: with four slots item 0 goes from slot 2 to 3,
      // item 1 from 1 to 2 and item 2 from 0 to 1. The move isn't awaited here; it is left to the
      // item's own tasks, so this method can end before the last item has arrived.
      auto move = item->MoveAlong(CreatePathToPosition(last - 1 - index, last - index), token);
      move.ForgetOwnedBy(item->OwnedTasks());
    }
    auto stagger = engine::Delay((index + 1) * 70, engine::DelayType::DeltaTime, token);
    co_await stagger;
  }
}

engine::Task<void> EndlessChainMenu::MoveArrows(engine::CancellationToken token) {
  for (size_t i = 0; i < active_arrows_.size(); ++i) {
    token.ThrowIfCancellationRequested();
    // This wait plus the growing stagger below starts arrow i together with item i + 1 in
    // MoveItems: nominally at 70, 210 and 420 ms.
    auto wait = engine::Delay(70, engine::DelayType::DeltaTime, token);
    co_await wait;
    const auto count = arrow_positions_.size();
    // Both lists are members and can change while the routine is suspended, so the index is
    // checked again after the wait.
    if (i < active_arrows_.size() && i < count) {
      if (engine::RectTransform* arrow = active_arrows_[i].get()) {
        const Vector3 target = arrow_positions_[count - 1 - i];
        tween::AnchoredPositionTo(arrow, {target.x, target.y}, 0.25f).SetEase(Ease::InOutSine).SetLink(arrow->gameObject());
        tween::LocalRotateTo(arrow, {0, 0, target.z}, 0.25f).SetEase(Ease::InOutSine).SetLink(arrow->gameObject());
      }
    }
    auto stagger = engine::Delay(static_cast<int>(i + 1) * 70, engine::DelayType::DeltaTime, token);
    co_await stagger;
  }
}

}  // namespace tovak::game
