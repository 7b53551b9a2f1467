#pragma once
// What the sign-in, leaderboard and achievement components ask of the shell's menus: navigating to a
// menu (the info box of the account link) through the registered IMenuService, and showing a tooltip
// through a tooltip service registered as ITooltipPresenter.
// Until a tooltip service is there, a tooltip is shown as a plain text under its target. Main thread only.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/menu_parameter.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// The parameter of the info box: the localised texts by key and what its buttons do.
struct InfoBoxArgs {
  std::function<void()> acceptAction;
  std::function<void()> rejectAction;
  std::string titleKey;
  std::string descriptionKey;
  std::string acceptButtonKey;
  std::string rejectButtonKey;
  std::vector<FormatArg> descriptionArguments;
  std::string bodyImage;  // sprite name; empty for none
  bool rewardedIcon = false;
};

enum class TooltipPlacement : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3 };

struct TooltipArgs {
  std::string message;
  engine::Ref<engine::RectTransform> target;
  TooltipPlacement placement = TooltipPlacement::Bottom;
  float showTimeSeconds = 0;
  engine::Vector2 offset;
};

class ITooltipPresenter {
 public:
  virtual ~ITooltipPresenter() = default;
  // Shows the tooltip unless one with the same message is still showing.
  virtual void ShowTooltip(const TooltipArgs& args) = 0;
};

struct MenuHooks {
  // Asks the registered menu service to navigate (an InfoBoxArgs for the info box). std::runtime_error
  // "Service of type ... not resolved." without a menu service.
  static void Navigate(MenuType type, MenuParameter parameter, bool closeCurrentMenu = true);
  // Through the registered ITooltipPresenter; without one, as a text under the target for the show time
  // (unscaled), dropped while a tooltip with the same message shows. Nothing without a live target.
  static void ShowTooltip(const TooltipArgs& args);
};

}  // namespace tovak::game
