#pragma once
// InfoBox: the generic message box any feature opens through the menu service with an InfoBoxArgs: a
// title, a description, an accept and a reject button (texts by string-table entry), an optional body
// image and rewarded-video icon, and what each button does before the box returns to the previous menu.
// A button without a text is hidden while the other has one. Main thread only.

#include <memory>

#include "engine/core/object.h"
#include "engine/core/subscription.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/identity/shell_hooks.h"
#include "game/shell/menus/base_menu.h"
#include "game/shell/widgets/localized_text_binding.h"

namespace tovak::game {

class InfoBox : public BaseMenu {
 public:
  using Args = InfoBoxArgs;

  // ---- layout data
  engine::Ref<LocalizedTextBinding> titleLocalizeEvent;
  engine::Ref<LocalizedTextBinding> descriptionLocalizeEvent;
  engine::Ref<LocalizedTextBinding> acceptButtonLocalizeEvent;
  engine::Ref<LocalizedTextBinding> rejectButtonLocalizeEvent;
  engine::Ref<engine::Image> bodyImage;
  engine::Ref<engine::Image> rewardedIcon;
  engine::Ref<engine::Button> acceptButton;
  engine::Ref<engine::Button> rejectButton;
  // Where the body image's sprite is found by its name.
  std::shared_ptr<const engine::SpriteAtlas> bodyImages;

  MenuType GetMenuType() const override { return MenuType::InfoBox; }

  // Bound to the buttons: the button's action when set, then a return to the previous menu.
  void OnAcceptBtnClicked();
  void OnRejectBtnClicked();

 protected:
  void Awake() override;
  // std::invalid_argument "param must be Args" when the parameter is not an InfoBoxArgs; the box then
  // keeps nothing of an earlier show.
  void OnAfterShow(const MenuParameter& param) override;

 private:
  void Apply();

  Args args_;
  engine::SubscriptionSet buttons_;
};

}  // namespace tovak::game
