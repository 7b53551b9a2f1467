/*
 * Runs one scratch card from set-up to its result. Setup fills the grid from a pool and works out
 * which cells win; the mask and the tracker then report scratching and revealed cells through the
 * subscriptions made in OnEnable. When enough cells are open, or on Discard, FinalizeAsync plays
 * the ending, slides the card away and raises ScratchCardCompletedEvent with both rewards. The
 * rest animates a hand over the card, either as a hint or to scratch it by itself.
 */
#include "game/games/scratch/tovak_scratch_card.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/async/awaitables.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/rect_transform_utility.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/events/events.h"
#include "game/games/scratch/scratch_events.h"
#include "game/shell/animations/rect_transform_utils.h"

namespace tovak::game {

// ---- ScratchItem

void ScratchItem::Configure(std::string text) {
  if (label) label->text = std::move(text);
}

engine::Sequence ScratchItem::AnimateLose() {
  // The previous animation is stopped first, so that two sequences never pull at the same scale.
  sequence_.Kill();
  sequence_ = engine::tween::NewSequence();
  if (canvasGroup) sequence_.Join(engine::tween::FadeTo(canvasGroup.get(), 0.5f, 0.3f));
  if (animatable) sequence_.Join(engine::tween::ScaleTo(animatable.get(), 0.9f, 0.3f));
  return sequence_;
}

engine::Sequence ScratchItem::AnimateWin(int loopCount, float duration) {
  sequence_.Kill();
  sequence_ = engine::tween::NewSequence();
  // Half of one pulse. With 4 loops in 2 seconds it is 2 / 4 * 0.5 = 0.25, so a pulse lasts 0.5
  // seconds and the four fill the 2 seconds.
  const float half = loopCount > 0 ? duration / static_cast<float>(loopCount) * 0.5f : duration * 0.5f;
  if (animatable) {
    auto up = engine::tween::ScaleTo(animatable.get(), 1.05f, half);
    up.SetEase(engine::Ease::OutBack);
    auto down = engine::tween::ScaleTo(animatable.get(), 1.0f, half);
    down.SetEase(engine::Ease::InBack);
    sequence_.Append(up).Append(down);
  } else {
    // Without a transform to scale, an empty interval keeps the length, so a caller waiting for
    // the win waits just as long.
    sequence_.AppendInterval(half * 2);
  }
  // A count of zero or less still plays once. The pulse rises and falls symmetrically, so the
  // loops that Yoyo plays backwards look the same.
  sequence_.SetLoops(std::max(loopCount, 1), engine::LoopType::Yoyo);
  return sequence_;
}

void ScratchItem::OnDisable() {
  sequence_.Kill();
  // A pulse may be cut off midway; without this reset the pooled item would come back at the wrong
  // size.
  if (animatable) animatable->SetLocalScale({1, 1, 1});
  if (canvasGroup) canvasGroup->alpha = 0;
  TovakBehaviour::OnDisable();
}

// ---- rewards and shape

int64_t TovakScratchCard::PrizeGems(float multiplier, int64_t bet) {
  const float product = multiplier * static_cast<float>(bet);
  // NOTE: a cast of a float outside the 64-bit range is undefined: held at its end.
  constexpr float kLimit = 9.2e18f;
  // Written as a negation so that NaN pays 0 along with zero and negative products.
  if (!(product > 0)) return 0;
  if (product >= kLimit) return static_cast<int64_t>(kLimit);
  // The cast drops the fraction: a multiplier of 2.5 on a bet of 15 gives 37.5 and pays 37.
  return static_cast<int64_t>(product);
}

ProductItem TovakScratchCard::Reward() const { return ProductItem(ProductType::Gem, PrizeGems(model_.Multiplier, bet_amount_)); }

ProductItem TovakScratchCard::AdReward() const {
  return ProductItem(ProductType::Gem, PrizeGems(model_.RewardedMultiplier, bet_amount_));
}

engine::RectTransform* TovakScratchCard::MyRect() {
  if (!my_rect_) my_rect_ = GetComponent<engine::RectTransform>();
  return my_rect_.get();
}

int32_t TovakScratchCard::Rows() const {
  int32_t rows = 0, columns = 0, padding = 0;
  // A card without cells has no rows, which leaves the hand without a path.
  if (multipliers_.empty()) return 0;
  RectTransformUtils::CalculateBestDivision(static_cast<int32_t>(multipliers_.size()), rows, columns, padding);
  return rows;
}

// A zigzag from the top left to the bottom, alternating between the left and right edges around
// the centre. For n = 3, w = 200, h = 100 it gives (-100, 50), (100, 0), (-100, -50). With n of 1
// or less the list is empty, since the step divides by n - 1.
std::vector<engine::Vector2> TovakScratchCard::EdgePositions(int32_t n, float w, float h) {
  std::vector<engine::Vector2> points;
  if (n <= 1) return points;
  for (int32_t i = 0; i < n; ++i)
    points.push_back({i % 2 == 0 ? -w / 2 : w / 2, h / 2 - (h / static_cast<float>(n - 1)) * static_cast<float>(i)});
  return points;
}

std::vector<ScratchItem*> TovakScratchCard::Items() const { return items_; }

ObjectPool<ScratchItem>& TovakScratchCard::Pool() {
  // Made at first use, when the layout has supplied the template; without a content object the
  // cells go under the card itself.
  if (!pool_) pool_.emplace(itemTemplate, content ? static_cast<engine::Transform*>(content.get()) : transform(), 4, kMaxCells, true);
  return *pool_;
}

// ---- set-up

TovakScratchCard* TovakScratchCard::Setup(const ScratchCardItemModel& model, std::vector<float> multipliers, int64_t betAmount) {
  SetIsScratching(false);
  model_ = model;
  multipliers_ = std::move(multipliers);
  // The pool is limited to kMaxCells, so surplus values are cut before the grid and the winners
  // are computed.
  if (multipliers_.size() > static_cast<size_t>(kMaxCells)) multipliers_.resize(kMaxCells);
  bet_amount_ = betAmount;
  finalizing_ = false;
  if (engine::RectTransform* rect = MyRect()) {
    rect->SetAnchoredPosition({0, 0});
    rect->SetLocalEulerAngles({0, 0, 0});
  }
  if (scratchCanvasGroup) {
    // A fade left over from the last finish would go on pulling the alpha to 0 after it is set to
    // 1 here.
    engine::tween::Kill(scratchCanvasGroup.get());
    surface_fade_.Kill();
    scratchCanvasGroup->alpha = 1;
  }
  revealed_items_.clear();
  winner_items_.clear();
  items_.clear();

  int32_t rows = 0, columns = 0, padding = 0;
  if (!multipliers_.empty()) RectTransformUtils::CalculateBestDivision(static_cast<int32_t>(multipliers_.size()), rows, columns, padding);
  if (gridLayoutGroup && content) {
    // Row by row from the top left, `columns` to a row.
    gridLayoutGroup->SetConstraint(engine::GridLayoutGroup::Constraint::FixedColumnCount);
    // An empty card has 0 columns, and the grid is given at least one.
    gridLayoutGroup->SetConstraintCount(std::max(columns, 1));
    RectTransformUtils::FitCells(gridLayoutGroup.get(), content.get(), rows, columns, false);
  }

  ObjectPool<ScratchItem>& pool = Pool();
  // The last card's items are switched off before new ones are taken; their OnDisable also stops
  // leftover animations and restores the scale.
  for (ScratchItem* item : pool.GetActiveObjects()) item->gameObject()->SetActive(false);
  for (float value : multipliers_) {
    ScratchItem* item = pool.GetObject();
    // If the pool runs out, items_ is shorter than multipliers_, which is why the loops below
    // count over items_.
    if (!item) break;
    // The grid places children in sibling order, so item i lands in cell i. OnCellRevealed relies
    // on this when it uses a cell's index to look up items_.
    item->transform()->SetAsLastSibling();
    item->Configure(std::to_string(PrizeGems(value, bet_amount_)));
    items_.push_back(item);
  }
  // Later siblings are drawn on top, so the foil has to come after the cells just added.
  if (scratchSurface) scratchSurface->SetAsLastSibling();

  if (model_.Multiplier > 0) {
    // The largest group of equal values wins; among equal sizes the one met first.
    std::vector<std::pair<float, std::vector<size_t>>> groups;
    // Values are grouped by exact equality in the order they are met. For {2, 5, 2, 0, 2, 5} the
    // groups are 2 at {0, 2, 4}, 5 at {1, 5} and 0 at {3}, so cells 0, 2 and 4 win. max_element
    // returns the first of equal maxima, which settles ties.
    for (size_t i = 0; i < items_.size(); ++i) {
      auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == multipliers_[i]; });
      if (it == groups.end()) groups.push_back({multipliers_[i], {i}});
      else it->second.push_back(i);
    }
    const auto best = std::max_element(groups.begin(), groups.end(),
                                       [](const auto& a, const auto& b) { return a.second.size() < b.second.size(); });
    if (best != groups.end())
      for (size_t i : best->second) winner_items_.push_back(items_[i]);
  }
  // The tracker gets the same rows and columns as the grid, so its cell indices match the items.
  if (itemTracker) itemTracker->InitializeTracker(rows, columns);
  return this;
}

