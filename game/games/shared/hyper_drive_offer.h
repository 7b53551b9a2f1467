#pragma once
// The hyper-drive offer, which the Twist game plays and any app may open from its automatic popups: one
// rewarded video earns the next "play_count" plays of hyper drive. HyperDriveMenu is the offer,
// HyperDriveButton its cool-down button on the main screen. Also the layout pieces every timed offer of
// the games shares: the offer popup (a description, the video button of its ad place, a close button)
// and the cool-down button. Main thread only.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/account/timed_feature_models.h"
#include "game/foundation/events/events.h"
#include "game/foundation/runtime/game_module.h"
#include "game/mainmenu/rewarded_feature_menu.h"
#include "game/mainmenu/timed_button.h"
#include "game/services/ads/ad_types.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

class HyperDriveMenu final : public BaseRewardedFeatureMenu<void> {
 public:
  MenuType GetMenuType() const override { return MenuType::HyperDrive; }
  std::string DescriptionKey() const override { return "HYPER_DRIVE.DESCRIPTION"; }
  std::vector<FormatArg> DescriptionArgs() const override { return {}; }
  // Back to the previous menu, then "lhdut" = now and the earned message with the play count in force.
  void OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) override;
};

class HyperDriveButton : public BaseTimedFeatureButton<HyperDriveModel, HyperDriveEarnedEvent> {
 public:
  MenuType TargetMenu() const override { return MenuType::HyperDrive; }
  const HyperDriveModel* Config() const override;
  Tooltip::Placement TooltipPlacement() const override { return Tooltip::Placement::BottomLeft; }
  int64_t LastUsageTime() const override;
  std::string CooldownTooltipKey() const override { return "HYPER_DRIVE.COOLDOWN_TOOLTIP"; }
  std::string LastUsageTimeDataKey() const override;
};

// The names a script taps in a timed offer popup.
inline constexpr const char* kTimedOfferWatchName = "Watch Button";
inline constexpr const char* kTimedOfferCloseName = "Close Button";

// An offer popup of type `type` whose video plays at `place`, under `parent`, hidden. Main thread.
template <class T>
T* BuildTimedOfferPopup(engine::GameObject* parent, MenuType type, AdPlaces place, std::string_view title) {
  engine::GameObject* root = engine::GameObject::Create(std::string(MenuTypeName(type)), parent);
  root->SetActive(false);
  engine::GameObject* panel = PopupScreen(root, {900, 900});
  T* menu = root->AddComponent<T>();
  menu->parentMenu = MenuType::Main;
  PlainText(panel, "Title", {800, 120}, {0, 330}, 64, std::string(title));
  menu->descriptionText = PlainText(panel, "Description", {800, 260}, {0, 120}, 44);
  engine::Image* watchFace = Picture(panel, kTimedOfferWatchName, {520, 140}, {0, -150}, engine::Color{0.3f, 0.8f, 0.35f, 1});
  engine::ShowPicture(watchFace, "button");
  auto* watch = watchFace->gameObject()->AddComponent<engine::Button>();
  watch->targetGraphic = watchFace;
  PlainText(watchFace->gameObject(), "Label", {500, 120}, {30, 0}, 48, "WATCH");
  engine::ShowPicture(Picture(watchFace->gameObject(), "VideoBadge", {60, 60}, {-190, 0}, engine::Color::white()), "video-badge");
  auto* video = watchFace->gameObject()->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
  video->adPlace = place;
  menu->rewardedVideoButton = video;
  engine::Image* closeFace = Picture(panel, kTimedOfferCloseName, {400, 110}, {0, -330}, engine::Color{0.45f, 0.4f, 0.6f, 1});
  engine::ShowPicture(closeFace, "button");
  auto* close = closeFace->gameObject()->AddComponent<engine::Button>();
  close->targetGraphic = closeFace;
  PlainText(closeFace->gameObject(), "Label", {380, 100}, {}, 40, "NO THANKS");
  menu->rejectButton = close;
  return menu;
}

// The layout of an offer popup, for a game module's list.
template <class T>
GameMenuLayout TimedOfferLayout(MenuType type, AdPlaces place, std::string_view title) {
  return GameMenuLayout{type, engine::Prefab<T>::Make(std::string(MenuTypeName(type)), [type, place, title](engine::GameObject* parent) {
                          return BuildTimedOfferPopup<T>(parent, type, place, title);
                        })};
}

// A cool-down button of a timed power-up named `name` under `parent`: a face with a caption and its
// countdown text. Main thread.
template <class T>
T* AddTimedFeatureButton(engine::GameObject* parent, std::string name, engine::Vector2 size, engine::Vector2 position,
                         std::string caption, engine::Color face) {
  engine::ConstructionScope scope;  // every member below is set before the button starts
  engine::GameObject* root = CenteredElement(parent, std::move(name), size, position)->gameObject();
  root->AddComponent<engine::LayoutElement>();
  engine::Image* image = Picture(root, "Face", size, {}, face);
  engine::ShowPicture(image, "button");
  auto* pressed = image->gameObject()->AddComponent<engine::Button>();
  pressed->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {0, 12}, 28, std::move(caption));
  engine::Text* timerText = PlainText(image->gameObject(), "Timer", {size.x, 32}, {0, -size.y * 0.5f + 18}, 22);
  auto* button = root->AddComponent<T>();
  button->container = image->gameObject();
  button->layoutElement = root->GetComponent<engine::LayoutElement>();
  button->timerParent = timerText->gameObject();
  button->timerText = timerText;
  button->button = pressed;
  return button;
}

}  // namespace tovak::game
