#include "game/shell/menus/resource_display.h"

#include <cstdint>

#include "engine/tween/tweens.h"
#include "game/account/account_view_model.h"
#include "game/foundation/text/number_utils.h"
#include "game/shell/menus/menu_manager.h"

namespace tovak::game {

void BaseResourceDisplay::OnEnable() {
  TovakBehaviour::OnEnable();
  inventory_update_ = Subscribe<InventoryUpdateEvent>(&BaseResourceDisplay::OnInventoryUpdate);
  previous_value_ = ResourceValue();
  UpdateText(false);
}

void BaseResourceDisplay::OnDisable() {
  inventory_update_ = {};
  text_tween_.Kill();
  TovakBehaviour::OnDisable();
}

void BaseResourceDisplay::UpdateText(bool immediate) {
  if (immediate) {
    SetDisplayText(ResourceValue());
    return;
  }
  text_tween_.Kill();
  // The start is read when the tween starts, so a roll that replaces another goes on from where it was.
  // NOTE: the callbacks hold only this display, which fits the callbacks' own storage (a roll started
  // on every landing allocates nothing for them); the tween never outlives it, as OnDisable kills it.
  text_tween_ = engine::tween::To<int64_t>([this] { return previous_value_; },
                                           [this](int64_t value) { SetDisplayText(value); }, ResourceValue(), 1.0f)
                    .SetEase(engine::Ease::OutQuad)
                    .SetTarget(this);
}

void BaseResourceDisplay::SetDisplayText(int64_t value) {
  if (displayText) {
    std::array<char, kShortAmountLength> digits{};
    if (const std::optional<std::string_view> text = ShortAmountText(value, digits)) {
      displayText->text.assign(*text);
    } else {
      displayText->text = NumberUtils::ToAbbreviatedValue(value);
    }
  }
  previous_value_ = value;
}

std::optional<std::string_view> BaseResourceDisplay::ShortAmountText(int64_t value,
                                                                    std::array<char, kShortAmountLength>& out) {
  // NOTE: the same text as the abbreviation gives below 100.000: the whole amount in groups of three
  // digits split by dots, a minus in front of a negative one. Larger amounts take the abbreviation,
  // whose suffix is localised.
  if (value <= -kShortAmountLimit || value >= kShortAmountLimit) return std::nullopt;
  const uint64_t magnitude = value < 0 ? static_cast<uint64_t>(-value) : static_cast<uint64_t>(value);
  std::array<char, 8> reversed{};
  size_t count = 0;
  uint64_t rest = magnitude;
  int digitsInGroup = 0;
  do {
    if (digitsInGroup == 3) {
      reversed[count++] = '.';
      digitsInGroup = 0;
    }
    reversed[count++] = static_cast<char>('0' + rest % 10);
    rest /= 10;
    ++digitsInGroup;
  } while (rest > 0);
  size_t length = 0;
  if (value < 0) out[length++] = '-';
  while (count > 0) out[length++] = reversed[--count];
  return std::string_view(out.data(), length);
}

void BaseResourceDisplay::OnInventoryUpdate(const InventoryUpdateEvent& /*event*/) { UpdateText(false); }

int64_t GemDisplay::ResourceValue() const { return Account() ? Account()->SoftCurrencyBalance() : 0; }

void GemDisplay::OnBuyChipButtonClicked() { MenuManager::Navigate(MenuType::Store, {}, false); }

}  // namespace tovak::game
