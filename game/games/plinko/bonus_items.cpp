/*
 * Puts collectible items between the pegs of a plinko board and turns each touch by a chip into
 * progress on a reward bar. The controller compares the account's play count with random targets
 * and takes an item from its pool on a match; an item hides on a touch or when its time runs out,
 * and a touch also raises an event that the bar counts. Both sides keep their progress in one
 * shared BonusUsage record, written through update requests. The controller's Setup must run for a
 * board before items can spawn, as it computes the spawn points and their weights.
 */
#include "game/games/plinko/bonus_items.h"

#include <algorithm>
#include <cmath>

#include "engine/async/awaitables.h"
#include "engine/async/errors.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"
#include "engine/tween/ease.h"
#include "engine/tween/transform_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "game/account/account_view_model.h"
#include "game/account/inventory_events.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/number_utils.h"
#include "game/games/plinko/plinko_chip.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {
namespace {

constexpr std::string_view kBonusKey = "bonus_model_v2";

// Null when the behaviour has no configuration; otherwise a pointer into the configuration, not a
// copy, so callers fetch it anew instead of keeping it.
const BonusModel* BonusModelOf(const TovakBehaviour& behaviour) {
  const GameConfigs* configs = behaviour.Configs();
  return configs ? &configs->BonusModel() : nullptr;
}

// The model the items and the bar run on: enabled and without a fault.
bool Playable(const BonusModel* model) { return model && model->Enabled && !FindBonusModelFault(*model); }

// The tolerance is absolute for values up to 1 and grows with larger ones: at 200 it is 0.02, so
// 200 and 200.01 count as equal.
bool Near(float a, float b) { return std::abs(a - b) <= 1e-4f * std::max({1.0f, std::abs(a), std::abs(b)}); }

// The record is written whole, though the controller owns its spawn fields and the bar its level
// and collect count. Callers must start from the account's current usage and change only their own
// fields, or they would overwrite the other side's progress.
void Store(const BonusUsage& usage) {
  Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::BonusUsage), nlohmann::json(usage)));
}

}  // namespace

// Returns the first fault only, as text that starts with the config key and the path to the field,
// for example "bonus_model_v2: bar_model[0].required_collect_count: must be at least 1".
std::optional<std::string> FindBonusModelFault(const BonusModel& model) {
  for (size_t l = 0; l < model.BonusBarModels.size(); ++l) {
    const BonusBarModel& level = model.BonusBarModels[l];
    // Named only for a fault: the check runs on every play.
    const auto at = [l] { return Format("bar_model[{0}]", {static_cast<int64_t>(l)}); };
    // The bar divides by this count to get its fill ratio, so 0 must not get through.
    if (level.RequiredCollectCount < 1)
      return std::string(kBonusKey) + ": " + at() + ".required_collect_count: must be at least 1";
    for (size_t r = 0; r < level.Rewards.size(); ++r) {
      const int32_t type = static_cast<int32_t>(level.Rewards[r].ProductType());
      // A range check on the enum's numeric values: it depends on the order of ProductType, so
      // moving or inserting enumerators changes what passes here. CompleteLevel also needs a case
      // for every non-gem type that passes.
      if (type < static_cast<int32_t>(ProductType::Gem) || type > static_cast<int32_t>(ProductType::LuckyChest))
        return std::string(kBonusKey) + ": " + Format("{0}.rewards[{1}]", {at(), static_cast<int64_t>(r)}) + ": " +
               Format("Product type '{0}' is not supported as bonus reward", {type});
    }
  }
  // Equal bounds pass and give a fixed life span; the minimum being at least 0 makes the maximum
  // so too.
  if (model.MinBonusLifeSpan < 0 || model.MaxBonusLifeSpan < model.MinBonusLifeSpan)
    return std::string(kBonusKey) + ": max_bonus_life_span: must be at least min_bonus_life_span (and both at least 0)";
  return std::nullopt;
}

// ---- one item

