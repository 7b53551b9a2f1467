#include "game/games/shared/game_screen_layouts.h"

#include <utility>

#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/identity/leaderboard_button.h"

namespace tovak::game::screen_layout {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                           float fontSize, std::function<void()> action) {
  engine::Image* image = Picture(parent, std::move(name), size, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, fontSize, std::move(caption));
  if (action) OnClick(button, std::move(action));
  return button;
}

void BuildOptionButton(GameObject* object, BaseButtonRewardedSelectionItem* item, AdPlaces place) {
  object->AddComponent<engine::RectTransform>()->SetSizeDelta(kOptionSize);
  auto* face = object->AddComponent<engine::Image>();
  face->color = kOptionFace;
  engine::ShowPicture(face, "button");
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  OnClick(button, [item] { item->Select(); });
  item->selectedImage = Picture(object, "Selected", kOptionSize, {}, kOptionSelected);
  engine::ShowPicture(item->selectedImage.get(), "button");
  item->descriptionTexts = {PlainText(object, "Name", {160, 50}, {0, 10}, 34)};
  GameObject* rewarded = CenteredElement(object, "Unlock", {50, 50}, {70, 22})->gameObject();
  auto* video = rewarded->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = place;
  video->loadingObj = CenteredElement(rewarded, "Loading", {40, 40}, {})->gameObject();
  video->loadingObj->SetActive(false);
  item->rewardedButton = video;
  using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;
  std::vector<ItemsBy<ButtonType, GameObject>> groups;
  for (int state = 0; state <= static_cast<int>(ButtonType::FirstLocked); ++state) {
    const auto type = static_cast<ButtonType>(state);
    GameObject* mark = CenteredElement(object, "State" + std::to_string(state), kOptionSize, {})->gameObject();
    if (type == ButtonType::Rewarded) engine::ShowPicture(Picture(mark, "VideoBadge", {30, 30}, {-55, -24}, Color::white()), "video-badge");
    if (type == ButtonType::Locked || type == ButtonType::FirstLocked)
      engine::ShowPicture(Picture(mark, "Padlock", {28, 28}, {-62, -24}, Color::white()), "padlock");
    groups.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
  }
  item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(groups));
}

BoardSelectionItem* NamedBoardSelector::SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) {
  BoardSelector::SetItem(item, index, selectedIndex);
  item->gameObject()->SetName("Board " + DescriptionAt(index));
  return item;
}

RiskFactorSelectionItem* NamedRiskSelector::SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) {
  RiskSelector::SetItem(item, index, selectedIndex);
  item->gameObject()->SetName("Risk " + std::to_string(index));
  return item;
}

engine::HorizontalLayoutGroup* OptionRowLayout(engine::RectTransform* items) {
  auto* row = items->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(12);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  return row;
}

namespace {

engine::Button* BarButton(GameObject* parent, std::string name, float x, std::string caption, std::string_view icon,
                          std::function<void()> action) {
  engine::Button* button = FaceButton(parent, std::move(name), {120, 100}, {x, 0}, kButtonFace, std::move(caption), 20, std::move(action));
  auto* label = button->GetComponentInChildren<engine::Text>(true);
  label->rectTransform()->SetSizeDelta({120, 30});
  label->rectTransform()->SetAnchoredPosition({0, -30});
  engine::ShowPicture(Picture(button->gameObject(), "Icon", {60, 60}, {0, 12}, Color::white()), icon);
  return button;
}

}  // namespace

GameObject* TopBar(GameObject* root, BaseMainMenuCore* menu) {
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  BarButton(object, "Store Button", -470, "STORE", "icon-store", [] { MenuManager::Navigate(MenuType::Store); });
  BarButton(object, "Fortune Wheel Button", -340, "WHEEL", "icon-wheel", [menu] { menu->OnFortuneWheelBtnClicked(); });
  engine::Button* leaderboard =
      BarButton(object, "Leaderboard Button", 340, "TOP", "icon-leaderboard", [menu] { menu->OnLeaderboardButtonClicked(); });
  // The rank-changed tooltip points at the leaderboard button.
  auto* rankTooltip = leaderboard->gameObject()->AddComponent<LeaderboardButton>();
  rankTooltip->tooltipParent = engine::AsRectTransform(leaderboard->transform());
  BarButton(object, "Settings Button", 470, "SETTINGS", "icon-settings", [] { MenuManager::Navigate(MenuType::Settings); });
  return object;
}

GameObject* ScreenRoot(GameObject* parent, Color backdrop) {
  GameObject* root = GameObject::Create("Main", parent);
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* image = root->AddComponent<engine::Image>();
  image->color = backdrop;
  engine::ShowPicture(image, "background");
  return root;
}

}  // namespace tovak::game::screen_layout
