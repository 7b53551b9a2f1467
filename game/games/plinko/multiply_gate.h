#pragma once
// The multiply gate power-up: a gate over a free group of neighbouring pegs in a configured row; every
// chip that falls through it spawns the gate's multiplier in extra physical chips there, each paying
// with the bet of the chip that passed. MultiplyGateButton and MultiplyGateMenu offer it for a video;
// MultiplyGateController, one per board, places up to ten gates and draws their multipliers from the
// stored sampler "p_mg_" + the weights; MultiplyGateSpawner is one gate, a chip spawner of its own.
//
// A gate's chips carry the gate's id from the moment they are taken from its pool, so a gate never
// multiplies its own chips (no runaway chain); another gate still multiplies them once. A gate that
// closes while its chips still fall keeps them on the board until they have landed. Main thread only.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/event.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/contacts.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/account/timed_feature_models.h"
#include "game/foundation/collections/object_pool.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/sampling/cached_random_distribution.h"
#include "game/games/plinko/chip_spawners.h"
#include "game/games/plinko/peg.h"
#include "game/games/plinko/shield.h"

namespace tovak::game {

class BasePlinkoMachine;

class MultiplyGateSpawner : public PhysicalChipSpawner, public engine::ContactHandler2D {
 public:
  static constexpr float kSpawnDelay = 0.025f;  // seconds between the chips one passing chip spawns

  // ---- layout data
  engine::Ref<engine::RectTransform> container;  // the visuals
  engine::Ref<engine::BoxCollider2D> boxCollider2D;
  engine::Ref<engine::Text> multiplierText;
  engine::Ref<engine::Image> fillImage;
  engine::Ref<engine::Image> shineImage;

  // Called when the gate has closed (once per opening); the controller listens.
  engine::Event<> OnGateClosed;

  using PhysicalChipSpawner::Setup;
  // Opens the gate over `pegs` for `durationMs` with `multiplier` chips per passing chip; ends once the
  // gate has grown to its width and its strip is live. The gate's object must be active.
  engine::Task<void> Setup(int64_t durationMs, int32_t multiplier, std::vector<Peg*> pegs, float chipRadius,
                           float pegRadius, float spacing);
  // One chip passing at `contactPoint` (world): spawns the multiplier's chips within spreadWidth of it,
  // 0.025 s apart, each with the chip's bet; nothing for a chip that already passed this opening.
  engine::Task<void> TryMultiplyAsync(engine::Vector2 contactPoint, float spreadWidth, engine::Ref<PlinkoChip> chip);

  const std::vector<engine::Ref<Peg>>& CoveredPegs() const { return covered_pegs_; }
  int32_t Multiplier() const { return multiplier_; }
  // The strip takes chips (between its opening and its close).
  bool IsOpen() const { return is_open_; }
  const Timer* Countdown() const { return countdown_.get(); }

  void OnTriggerEnter2D(engine::Collider2D& other) override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Close();
  engine::Task<void> FinishClosing();

  std::vector<engine::Ref<Peg>> covered_pegs_;
  int32_t multiplier_ = 1;
  float chip_radius_ = 0;
  bool is_open_ = false;
  int32_t multiplying_ = 0;
  std::unique_ptr<Timer> countdown_;
  engine::Sequence sequence_;
  engine::Tween close_tween_;
};

class MultiplyGateController : public TovakBehaviour {
 public:
  static constexpr int32_t kMaxGates = 10;
  static constexpr int32_t kSamplesPerBatch = 1000;
  static constexpr const char* kNoPositionWarning = "No available position for MultiplyGateSpawner.";

  // ---- layout data
  engine::Ref<BasePlinkoMachine> machine;
  engine::Prefab<MultiplyGateSpawner> gate;
  engine::Ref<engine::RectTransform> container;

  // The stored sampler's key: "p_mg_" and the weights one after another in their default number text.
  static std::string SamplerKey(const std::vector<float>& weights);
  // A gate earned now would find a free group of pegs (and has multipliers to draw from).
  bool CanCreate() const;
  void CreateGate();
  // The open gates (for tests and the bench).
  std::vector<MultiplyGateSpawner*> ActiveGates() const;
  CachedRandomDistribution* Sampler() const { return distribution_.get(); }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  const MultiplyGateModel* Model() const;
  std::vector<Peg*> OccupiedPegs() const;
  void OnGateClosed();

  std::optional<ObjectPool<MultiplyGateSpawner>> pool_;
  std::unique_ptr<CachedRandomDistribution> distribution_;
  engine::SubscriptionSet subscriptions_;
  std::vector<engine::Subscription> gate_closed_;
};

class MultiplyGateButton : public BaseTimedFeatureButton<MultiplyGateModel, MultiplyGateEarnedEvent> {
 public:
  MenuType TargetMenu() const override { return MenuType::MultiplyGate; }
  const MultiplyGateModel* Config() const override;
  Tooltip::Placement TooltipPlacement() const override { return Tooltip::Placement::BottomRight; }
  int64_t LastUsageTime() const override;
  std::string CooldownTooltipKey() const override { return "MULTIPLY_GATE.COOLDOWN_TOOLTIP"; }
  std::string LastUsageTimeDataKey() const override;
};

class MultiplyGateMenu final : public PlinkoPowerUpMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::MultiplyGate; }
  std::string DescriptionKey() const override { return "MULTIPLY_GATE.DESCRIPTION"; }
  bool CanApply() const override;
  std::string LastUsageKey() const override;
  void RaiseEarned() override;
};

}  // namespace tovak::game