void TovakScratchCard::Bring() {
  if (swipeCard) swipeCard->Bring().ForgetOwnedBy(swipeCard->OwnedTasks());
}

// With all three flags false, the finish skips the fade and the animations, slides the card out
// and reports no win and no progress.
void TovakScratchCard::Discard() { FinalizeAsync(false, false, false).ForgetOwnedBy(OwnedTasks()); }

// ---- input

void TovakScratchCard::OnEnable() {
  TovakBehaviour::OnEnable();
  // Clearing before subscribing keeps a repeated enable from handling each signal twice.
  wiring_.Clear();
  if (itemTracker) wiring_.Add(itemTracker->OnCellRevealed.Subscribe({this, &TovakScratchCard::OnCellRevealed}));
  if (scratchMask) {
    wiring_.Add(scratchMask->PointerDown.Subscribe({this, &TovakScratchCard::OnMaskPointerDown}));
    wiring_.Add(scratchMask->RevealProgressChanged.Subscribe({this, &TovakScratchCard::OnRevealProgress}));
  }
}

void TovakScratchCard::OnDisable() {
  wiring_.Clear();
  stop_scratching_ = 0;  // the engine stops the routine with the behaviour
  TovakBehaviour::OnDisable();
}

void TovakScratchCard::OnMaskPointerDown() { EventBus::Execute(ScratchStartEvent()); }

