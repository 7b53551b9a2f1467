/*
 * Builds the shared screen pieces by creating game objects, adding their components and wiring
 * clicks to callbacks. The builders nest: ShownPicture puts a picture on a plain image, FaceButton
 * makes such an image clickable, and the option buttons and bars are put together from both. They
 * return the object or component they made, so the caller can attach more to it. Callbacks hold
 * the menu or item as a raw pointer, which must therefore still be alive when its button is
 * clicked. Positions are offsets from the parent's centre.
 */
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

engine::Image* ShownPicture(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color tint, std::string_view picture) {
  engine::Image* image = Picture(parent, std::move(name), size, position, tint);
  engine::ShowPicture(image, picture);
  return image;
}

// Makes the image both the button's body and its target graphic. The "Label" child is created even
// for an empty caption, which leaves an icon-only button with an empty text.
engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                           float fontSize, std::function<void()> action) {
  engine::Image* image = ShownPicture(parent, std::move(name), size, position, face, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, fontSize, std::move(caption));
  // An empty function is not hooked up: calling one would throw std::bad_function_call.
  if (action) OnClick(button, std::move(action));
  return button;
}

// Fills in the references `item` needs while building the children. OptionPrefab has already put
// `item` on this same object, so the pointer captured for the click lives as long as the button
// does.
void BuildOptionButton(GameObject* object, BaseButtonRewardedSelectionItem* item, AdPlaces place, const OptionLook& look) {
  object->AddComponent<engine::RectTransform>()->SetSizeDelta(look.size);
  auto* face = object->AddComponent<engine::Image>();
  face->color = look.face;
  engine::ShowPicture(face, "button");
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  OnClick(button, [item] { item->Select(); });
  item->selectedImage = ShownPicture(object, "Selected", look.size, {}, look.selected, "button");
  item->descriptionTexts = {PlainText(object, "Name", look.nameSize, look.namePosition, look.nameFontSize)};
  GameObject* rewarded = CenteredElement(object, "Unlock", look.unlockSize, look.unlockPosition)->gameObject();
  auto* video = rewarded->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = place;
  video->loadingObj = CenteredElement(rewarded, "Loading", look.loadingSize, {})->gameObject();
  video->loadingObj->SetActive(false);
  item->rewardedButton = video;
  using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;
  // One group per state from 0 to FirstLocked, with the number cast straight to the enum. A state
  // numbered above FirstLocked would get no mark, so the loop bound has to move with the enum.
  // States other than Rewarded, Locked and FirstLocked get an element without a picture, so they
  // still have an entry in the map.
  std::vector<ItemsBy<ButtonType, GameObject>> groups;
  for (int state = 0; state <= static_cast<int>(ButtonType::FirstLocked); ++state) {
    const auto type = static_cast<ButtonType>(state);
    GameObject* mark = CenteredElement(object, "State" + std::to_string(state), look.size, {})->gameObject();
    if (type == ButtonType::Rewarded) ShownPicture(mark, "VideoBadge", look.badgeSize, look.badgePosition, Color::white(), "video-badge");
    if (type == ButtonType::Locked || type == ButtonType::FirstLocked)
      ShownPicture(mark, "Padlock", look.padlockSize, look.padlockPosition, Color::white(), "padlock");
    groups.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
  }
  item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(groups));
}

// NamedBoardSelector does not call this: it joins its own optionPrefix to the description. The two
// agree only while that prefix is "Board ", so a change to the wording here must be made there
// too.
std::string BoardOptionName(const std::string& description) { return "Board " + description; }
std::string RiskOptionName(int32_t index) { return "Risk " + std::to_string(index); }

// Renames after the base class has set the item up, on each call, so a reused button carries the
// name of the option it now shows.
BoardSelectionItem* NamedBoardSelector::SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) {
  BoardSelector::SetItem(item, index, selectedIndex);
  item->gameObject()->SetName(optionPrefix + DescriptionAt(index));
  return item;
}

RiskFactorSelectionItem* NamedRiskSelector::SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) {
  RiskSelector::SetItem(item, index, selectedIndex);
  item->gameObject()->SetName(RiskOptionName(index));
  return item;
}

