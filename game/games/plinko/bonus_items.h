#pragma once
// The bonus items on the Plinko board and the bonus bar ("bonus_model_v2"). BonusItemController plans
// when items appear (a tier's items spread at random over its plays, by the total play count) and
// spawns them between the pegs; a chip that touches a BonusItem collects it (BonusCollectEvent) and the
// BonusBarView fills by one; a full bar pays its level's rewards (gems at once, the other products open their
// menus) and moves on to the next level. Everything persists in the player data "bu". Main thread only.
//
// A model that names a reward the bar cannot pay (or a level that needs no collects) is refused when it
// is read: the items and the bar stay off, with the fault logged. A collect that fails all the same
// ends its processing and lets later collects run.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/bonus_model.h"
#include "game/account/player_records.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/plinko/plinko_events.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"

namespace tovak::game {

// Why the bar cannot run this model, as "bonus_model_v2: <field>: <reason>"; none when it can. Any thread.
std::optional<std::string> FindBonusModelFault(const BonusModel& model);

class BonusItem : public TovakBehaviour, public engine::ContactHandler2D {
 public:
  // ---- layout data (the defaults apply when the layout leaves them)
  float revealDuration = 0.6f;
  float disappearDuration = 0.7f;
  engine::Ref<engine::RectTransform> icon;
  engine::Ref<engine::Image> iconImage;
  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<FloatingPopupEffectCreator> effectCreator;  // the flight to the bar; may be absent

  // Places the item at `position` (anchored) with `size`, its collider 5 % larger, and starts its life.
  void Setup(engine::Vector2 position, engine::Vector2 size, engine::Transform* attractor, int64_t lifeSpanMs);
  // Milliseconds of life left; 0 when it is not living.
  int64_t RemainingLifeSpan() const;
  bool IsDisappearing() const { return disappearing_; }

  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Hide();

  engine::Ref<engine::RectTransform> rect_;
  engine::Ref<engine::BoxCollider2D> collider_;
  engine::Ref<engine::Transform> attractor_;
  std::unique_ptr<Timer> life_timer_;
  engine::Sequence reveal_;
  engine::Sequence disappear_;
  bool disappearing_ = false;
};

class BonusBarView;

class BonusItemController : public TovakBehaviour {
 public:
  static constexpr int32_t kMaxItems = 10;
  static constexpr int32_t kPointSamples = 1000;

  // ---- layout data
  engine::Prefab<BonusItem> bonusItem;
  engine::Ref<engine::RectTransform> container;  // the board's peg space: (0, 0) is the board's centre
  engine::Ref<engine::GameObject> bonusBar;
  engine::Ref<engine::Transform> bonusAttractor;

  // After each board generation: shows or hides the items and the bar by the model, plans the current
  // tier's items and puts back as many items as were there.
  void Setup(int32_t startPegCount, int32_t rowCount, float hSpacing, float vSpacing, int32_t boardIndex);
  // The spawn points of a board: per row and peg, the midpoints with the right-hand neighbour and the two
  // pegs below, each point once, in that order. Stateless.
  static std::vector<engine::Vector2> CalculatePegNeighborMidpoints(int32_t startPegCount, int32_t rowCount, float h, float v);

  const std::vector<int64_t>& SpawnTargets() const { return spawn_targets_; }
  const std::vector<engine::Vector2>& Midpoints() const { return midpoints_; }
  std::vector<BonusItem*> ActiveItems() const;
  // Spawns one item now (a fresh life span); null without a model, points or pool.
  BonusItem* Spawn(int64_t keptLifeSpanMs = 0);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  const BonusModel* Model() const;
  void CalculateSpawnTargets();
  void CheckSpawnModelIndexChange();
  void OnPlinkoPlay(const PlinkoPlayEvent& e);
  void OnPlayerDataUpdateRequest(const PlayerDataUpdateRequestEvent& e);

  std::optional<ObjectPool<BonusItem>> pool_;
  std::unique_ptr<RandomDistribution> distribution_;
  std::vector<engine::Vector2> midpoints_;
  float spacing_ = 0;
  std::vector<int64_t> spawn_targets_;
  engine::SubscriptionSet subscriptions_;
};

class BonusBarView : public TovakBehaviour {
 public:
  // ---- layout data
  engine::Ref<engine::Image> rewardIcon;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Image> progressFill;  // horizontal fill: collected / required
  std::vector<std::pair<ProductType, engine::SpritePtr>> rewardDisplayInfos;
  engine::Ref<FloatingPopupEffectCreator> rewardEffectCreator;  // may be absent
  engine::Ref<engine::Transform> rewardDisplayRoot;

  bool IsProcessingCollects() const { return is_processing_; }
  size_t PendingCollects() const { return pending_; }
  // The current level's rewards grouped by product type in order of first appearance, amounts summed.
  static std::vector<ProductItem> GroupRewards(const std::vector<ProductItem>& rewards);
  // What the bar shows as a reward's amount: "???" for the special wheel and the lucky chest.
  static std::string AmountText(const ProductItem& item);

 protected:
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const BonusModel* Model() const;
  void UpdateReward();
  void SetProgress(float ratio);
  void OnBonusCollect(const BonusCollectEvent& e);
  engine::Task<void> ProcessCollects();
  engine::Task<void> CompleteLevel(const BonusBarModel& level);

  size_t pending_ = 0;
  bool is_processing_ = false;
  engine::Sequence scroll_;
  engine::Tween progress_tween_;
  engine::Subscription collects_;
};

}  // namespace tovak::game