void BonusItem::Awake() {
  TovakBehaviour::Awake();
  rect_ = dynamic_cast<engine::RectTransform*>(transform());
  collider_ = gameObject()->GetComponent<engine::BoxCollider2D>();
  // The same Hide serves expiry and a chip's touch; only the touch raises the collect event.
  life_timer_ = std::make_unique<Timer>(Timer::Callback{}, [this](Timer&) { Hide(); });
}

// The timer and the disappear sequence hold callbacks that capture this item, so they must end
// before it is gone.
void BonusItem::OnDestroy() {
  reveal_.Kill();
  disappear_.Kill();
  life_timer_.reset();
}

// Items are reused from the pool, so everything an earlier life left behind is reset here. Hide
// shrinks the item's own transform to 0 while the reveal grows only the icon, hence the two
// separate scales.
void BonusItem::Setup(engine::Vector2 position, engine::Vector2 size, engine::Transform* attractor, int64_t lifeSpanMs) {
  reveal_.Kill();
  // Killing a leftover disappear sequence keeps its callback from deactivating the item in its new
  // life. That callback also clears the flag, so the flag must be cleared by hand here.
  disappear_.Kill();
  disappearing_ = false;
  if (icon) icon->SetLocalScale(engine::Vector3::zero());
  transform()->SetLocalScale(engine::Vector3::one());
  if (rect_) {
    rect_->SetAnchoredPosition(position);
    rect_->SetSizeDelta(size);
  }
  if (collider_) {
    // The collider is 5% larger than the picture: with a size of 20 it is 21 wide.
    collider_->SetSize(size * 1.05f);
    collider_->SetEnabled(true);
  }
  if (canvasGroup) canvasGroup->alpha = 1;
  attractor_ = attractor;
  gameObject()->SetActive(true);
  if (icon) {
    icon->gameObject()->SetActive(true);
    reveal_ = engine::tween::NewSequence();
    reveal_.Append(engine::tween::ScaleTo(icon.get(), 1.0f, revealDuration).SetEase(engine::Ease::OutBounce));
    reveal_.SetLink(gameObject());
  }
  // A span of 0 or less is raised to 1 ms, so the item still expires through the timer.
  if (life_timer_) life_timer_->Start(static_cast<double>(std::max<int64_t>(lifeSpanMs, 1)));
}

// Gives 0 for an item that is inactive or already on its way out. The controller reads this before
// a board change to carry the time over.
int64_t BonusItem::RemainingLifeSpan() const {
  if (!life_timer_ || !gameObject()->activeSelf() || disappearing_) return 0;
  return static_cast<int64_t>(life_timer_->CurrentTime());
}

void BonusItem::OnTriggerEnter2D(engine::Collider2D& other) {
  // Two chips touching at once collect the item once: the second sees it disappearing.
  if (disappearing_ || !other.gameObject() || !other.gameObject()->CompareTag(PlinkoChip::TagName)) return;
  if (effectCreator && attractor_ && iconImage) {
    const engine::Vector3 at = transform()->position();
    effectCreator->Create(iconImage->sprite(), attractor_.get(), {at.x, at.y}, engine::Vector3::zero());
  }
  // Hiding comes before the event, so whoever handles the event already finds the item marked as
  // disappearing.
  Hide();
  Raise(BonusCollectEvent());
}

// The flag is set first, so a second call from the timer or a chip does nothing. The item stays
// active until the shrink has ended, with its collider off so that no further chip can touch it.
void BonusItem::Hide() {
  if (disappearing_) return;
  disappearing_ = true;
  if (life_timer_) life_timer_->Stop();
  if (collider_) collider_->SetEnabled(false);
  reveal_.Kill();
  disappear_ = engine::tween::NewSequence();
  // The two steps take 0.15 and 0.25 of disappearDuration: with 1 s the item swells for 0.15 s,
  // shrinks for 0.25 s and is gone after 0.4 s.
  disappear_.Append(engine::tween::ScaleTo(transform(), 1.2f, 0.15f * disappearDuration).SetEase(engine::Ease::OutQuad));
  disappear_.Append(engine::tween::ScaleTo(transform(), 0.0f, 0.25f * disappearDuration).SetEase(engine::Ease::InBack));
  disappear_.AppendCallback([this] {
    if (collider_) collider_->SetEnabled(true);
    gameObject()->SetActive(false);
    disappearing_ = false;
  });
  disappear_.SetLink(gameObject());
}