void TovakScratchCard::SetIsScratching(bool value) {
  // Listeners hear of changes only, so the repeated calls during one scratch stay silent.
  if (value == is_scratching_) return;
  is_scratching_ = value;
  ScratchStateChangedEvent.Invoke(value);
}

void TovakScratchCard::OnRevealProgress(float /*progress*/, bool isRevealed) {
  SetIsScratching(!isRevealed);
  // Every bit of progress restarts the idle timer, so the flag drops IdleThreshold seconds after
  // the last progress, or at once when the mask reports itself revealed.
  if (stop_scratching_) StopRoutine(stop_scratching_);
  stop_scratching_ = StartRoutine([this](engine::CancellationToken token) { return StopScratchingAfterIdle(token); });
}

engine::Task<void> TovakScratchCard::StopScratchingAfterIdle(engine::CancellationToken token) {
  auto wait = engine::Delay(static_cast<int>(IdleThreshold * 1000), engine::DelayType::DeltaTime, token);
  co_await wait;
  SetIsScratching(false);
}

void TovakScratchCard::OnCellRevealed(ScratchCell /*cell*/, int32_t itemIndex, float /*percentage*/) {
  if (itemIndex < 0 || static_cast<size_t>(itemIndex) >= items_.size()) return;  // a padding cell of the layout
  ScratchItem* item = items_[static_cast<size_t>(itemIndex)];
  // A cell reported again is ignored. Holding each item once is what makes the size comparison
  // below a valid test for "all open".
  if (std::find(revealed_items_.begin(), revealed_items_.end(), item) != revealed_items_.end()) return;
  revealed_items_.push_back(item);
  // A winning card ends as soon as its winners are open, even if other cells are still covered:
  // with 3 winners among 9 cells, three reveals can be enough. A card without winners needs every
  // cell opened.
  if (!winner_items_.empty()) {
    const bool allWinners = std::all_of(winner_items_.begin(), winner_items_.end(), [&](ScratchItem* winner) {
      return std::find(revealed_items_.begin(), revealed_items_.end(), winner) != revealed_items_.end();
    });
    if (allWinners) FinalizeAsync(true, true, true).ForgetOwnedBy(OwnedTasks());
  } else if (revealed_items_.size() == items_.size()) {
    FinalizeAsync(true, false, true).ForgetOwnedBy(OwnedTasks());
  }
}

// ---- the finish

engine::Task<void> TovakScratchCard::FinalizeAsync(bool reveal, bool earnReward, bool progressedAny) {
  // The first finish wins: a Discard during the ending, or another cell revealed during the fade,
  // does nothing, so one ending raises one event.
  if (finalizing_) co_return;
  finalizing_ = true;
  const engine::CancellationToken token = DestroyToken();
  if (reveal && scratchCanvasGroup) {
    engine::tween::Kill(scratchCanvasGroup.get());
    surface_fade_.Kill();
    surface_fade_ = engine::tween::FadeTo(scratchCanvasGroup.get(), 0, 0.3f);
    auto fade = surface_fade_.Await(token);
    co_await fade;
  }
  if (earnReward) {
    win_sequence_ = engine::tween::NewSequence();
    // The losing items dim on their own, outside win_sequence_, so the wait below follows the
    // winners' 2 seconds.
    for (ScratchItem* item : items_)
      if (std::find(winner_items_.begin(), winner_items_.end(), item) == winner_items_.end()) item->AnimateLose();
    for (ScratchItem* winner : winner_items_) win_sequence_.Join(winner->AnimateWin(4, 2));
    auto win = win_sequence_.Await(token);
    co_await win;
  } else if (reveal) {
    for (ScratchItem* item : items_) item->AnimateLose();
    auto pause = engine::Delay(500, engine::DelayType::DeltaTime, token);
    co_await pause;
  }
  // The slide is awaited before the event, so listeners hear of the result when the card has
  // already left.
  if (swipeCard) {
    auto slide = swipeCard->DiscardAsync(true);
    co_await slide;
  }
  // Computed from the card's own bet, also in a rewarded play.
  EventBus::Execute(ScratchCardCompletedEvent(engine::Ref<TovakScratchCard>(this), Reward(), AdReward(), earnReward, progressedAny));
  finalizing_ = false;
}

