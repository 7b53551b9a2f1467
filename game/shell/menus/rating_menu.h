#pragma once
// RatingMenu: the rating request the automatic popups open. Showing it prepares the device's review
// flow, reports the request to analytics and records the app version under "lrav", so the player is
// asked once per version. Its stars and buttons are a RateUsComponent. Main thread only.

#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "game/shell/menus/base_menu.h"

namespace tovak::game {

class RatingMenu : public BaseMenu {
 public:
  // The engine platform whose own review prompt shows stars, so the popup hides its own there.
  static constexpr std::string_view kPlatformWithReviewStars = "iOS";

  // ---- layout data (optional)
  engine::Ref<engine::GameObject> starGO;

  MenuType GetMenuType() const override { return MenuType::Rating; }

 protected:
  void OnBeforeShow(const MenuParameter& param) override;
  void OnAfterShow(const MenuParameter& param) override;
};

}  // namespace tovak::game