// ---- planning and spawning

const BonusModel* BonusItemController::Model() const { return BonusModelOf(*this); }

void BonusItemController::Awake() {
  TovakBehaviour::Awake();
  // Without an item template or a container there is no pool; Setup, Spawn and ActiveItems each
  // check for that.
  if (bonusItem && container) pool_.emplace(bonusItem, container.get(), 1, kMaxItems, true);
}

void BonusItemController::OnEnable() {
  subscriptions_.Add(Subscribe(&BonusItemController::OnPlinkoPlay));
  subscriptions_.Add(Subscribe(&BonusItemController::OnPlayerDataUpdateRequest));
}

void BonusItemController::OnDisable() { subscriptions_.Clear(); }

std::vector<BonusItem*> BonusItemController::ActiveItems() const {
  return pool_ ? pool_->GetActiveObjects() : std::vector<BonusItem*>{};
}

// Row r holds startPegCount + r pegs, centred on x = 0, and the rows are centred on y = 0 from the
// top down. The order of the result matters, because the configured weights are matched to it by
// index. Example: 3 pegs in 2 rows give 2 midpoints across the top row, 6 on the diagonals and 3
// across the lower row, 11 in all.
std::vector<engine::Vector2> BonusItemController::CalculatePegNeighborMidpoints(int32_t startPegCount, int32_t rowCount,
                                                                              float h, float v) {
  auto peg = [&](int32_t row, int32_t k) {
    const int32_t count = startPegCount + row;
    return engine::Vector2{static_cast<float>(k) * h - static_cast<float>(count - 1) * h / 2,
                           static_cast<float>(rowCount - 1) * v / 2 - static_cast<float>(row) * v};
  };
  std::vector<engine::Vector2> points;
  auto add = [&](engine::Vector2 a, engine::Vector2 b) {
    const engine::Vector2 mid{(a.x + b.x) / 2, (a.y + b.y) / 2};
    // A midpoint already present is dropped, so that each place has one index and one weight.
    for (const engine::Vector2& p : points)
      if (Near(p.x, mid.x) && Near(p.y, mid.y)) return;
    points.push_back(mid);
  };
  for (int32_t row = 0; row < rowCount; ++row) {
    const int32_t count = startPegCount + row;
    for (int32_t k = 0; k < count; ++k) {
      if (k + 1 < count) add(peg(row, k), peg(row, k + 1));
      if (row + 1 < rowCount) {
        // The next row starts half a spacing further left, so its peg k lies down-left of this one
        // and its peg k + 1 down-right.
        add(peg(row, k), peg(row + 1, k));
        add(peg(row, k), peg(row + 1, k + 1));
      }
    }
  }
  return points;
}