// ---- the hand

engine::Sequence TovakScratchCard::BuildHandSequence(int32_t positionMultiplier, float scaleInDuration, float scaleOutDuration,
                                                     float moveDuration, int32_t loopCount,
                                                     std::function<void(engine::Sequence&)> extraSetup) {
  engine::Sequence sequence = engine::tween::NewSequence();
  // Without a hand or content the sequence stays empty and extraSetup is not called.
  if (!handRect || !content) return sequence;
  const engine::Rect area = content->rect();
  // The path follows the rows: ScratchAsync passes 7, so 3 rows give 21 points, each h / 20 below
  // the one before. At 0.3 seconds a move plus 0.1 in and 0.1 out, that lasts 6.5 seconds.
  const std::vector<engine::Vector2> points = EdgePositions(positionMultiplier * Rows(), area.width, area.height);
  engine::RectTransform* hand = handRect.get();
  engine::GameObject* handObject = hand->gameObject();
  if (!points.empty()) hand->SetLocalPosition({points[0].x, points[0].y, 0});
  // The hand waits at the first point with zero scale and is switched on by the sequence itself,
  // so nothing shows before it plays.
  hand->SetLocalScale({0, 0, 0});
  sequence.AppendCallback([handObject] { handObject->SetActive(true); });
  auto in = engine::tween::ScaleTo(hand, 1.0f, scaleInDuration);
  in.SetEase(engine::Ease::OutBack);
  sequence.Append(in);
  for (const engine::Vector2& point : points) {
    auto move = engine::tween::LocalMoveTo(hand, {point.x, point.y, 0}, moveDuration);
    move.SetEase(engine::Ease::InOutSine);
    sequence.Append(move);
  }
  auto out = engine::tween::ScaleTo(hand, 0.0f, scaleOutDuration);
  out.SetEase(engine::Ease::InBack);
  sequence.Append(out);
  // The sequence may be killed after the hand is destroyed, so the callback holds a Ref and checks
  // it.
  engine::Ref<engine::GameObject> handRef(handObject);
  sequence.OnKill([handRef] {
    if (handRef) handRef->SetActive(false);
  });
  // A count of 0 plays once without a pause; a positive count puts a one-second gap after each
  // pass.
  if (loopCount > 0) {
    sequence.AppendInterval(1);
    sequence.SetLoops(loopCount);
  }
  if (extraSetup) extraSetup(sequence);
  return sequence;
}

// Lets the hand scratch the card as a finger would: its screen position is sent to the mask as a
// left-button drag on every update, so cells open by way of the mask as they do for a player.
engine::Task<void> TovakScratchCard::ScratchAsync() {
  engine::Ref<ScratchCardMaskVeil> mask = scratchMask;
  engine::Ref<engine::RectTransform> hand = handRect;
  auto pointerAtHand = [hand] {
    engine::PointerEventData e;
    e.button = engine::InputButton::Left;
    if (hand) {
      const engine::Vector3 at = hand->position();
      e.position = engine::RectTransformUtility::WorldToScreenPoint(at);
    }
    return e;
  };
  engine::Sequence sequence = BuildHandSequence(7, 0.1f, 0.1f, 0.3f, 0, [mask, pointerAtHand](engine::Sequence& s) {
    s.OnStart([mask, pointerAtHand] {
      engine::PointerEventData e = pointerAtHand();
      if (mask) mask->OnBeginDrag(e);
    });
    s.OnUpdate([mask, pointerAtHand] {
      engine::PointerEventData e = pointerAtHand();
      if (mask) mask->OnDrag(e);
    });
  });
  // Tied to the card's lifetime through its destroy token, like the waits in FinalizeAsync.
  auto played = sequence.Await(DestroyToken());
  co_await played;
}

}  // namespace tovak::game
