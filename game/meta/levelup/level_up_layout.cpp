/*
 * Builds the object tree of the level-up popup and hands its texts and buttons to the LevelUp
 * component, which fills and drives them. LevelUp::Awake subscribes only to buttons that are
 * already set, so the builder's assignments have to be in place when it runs.
 */
#include "game/meta/levelup/level_up_layout.h"

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/levelup/level_up_menu.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::GameObject;
using engine::Vector2;

// Zero alpha keeps the catcher invisible while it still takes taps.
constexpr engine::Color kSkipCatcher{0, 0, 0, 0};

LevelUp* BuildLevelUp(GameObject* parent) {
  GameObject* root = GameObject::Create("LevelUp", parent);
  GameObject* panel = PopupScreen(root, {900, 1300});
  auto* menu = root->AddComponent<LevelUp>();
  menu->parentMenu = MenuType::Main;

  Label(panel, "Title", "LEVEL_UP.TITLE", {820, 120}, {0, 520}, 56);
  menu->levelText = PlainText(panel, "Level", {400, 220}, {0, 300}, 140);
  // The amounts share their x with the button below them: -210 for the plain reward, 210 for the
  // rewarded one.
  menu->regularRewardAmount = PlainText(panel, "RegularAmount", {400, 100}, {-210, 60}, 48);
  menu->rewardedRewardAmount = PlainText(panel, "RewardedAmount", {400, 100}, {210, 60}, 48);
  menu->adMultiplierText = PlainText(panel, "Multiplier", {400, 80}, {210, -30}, 40);

  menu->regularButton = TextButton(panel, "RegularButton", "LEVEL_UP.COLLECT", {-210, -250}).button;
  LabelledButton rewarded = TextButton(panel, "RewardedButton", "LEVEL_UP.COLLECT_REWARDED", {210, -250});
  // After the engine button: its press shows the video.
  auto* video = rewarded.button->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  // LevelUp compares this place with the one in the video's result and ignores results for others.
  video->adPlace = AdPlaces::level_up_rewarded;
  menu->rewardedButton = rewarded.button;
  menu->adComp = video;
  // Centred, as it shows only when the other two are hidden.
  menu->noRewardButton = TextButton(panel, "NoRewardButton", "COMMON.CLOSE", {0, -450}).button;

  // Last, so it lies over the panel while the count-up runs.
  GameObject* skip = GameObject::Create("SkipOverlay", root);
  RectTransformUtils::Stretch(skip->AddComponent<engine::RectTransform>());
  auto* catcher = skip->AddComponent<engine::Image>();
  catcher->color = kSkipCatcher;
  auto* skipButton = skip->AddComponent<engine::Button>();
  skipButton->targetGraphic = catcher;
  // PlayCountUp turns it on; left active, it would cover the buttons.
  skip->SetActive(false);
  menu->skipOverlay = skipButton;
  return menu;
}

}  // namespace

void RegisterLevelUpLayout() { RegisterMenuLayout<LevelUp>(MenuType::LevelUp, BuildLevelUp); }

}  // namespace tovak::game