// Called for each board layout. It may run with items on the old board: those are taken off and
// put on random points of the new one with the time they had left.
void BonusItemController::Setup(int32_t startPegCount, int32_t rowCount, float hSpacing, float vSpacing, int32_t boardIndex) {
  const BonusModel* model = Model();
  if (model && model->Enabled) {
    if (auto fault = FindBonusModelFault(*model)) engine::Debug::LogError(*fault + "; the bonus items stay off");
  }
  const bool enabled = Playable(model);
  if (bonusBar) bonusBar->SetActive(enabled);
  if (!pool_) return;
  if (!enabled) {
    pool_->ResetPool();
    // Without a distribution Spawn returns null, so nothing appears while the bonus is off.
    distribution_.reset();
    return;
  }
  std::vector<int64_t> kept;
  // The times must be read before ResetPool, since an inactive item reports 0.
  for (BonusItem* item : pool_->GetActiveObjects()) kept.push_back(item->RemainingLifeSpan());
  pool_->ResetPool();
  spacing_ = hSpacing;
  midpoints_ = CalculatePegNeighborMidpoints(startPegCount, rowCount, hSpacing, vSpacing);
  distribution_.reset();
  // The weights fit only if there is exactly one per midpoint. With 11 midpoints a list of 10 or
  // 12 is refused and the board gets no items.
  if (boardIndex >= 0 && static_cast<size_t>(boardIndex) < model->PointProbabilities.size() &&
      model->PointProbabilities[static_cast<size_t>(boardIndex)].size() == midpoints_.size()) {
    distribution_ = DistributorCreation::CreateRandomDistribution(model->PointProbabilities[static_cast<size_t>(boardIndex)], kPointSamples);
  } else {
    engine::Debug::LogWarning(Format("{0}: point_probabilities[{1}] does not weigh the board's {2} spawn points; no items on it",
                                     {std::string(kBonusKey), boardIndex, static_cast<int64_t>(midpoints_.size())}));
  }
  CalculateSpawnTargets();
  // These items were counted when they first spawned, so SpawnedCount is left alone.
  for (int64_t life : kept) Spawn(life);
}

// Draws the play counts at which the current tier's outstanding items will appear, each a random
// step after the one before. Without a model, an account or a valid tier the list stays empty.
void BonusItemController::CalculateSpawnTargets() {
  spawn_targets_.clear();
  const BonusModel* model = Model();
  AccountViewModel* account = Account();
  if (!model || !account) return;
  const BonusUsage usage = account->BonusUsage();
  if (usage.SpawnModelIndex < 0 || static_cast<size_t>(usage.SpawnModelIndex) >= model->SpawnModels.size()) return;
  const BonusSpawnModel& tier = model->SpawnModels[static_cast<size_t>(usage.SpawnModelIndex)];
  const int64_t plays = account->TotalPlayCount();
  if (tier.SpawnCount <= 0) return;
  // The plays left in the tier, shared among its items. Example: 100 plays made, a limit of 200
  // and 5 items give 20, so five steps of at most 20 stay within the limit.
  const int64_t bound = (tier.MaxChipCount - plays) / tier.SpawnCount;
  for (int32_t i = usage.SpawnedCount; i < tier.SpawnCount; ++i) {
    const int64_t last = spawn_targets_.empty() ? plays : spawn_targets_.back();
    // NOTE: a tier nearly or wholly used up (bound 1 or less) steps by 1.
    const int32_t upper = static_cast<int32_t>(std::clamp<int64_t>(bound, 1, std::numeric_limits<int32_t>::max()));
    spawn_targets_.push_back(last + engine::Random::Range(1, upper));
  }
}

// A kept life span below 1 means a new item, whose span is drawn between the model's bounds.
// Returns null if the pool has no item to give or the draw of a point fails.
BonusItem* BonusItemController::Spawn(int64_t keptLifeSpanMs) {
  const BonusModel* model = Model();
  if (!pool_ || !distribution_ || !Playable(model) || midpoints_.empty()) return nullptr;
  BonusItem* item = pool_->GetObject();
  if (!item) return nullptr;
  int32_t point = 0;
  try {
    point = distribution_->GetValue();
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
    return nullptr;
  }
  int64_t life = keptLifeSpanMs >= 1 ? keptLifeSpanMs
                                     : static_cast<int64_t>(engine::Random::Range(static_cast<float>(model->MinBonusLifeSpan),
                                                                                  static_cast<float>(model->MaxBonusLifeSpan)));
  item->Setup(midpoints_[static_cast<size_t>(std::clamp<int32_t>(point, 0, static_cast<int32_t>(midpoints_.size()) - 1))],
              {spacing_ / 2, spacing_ / 2}, bonusAttractor.get(), life);
  return item;
}

