#pragma once
// What the sign-in, leaderboard and achievement components ask of the shell's menus: navigating to a
// menu (the info box of the account link) through the registered IMenuService, and showing a tooltip
// through a tooltip service registered as ITooltipPresenter.
// Until a tooltip service is there, a tooltip is shown as a plain text under its target. Main thread only.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"
#include "game/foundation/events/menu_type.h"
#include "game/foundation/runtime/menu_parameter.h"
#include "game/foundation/text/format.h"

namespace tovak::game {

// The parameter of the info box (InfoBox::Args): the localised texts by string-table key, the format
// arguments of the description, a body image by sprite name (empty for none), the rewarded-video icon,
// and what each button does before the box returns.
struct InfoBoxArgs {
  InfoBoxArgs() = default;
  InfoBoxArgs(std::function<void()> onAccepted, std::function<void()> onRejected, std::string titleLocalizationKey,
              std::string descriptionLocalizationKey, std::string acceptBtnLocalizationKey,
              std::string rejectBtnLocalizationKey, std::vector<FormatArg> descriptionArgs = {},
              std::string bodyImage = {}, bool rewardedIconEnabled = false)
      : OnAccepted(std::move(onAccepted)),
        OnRejected(std::move(onRejected)),
        TitleLocalizationKey(std::move(titleLocalizationKey)),
        DescriptionLocalizationKey(std::move(descriptionLocalizationKey)),
        AcceptBtnLocalizationKey(std::move(acceptBtnLocalizationKey)),
        RejectBtnLocalizationKey(std::move(rejectBtnLocalizationKey)),
        DescriptionArgs(std::move(descriptionArgs)),
        BodyImage(std::move(bodyImage)),
        RewardedIconEnabled(rewardedIconEnabled) {}

  std::function<void()> OnAccepted;
  std::function<void()> OnRejected;
  std::string TitleLocalizationKey;
  std::string DescriptionLocalizationKey;
  std::string AcceptBtnLocalizationKey;
  std::string RejectBtnLocalizationKey;
  std::vector<FormatArg> DescriptionArgs;
  std::string BodyImage;  // sprite name; empty for none
  bool RewardedIconEnabled = false;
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
