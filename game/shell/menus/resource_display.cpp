#include "game/shell/menus/resource_display.h"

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
  engine::Ref<BaseResourceDisplay> self(this);
  // The start is read when the tween starts, so a roll that replaces another goes on from where it was.
  text_tween_ = engine::tween::To<int64_t>([self] { return self ? self->previous_value_ : int64_t{0}; },
                                           [self](int64_t value) {
                                             if (self) self->SetDisplayText(value);
                                           },
                                           ResourceValue(), 1.0f)
                    .SetEase(engine::Ease::OutQuad)
                    .SetTarget(this);
}

void BaseResourceDisplay::SetDisplayText(int64_t value) {
  if (displayText) displayText->text = NumberUtils::ToAbbreviatedValue(value);
  previous_value_ = value;
}

void BaseResourceDisplay::OnInventoryUpdate(const InventoryUpdateEvent& /*event*/) { UpdateText(false); }

int64_t GemDisplay::ResourceValue() const { return Account() ? Account()->SoftCurrencyBalance() : 0; }

void GemDisplay::OnBuyChipButtonClicked() { MenuManager::Navigate(MenuType::Store, {}, false); }

}  // namespace tovak::game