// Targets are matched by equality with the play count, not by having passed it.
void BonusItemController::OnPlinkoPlay(const PlinkoPlayEvent&) {
  AccountViewModel* account = Account();
  if (!account || !Playable(Model())) return;
  const int64_t plays = account->TotalPlayCount();
  const auto hit = std::find(spawn_targets_.begin(), spawn_targets_.end(), plays);
  if (hit != spawn_targets_.end()) {
    // NOTE: the target is used up, so a free play at the same play count spawns no second item for it.
    spawn_targets_.erase(hit);
    const BonusUsage usage = account->BonusUsage();
    Store(usage.CopyWith(std::nullopt, std::nullopt, usage.SpawnedCount + 1));
    Spawn();
  }
  CheckSpawnModelIndexChange();
}

// Picks the first tier whose limit is not yet passed, so the tiers must be listed with rising
// limits. With limits 50 and 200, play 50 is still in tier 0 and play 51 moves to tier 1. Past the
// last limit the stored tier stays.
void BonusItemController::CheckSpawnModelIndexChange() {
  const BonusModel* model = Model();
  AccountViewModel* account = Account();
  if (!model || !account) return;
  const int64_t plays = account->TotalPlayCount();
  const auto& tiers = model->SpawnModels;
  const auto found = std::find_if(tiers.begin(), tiers.end(), [&](const BonusSpawnModel& t) { return t.MaxChipCount >= plays; });
  if (found == tiers.end()) return;
  const int32_t index = static_cast<int32_t>(found - tiers.begin());
  const BonusUsage usage = account->BonusUsage();
  if (index == usage.SpawnModelIndex) return;
  // A new tier starts with no items spawned, and that 0 is what makes OnPlayerDataUpdateRequest
  // draw new targets.
  Store(BonusUsage(index, usage.BarModelIndex, 0, usage.CollectedCount));
}

void BonusItemController::OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e) {
  if (e.Key != PlayerDataKeys::BonusUsage) return;
  AccountViewModel* account = Account();
  // The count is read from the account, not from the event. Any bonus usage update that finds it
  // at 0 redraws the targets, a collect on the bar included.
  if (account && account->BonusUsage().SpawnedCount == 0) CalculateSpawnTargets();
}

// ---- the bar

const BonusModel* BonusBarView::Model() const { return BonusModelOf(*this); }

// Adds up the values of equal types and keeps the order of first appearance: 100 gems, a chest
// worth 1 and 50 gems become 150 gems and the chest.
std::vector<ProductItem> BonusBarView::GroupRewards(const std::vector<ProductItem>& rewards) {
  std::vector<ProductItem> grouped;
  for (const ProductItem& reward : rewards) {
    auto same = std::find_if(grouped.begin(), grouped.end(), [&](const ProductItem& g) { return g.ProductType() == reward.ProductType(); });
    if (same == grouped.end()) grouped.push_back(reward);
    else *same = ProductItem(same->ProductType(), same->Value() + reward.Value());
  }
  return grouped;
}

std::string BonusBarView::AmountText(const ProductItem& item) {
  if (item.ProductType() == ProductType::SpecialWheel || item.ProductType() == ProductType::LuckyChest) return "???";
  return NumberUtils::ToAbbreviatedValue(item.Value());
}

void BonusBarView::Start() {
  TovakBehaviour::Start();
  const BonusModel* model = Model();
  if (!Playable(model)) return;
  UpdateReward();
  const BonusUsage usage = Account() ? Account()->BonusUsage() : BonusUsage();
  // Restores the stored progress without a tween: 2 of 5 collected fills 0.4 of the bar. The
  // divisor is at least 1 because Playable has passed.
  if (usage.BarModelIndex >= 0 && static_cast<size_t>(usage.BarModelIndex) < model->BonusBarModels.size())
    SetProgress(static_cast<float>(usage.CollectedCount) /
                static_cast<float>(model->BonusBarModels[static_cast<size_t>(usage.BarModelIndex)].RequiredCollectCount));
}