// Overrides the default measures except loadingSize, which stays 40 x 40. The row height is read
// from the option's own size (104), so the two cannot drift apart.
OptionRowLook LargeOptionRowLook(Color face, Color selected) {
  OptionLook option;
  option.size = {200, 104};
  option.face = face;
  option.selected = selected;
  option.nameSize = {190, 56};
  option.namePosition = {0, 16};
  option.nameFontSize = 40;
  option.unlockSize = {60, 60};
  option.unlockPosition = {80, 25};
  option.badgeSize = {34, 34};
  option.badgePosition = {-62, -28};
  option.padlockSize = {30, 30};
  option.padlockPosition = {-74, -28};
  return {.height = option.size.y, .spacing = 20, .option = option};
}

// With size control and forced expansion off, the group only places the options and they keep the
// size from their OptionLook. Three options of 200 at spacing 20 take 3 x 200 + 2 x 20 = 640,
// centred in the row.
engine::HorizontalLayoutGroup* OptionRowLayout(engine::RectTransform* items, float spacing) {
  auto* row = items->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(spacing);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  return row;
}

namespace {

// A face button with its icon above its caption. FaceButton makes the label as large as the
// button, so it is shrunk and lowered here: it spans -45 to -15 and the icon -18 to 42, inside a
// button reaching from -50 to 50.
engine::Button* BarButton(GameObject* parent, std::string name, float x, std::string caption, std::string_view icon,
                          std::function<void()> action) {
  engine::Button* button = FaceButton(parent, std::move(name), {120, 100}, {x, 0}, kButtonFace, std::move(caption), 20, std::move(action));
  // FaceButton returns only the button, so its label is looked up; at this point it is the one
  // text under it.
  auto* label = button->GetComponentInChildren<engine::Text>(true);
  label->rectTransform()->SetSizeDelta({120, 30});
  label->rectTransform()->SetAnchoredPosition({0, -30});
  engine::ShowPicture(Picture(button->gameObject(), "Icon", {60, 60}, {0, 12}, Color::white()), icon);
  return button;
}

}  // namespace

GameObject* TopBar(GameObject* root, BaseMainMenuCore* menu, Color tint) {
  // The canvas is 1920 high, so its top edge is at 960; a centre at 880 plus half the bar's 160
  // meets it exactly.
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, tint);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  // AddScreenMenu fetches this group from the returned object itself, so it must sit on the bar
  // and not on a child.
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  // The buttons are 120 wide: this one spans -530 to -410 and the next -400 to -280, which leaves
  // 10 between them and 10 to the canvas edge at -540.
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

// Takes no menu, since both buttons navigate through MenuManager. The object has the same name,
// size and place as the full bar, so a lookup by "TopBar" finds either.
GameObject* StoreAndSettingsBar(GameObject* root, Color bar, Color buttonFace) {
  GameObject* object = ShownPicture(root, "TopBar", {1080, 160}, {0, 880}, bar, "bar")->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {})->gameObject()->AddComponent<GemDisplay>();
  ShownPicture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white(), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  engine::Button* store = FaceButton(object, "Store Button", {130, 110}, {-450, 0}, buttonFace, "", 48, [] { MenuManager::Navigate(MenuType::Store); });
  ShownPicture(store->gameObject(), "Icon", {70, 70}, {}, Color::white(), "icon-store");
  engine::Button* settings =
      FaceButton(object, "Settings Button", {130, 110}, {450, 0}, buttonFace, "", 48, [] { MenuManager::Navigate(MenuType::Settings); });
  ShownPicture(settings->gameObject(), "Icon", {70, 70}, {}, Color::white(), "icon-settings");
  return object;
}

GameObject* ScreenRoot(GameObject* parent, Color backdrop, std::string_view picture) {
  GameObject* root = GameObject::Create("Main", parent);
  // Switched off before anything is added, so a half-built screen does not show.
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* image = root->AddComponent<engine::Image>();
  image->color = backdrop;
  engine::ShowPicture(image, picture);
  return root;
}

}  // namespace tovak::game::screen_layout
