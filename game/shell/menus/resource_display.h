#pragma once
// The counters of the player's resources: BaseResourceDisplay rolls its text from the amount shown last to
// the present one whenever the inventory changes; GemDisplay shows the gem balance and opens the store.
// Members are set by the layout; main thread only.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/tween/tween.h"
#include "engine/ui/text.h"
#include "game/account/inventory_events.h"
#include "game/foundation/runtime/tovak_behaviour.h"

namespace tovak::game {

class BaseResourceDisplay : public TovakBehaviour {
 public:
  engine::Ref<engine::Text> displayText;

  // The amount to show.
  virtual int64_t ResourceValue() const = 0;

  // Shows the amount at once, or rolls to it over 1 s from the amount shown last (out-quad).
  void UpdateText(bool immediate = false);
  // The abbreviated amount, remembered as the one shown last. An amount below 100.000 either way is
  // written into the text's own buffer, so the roll allocates nothing while it counts.
  void SetDisplayText(int64_t value);
  static constexpr int64_t kShortAmountLimit = 100'000;
  static constexpr size_t kShortAmountLength = 8;
  // The abbreviation's text of an amount below kShortAmountLimit either way, written into `out`; none
  // for a larger one.
  static std::optional<std::string_view> ShortAmountText(int64_t value, std::array<char, kShortAmountLength>& out);
  int64_t PreviousValue() const { return previous_value_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnInventoryUpdate(const InventoryUpdateEvent& event);

 private:
  engine::Tween text_tween_;
  int64_t previous_value_ = 0;
  engine::Subscription inventory_update_;
};

class GemDisplay : public BaseResourceDisplay {
 public:
  engine::Ref<engine::GameObject> buyChipButton;

  // The gem balance; 0 while there is no account.
  int64_t ResourceValue() const override;
  // Opens the store over the current menu.
  void OnBuyChipButtonClicked();
};

}  // namespace tovak::game