void BonusBarView::OnEnable() { collects_ = Subscribe(&BonusBarView::OnBonusCollect); }
void BonusBarView::OnDisable() { collects_.Reset(); }

void BonusBarView::OnDestroy() {
  scroll_.Kill();
  progress_tween_.Kill();
}

void BonusBarView::SetProgress(float ratio) {
  // A fill tween still running would overwrite the value set here.
  progress_tween_.Kill();
  if (progressFill) progressFill->SetFillAmount(ratio);
}

// Shows the reward of the stored level, so the level must be stored before this is called. An
// invalid level or one without rewards leaves the last picture in place, with the old rotation
// stopped.
void BonusBarView::UpdateReward() {
  scroll_.Kill();
  const BonusModel* model = Model();
  const BonusUsage usage = Account() ? Account()->BonusUsage() : BonusUsage();
  if (!model || usage.BarModelIndex < 0 || static_cast<size_t>(usage.BarModelIndex) >= model->BonusBarModels.size()) return;
  const std::vector<ProductItem> grouped = GroupRewards(model->BonusBarModels[static_cast<size_t>(usage.BarModelIndex)].Rewards);
  auto show = [this](const ProductItem& item) {
    if (rewardIcon) {
      engine::SpritePtr sprite;
      for (const auto& [type, icon] : rewardDisplayInfos)
        if (type == item.ProductType()) {
          sprite = icon;
          break;
        }
      rewardIcon->SetSprite(sprite);
    }
    if (amountText) {
      amountText->text = AmountText(item);
      amountText->SetVerticesDirty();
    }
  };
  if (grouped.empty()) return;
  show(grouped.front());
  if (grouped.size() == 1) return;
  // Two or more: each shown for 3 s in turn, for ever.
  scroll_ = engine::tween::NewSequence();
  // Each callback holds its own copy of the item, as the grouped list ends with this call. Two
  // rewards are shown at 0.1 s and 3.1 s of each loop.
  for (size_t i = 0; i < grouped.size(); ++i) scroll_.InsertCallback(3.0f * static_cast<float>(i) + 0.1f, [show, item = grouped[i]] { show(item); });
  scroll_.AppendInterval(3.0f);
  scroll_.SetLoops(-1);
  scroll_.SetLink(gameObject());
}

// Collects that arrive during an animation are only counted; the running loop takes them up one by
// one, so two loops never work on the same level.
void BonusBarView::OnBonusCollect(const BonusCollectEvent&) {
  ++pending_;
  if (!is_processing_) ProcessCollects().ForgetOwnedBy(OwnedTasks());
}

engine::Task<void> BonusBarView::ProcessCollects() {
  is_processing_ = true;
  try {
    while (pending_ > 0) {
      --pending_;
      const BonusModel* model = Model();
      AccountViewModel* account = Account();
      if (!Playable(model) || !account) continue;
      const BonusUsage usage = account->BonusUsage();
      if (usage.BarModelIndex < 0 || static_cast<size_t>(usage.BarModelIndex) >= model->BonusBarModels.size()) continue;
      // A copy, because it is used across the awaits below and CompleteLevel holds a reference to
      // it until it finishes.
      const BonusBarModel level = model->BonusBarModels[static_cast<size_t>(usage.BarModelIndex)];
      const int32_t collected = usage.CollectedCount + 1;
      // Stored before the fill animation, so a collect is not lost if the screen goes away while
      // the bar moves.
      Store(usage.CopyWith(std::nullopt, std::nullopt, std::nullopt, collected));
      if (progressFill) {
        progress_tween_.Kill();
        progress_tween_ = engine::tween::FillAmountTo(progressFill.get(),
                                                      static_cast<float>(collected) / static_cast<float>(level.RequiredCollectCount), 0.3f);
        auto filled = progress_tween_.Await(DestroyToken());
        co_await filled;
      }
      if (collected < level.RequiredCollectCount) continue;
      auto complete = CompleteLevel(level);
      co_await complete;
    }
  } catch (const engine::OperationCanceled&) {
  } catch (const std::exception& e) {
    // A failing collect ends here; the flag is cleared below, so the next collect starts anew.
    engine::Debug::LogException(e);
    // Collects still waiting are dropped with the failed one.
    pending_ = 0;
  }
  is_processing_ = false;
}

