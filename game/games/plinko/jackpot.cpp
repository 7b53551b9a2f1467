/*
 * Turns an earned event into a temporary change on the board: ActivateJackpot saves the target
 * slot's looks, copies those of the best slot onto it and starts the count-down. The timer's ticks
 * drain the fill, and its end calls OnTimeOver, which puts the slot back. The saved copy in
 * last_maximized_slot_ links these steps, so it must be taken before the target is changed.
 * CanActivate lets the offer ask beforehand whether a slot would be found.
 */
#include "game/games/plinko/jackpot.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/core/debug.h"
#include "game/account/account_view_model.h"
#include "game/account/player_data_keys.h"
#include "game/foundation/events/event_bus.h"
#include "game/games/plinko/plinko_main_menu.h"
#include "game/shell/config/game_configs.h"

namespace tovak::game {

void JackpotController::Awake() {
  TovakBehaviour::Awake();
  countdown_ = std::make_unique<Timer>(
      0.0, 0.0,
      [this](Timer& timer) {
        // The guard also keeps a duration of 0 out of the division below. With 10000 ms, a current
        // time of 2500 gives a fill of 0.75.
        if (!last_maximized_slot_ || duration_ms_ <= 0) return;
        if (engine::Image* fill = last_maximized_slot_->FillOverlay())
          fill->SetFillAmount(static_cast<float>(1 - timer.CurrentTime() / static_cast<double>(duration_ms_)));
      },
      [this](Timer&) { OnTimeOver(); });
}

void JackpotController::OnEnable() {
  earned_ = Subscribe<JackpotEarnedEvent>([this](const JackpotEarnedEvent&) { ActivateJackpot(); });
}

void JackpotController::OnDisable() { earned_.Reset(); }

void JackpotController::OnDestroy() { countdown_.reset(); }

bool JackpotController::CanActivate() const {
  if (IsActive() || !slotController) return false;
  const auto& slots = slotController->SpawnedSlots();
  return std::any_of(slots.begin(), slots.end(), [](const Slot* slot) { return slot && !slot->BonusActive(); });
}

void JackpotController::ActivateJackpot() {
  if (IsActive() || !slotController) return;
  const std::vector<Slot*>& slots = slotController->SpawnedSlots();
  std::vector<Slot*> candidates;
  for (Slot* slot : slots)
    if (slot && !slot->BonusActive()) candidates.push_back(slot);
  // Thrown before a slot or the timer is touched, so a failed activation leaves the board as it
  // was.
  if (candidates.empty()) throw std::logic_error(kNoSlotMessage);
  // The stable sort settles ties by the order of SpawnedSlots: of candidates paying 0.5, 0.2 and
  // 0.2, the first 0.2 slot is raised.
  std::stable_sort(candidates.begin(), candidates.end(), [](const Slot* a, const Slot* b) { return a->Multiplier() < b->Multiplier(); });
  // The slot to copy is sought among all slots, those with an active bonus included, although such
  // a slot cannot be the one raised.
  std::vector<Slot*> ordered(slots.begin(), slots.end());
  std::erase(ordered, nullptr);
  std::stable_sort(ordered.begin(), ordered.end(), [](const Slot* a, const Slot* b) { return a->Multiplier() > b->Multiplier(); });
  Slot* top = ordered.front();
  Slot* target = candidates.front();
  last_maximized_slot_.emplace(*target);
  const engine::Color background = top->Color();
  const engine::Color text = top->TextColor();
  target->EffectOverride = top->GetEffectType();
  target->SetMultiplierText(top->Multiplier(), true, false, kTextDelay);
  if (engine::GameObject* lights = target->Lights()) lights->SetActive(true);
  target->SetColor(background, text);
  const GameConfigs* configs = Configs();
  duration_ms_ = configs ? configs->JackpotModel().DurationMs() : 0;
  // A negative duration is started as 0.
  if (countdown_) countdown_->Start(static_cast<double>(std::max<int64_t>(duration_ms_, 0)));
}

void JackpotController::OnTimeOver() {
  if (!last_maximized_slot_) return;
  if (engine::Image* fill = last_maximized_slot_->FillOverlay()) fill->SetFillAmount(0);
  if (Slot* slot = last_maximized_slot_->GetSlot()) {
    // The number comes back from the slot's model, the colours from the saved copy. When GetSlot
    // gives null, only the saved state is dropped.
    slot->SetMultiplierText(slot->Model().Multiplier, true, false, 0);
    if (engine::GameObject* lights = slot->Lights()) lights->SetActive(false);
    slot->SetColor(last_maximized_slot_->OriginalBackgroundColor(), last_maximized_slot_->OriginalTextColor());
    slot->EffectOverride.reset();
  }
  last_maximized_slot_.reset();
}

// ---- button and offer

const JackpotModel* JackpotButton::Config() const {
  const GameConfigs* configs = Configs();
  return configs ? &configs->JackpotModel() : nullptr;
}
int64_t JackpotButton::LastUsageTime() const { return Account() ? Account()->LastJackpotUsageTime() : 0; }
std::string JackpotButton::LastUsageTimeDataKey() const { return std::string(PlayerDataKeys::LastJackpotUsageTime); }

bool JackpotMenu::CanApply() const {
  const PlinkoMainMenu* screen = PlinkoMainMenu::Find();
  const JackpotController* controller = screen ? screen->jackpotController.get() : nullptr;
  return controller && controller->CanActivate();
}
std::string JackpotMenu::LastUsageKey() const { return std::string(PlayerDataKeys::LastJackpotUsageTime); }
void JackpotMenu::RaiseEarned() { Raise(JackpotEarnedEvent()); }

}  // namespace tovak::game
