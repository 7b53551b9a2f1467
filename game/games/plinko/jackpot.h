#pragma once
// The jackpot power-up: for a configured time the lowest-paying ordinary slot takes the multiplier,
// colours and win effect of the best-paying slot, with its lights on and its fill overlay counting the
// time; then it returns to its own. One jackpot slot at a time. JackpotButton and JackpotMenu offer it
// for a video; JackpotController, one per board, applies it. Main thread only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "game/account/timed_feature_models.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/timer.h"
#include "game/foundation/runtime/tovak_behaviour.h"
#include "game/games/plinko/shield.h"
#include "game/games/plinko/slot_controller.h"

namespace tovak::game {

class JackpotController : public TovakBehaviour {
 public:
  static constexpr const char* kNoSlotMessage = "No compatible slots found for jackpot";
  static constexpr float kTextDelay = 0.33f;

  // The slot raised and what it looked like before.
  class LastMaximizedSlot {
   public:
    explicit LastMaximizedSlot(Slot& slot)
        : slot_(&slot), fill_overlay_(slot.FillOverlay()), original_background_color_(slot.Color()),
          original_text_color_(slot.TextColor()) {}
    Slot* GetSlot() const { return slot_.get(); }
    engine::Image* FillOverlay() const { return fill_overlay_.get(); }
    engine::Color OriginalBackgroundColor() const { return original_background_color_; }
    engine::Color OriginalTextColor() const { return original_text_color_; }

   private:
    engine::Ref<Slot> slot_;
    engine::Ref<engine::Image> fill_overlay_;
    engine::Color original_background_color_;
    engine::Color original_text_color_;
  };

  // ---- layout data
  engine::Ref<SlotController> slotController;

  bool IsActive() const { return countdown_ && countdown_->IsRunning(); }
  // A jackpot earned now would raise a slot: none runs and an ordinary slot exists.
  bool CanActivate() const;
  // Nothing while one runs; std::logic_error "No compatible slots found for jackpot" when every slot
  // has a bonus configuration.
  void ActivateJackpot();
  const std::optional<LastMaximizedSlot>& Current() const { return last_maximized_slot_; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void OnTimeOver();

  std::unique_ptr<Timer> countdown_;
  std::optional<LastMaximizedSlot> last_maximized_slot_;
  int64_t duration_ms_ = 0;
  engine::Subscription earned_;
};

class JackpotButton : public BaseTimedFeatureButton<JackpotModel, JackpotEarnedEvent> {
 public:
  MenuType TargetMenu() const override { return MenuType::Jackpot; }
  const JackpotModel* Config() const override;
  Tooltip::Placement TooltipPlacement() const override { return Tooltip::Placement::BottomRight; }
  int64_t LastUsageTime() const override;
  std::string CooldownTooltipKey() const override { return "JACKPOT.COOLDOWN_TOOLTIP"; }
  std::string LastUsageTimeDataKey() const override;
  float TooltipOffset() const override { return 0; }
};

class JackpotMenu final : public PlinkoPowerUpMenu {
 public:
  MenuType GetMenuType() const override { return MenuType::Jackpot; }
  std::string DescriptionKey() const override { return "PLINKO.JACKPOT.DESCRIPTION"; }
  bool CanApply() const override;
  std::string LastUsageKey() const override;
  void RaiseEarned() override;
};

}  // namespace tovak::game