// Pays a full bar in three stages: the gems and the new level, then the menus for the other
// rewards, then the effects. The bar on screen is emptied only at the end, although the stored
// count is 0 from the first stage on.
engine::Task<void> BonusBarView::CompleteLevel(const BonusBarModel& level) {
  const std::vector<ProductItem> claims = GroupRewards(level.Rewards);
  // NOTE: the gems and the move to the next level go into the store in one commit, at once: apart, a
  // kill between them would lose the shown reward or pay the full bar again at the next start.
  {
    const BonusModel* model = Model();
    AccountViewModel* account = Account();
    for (const ProductItem& claim : claims)
      if (claim.ProductType() == ProductType::Gem) Raise(GemPurchasedEvent({claim}, EconomyPlace::BonusBar));
    if (model && account) {
      const BonusUsage usage = account->BonusUsage();
      const int32_t last = std::max<int32_t>(0, static_cast<int32_t>(model->BonusBarModels.size()) - 1);
      // The last level repeats: with three levels the index goes 0, 1, 2 and then stays at 2,
      // while the count restarts at 0 each time.
      Store(usage.CopyWith(std::nullopt, std::min(usage.BarModelIndex + 1, last), std::nullopt, 0));
      account->WriteToStore();
    }
  }
  for (const ProductItem& claim : claims) {
    if (claim.ProductType() == ProductType::Gem) continue;  // paid above
    if (claim.ProductType() != ProductType::LuckyChest) {
      auto wait = engine::Delay(300, engine::DelayType::DeltaTime, DestroyToken());
      co_await wait;
    }
    switch (claim.ProductType()) {
      case ProductType::RemoveAds:
        MenuManager::Navigate(MenuType::RemoveAds);
        break;
      case ProductType::SpecialWheel:
        // Set before the navigation, so the request is out by the time the wheel's menu opens.
        Raise(PlayerDataUpdateRequestEvent(std::string(PlayerDataKeys::NextFortuneWheelRunTime), nlohmann::json(0)));
        MenuManager::Navigate(MenuType::FortuneWheel);
        break;
      case ProductType::LuckyChest:
        MenuManager::Navigate(MenuType::LuckyChest);
        break;
      default:
        // Ends up in ProcessCollects, which logs it; the gems and the level change are already
        // stored by then.
        throw std::invalid_argument(
            Format("Product type '{0}' is not supported as bonus reward", {static_cast<int32_t>(claim.ProductType())}));
    }
  }
  // Plays the ungrouped rewards, so two gem entries give two effects with their own amounts, one
  // after the other.
  for (const ProductItem& reward : level.Rewards) {
    if (!rewardEffectCreator || !rewardDisplayRoot) break;
    engine::SpritePtr sprite;
    for (const auto& [type, icon] : rewardDisplayInfos)
      if (type == reward.ProductType()) sprite = icon;
    const engine::Vector3 at = rewardDisplayRoot->position();
    rewardEffectCreator->Create(sprite, std::to_string(reward.Value()), engine::Color::white(), {at.x, at.y},
                                engine::Vector3::zero(), engine::Vector3::one(), 0.3f, 0, engine::Vector3::zero());
    // The wait also ends if the effect creator disappears, so the bar cannot hang on it.
    auto idle = engine::WaitUntil([this] { return !rewardEffectCreator || !rewardEffectCreator->IsPlaying(); }, DestroyToken());
    co_await idle;
  }
  SetProgress(0);
  UpdateReward();
  // Holds back the next waiting collect for a second, so the emptied bar and the new reward can be
  // seen.
  auto rest = engine::Delay(1000, engine::DelayType::DeltaTime, DestroyToken());
  co_await rest;
}

}  // namespace tovak::game
