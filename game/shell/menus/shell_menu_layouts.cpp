/*
 * Builds the shell's small menus in code, as trees of objects whose parts are then wired into the
 * fields of the menu component on the root. The shared pieces stack up: a centred element carries
 * a picture or a text, a picture with a label makes a button, and a click binding gives the button
 * its action. Each builder takes the parent, creates one root under it and returns the menu
 * component. Registration files each builder under the template path of its menu type, so nothing
 * is built until a template is instantiated.
 */
#include "game/shell/menus/shell_menu_layouts.h"

#include <array>
#include <functional>
#include <string_view>
#include <utility>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/core/subscription.h"
#include "engine/resources/resources.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/foundation/text/localization_utils.h"
#include "game/shell/menus/boot_menu.h"
#include "game/shell/menus/info_box.h"
#include "game/shell/menus/loading_menu.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/widgets/localized_text_binding.h"
#include "game/shell/menus/rate_us_component.h"
#include "game/shell/menus/rating_menu.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kDim{0, 0, 0, 0.6f};
constexpr Color kPanel{0.12f, 0.1f, 0.2f, 1};
constexpr Color kButton{0.95f, 0.7f, 0.15f, 1};
constexpr Color kStarOff{0.35f, 0.35f, 0.4f, 1};
constexpr Color kStarOn{1, 0.82f, 0.2f, 1};

// A button's click listener set by the layout.
class ClickBinding final : public engine::Behaviour {
 public:
  std::function<void()> onClick;

 protected:
  void Awake() override {
    if (auto* button = gameObject()->GetComponent<engine::Button>())
      click_ = button->onClick.Subscribe([this] {
        // The action is read at click time, not when the listener is subscribed. OnClick can
        // therefore assign it after AddComponent has returned, and a click with no action set does
        // nothing.
        if (onClick) onClick();
      });
  }

 private:
  // Kept with the component because the listener captures this.
  engine::Subscription click_;
};

// Makes the object fill its parent at any size: the anchors sit in opposite corners and the
// offsets from them are zero. It adds the rect transform itself, so pass an object that has none
// yet.
engine::RectTransform* Stretched(GameObject* object) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  rect->SetOffsetMin({0, 0});
  rect->SetOffsetMax({0, 0});
  return rect;
}

}  // namespace

engine::RectTransform* CenteredElement(GameObject* parent, std::string name, Vector2 size, Vector2 position) {
  GameObject* object = GameObject::Create(std::move(name), parent);
  auto* rect = object->AddComponent<engine::RectTransform>();
  // Both anchors meet in the parent's centre, so the size delta is the element's actual size and
  // does not change when the parent is resized.
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

engine::Image* Picture(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color color) {
  auto* image = CenteredElement(parent, std::move(name), size, position)->gameObject()->AddComponent<engine::Image>();
  image->color = color;
  return image;
}

GameObject* PopupScreen(GameObject* root, Vector2 panelSize) {
  Stretched(root);
  // The backdrop's picture is on the root itself, so it covers the whole screen while the panel
  // keeps the size it was given.
  root->AddComponent<engine::Image>()->color = kDim;
  // The frame's picture carries its own colours.
  engine::Image* panel = Picture(root, "Panel", panelSize, {}, kPanel);
  engine::ShowPicture(panel, "popup-frame");
  panel->color = Color::white();
  return panel->gameObject();
}

// A text that shows `entry` (bound later when empty).
LocalizedTextBinding* Label(GameObject* parent, std::string name, std::string_view entry, Vector2 size,
                            Vector2 position, float fontSize) {
  GameObject* object = CenteredElement(parent, std::move(name), size, position)->gameObject();
  auto* text = object->AddComponent<engine::Text>();
  text->fontSize = fontSize;
  text->alignment = engine::TextAnchor::MiddleCenter;
  auto* binding = object->AddComponent<LocalizedTextBinding>();
  binding->target = text;
  // An empty entry leaves the binding without a string reference. The info box builds its title,
  // description and both button labels this way and keeps the bindings in its fields, so their
  // texts can be chosen per use.
  if (!entry.empty()) binding->SetStringReference(LocalizationUtils::GetStringReference(entry));
  return binding;
}

// Unlike Label, adds no LocalizedTextBinding, so the text written here is not tied to a string
// reference.
engine::Text* PlainText(GameObject* parent, std::string name, Vector2 size, Vector2 position, float fontSize,
                        std::string text) {
  auto* label = CenteredElement(parent, std::move(name), size, position)->gameObject()->AddComponent<engine::Text>();
  label->fontSize = fontSize;
  label->alignment = engine::TextAnchor::MiddleCenter;
  label->text = std::move(text);
  return label;
}

LabelledButton TextButton(GameObject* parent, std::string name, std::string_view entry, Vector2 position) {
  engine::Image* face = Picture(parent, std::move(name), {320, 110}, position, kButton);
  engine::ShowPicture(face, "button");
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  // The label is a child of the face, so it moves and hides with the button. At 300 by 100 inside
  // 320 by 110 it leaves a margin of 10 at the sides and 5 above and below.
  LocalizedTextBinding* label = Label(face->gameObject(), "Label", entry, {300, 100}, {}, 40);
  return {button, label};
}

// Each call adds a binding of its own, so a second call on the same button adds another action
// instead of replacing the first.
void OnClick(engine::Button* button, std::function<void()> action) {
  button->gameObject()->AddComponent<ClickBinding>()->onClick = std::move(action);
}

void CloseButton(GameObject* panel, BaseMenu* menu, float y) {
  // The action holds a Ref and tests it before use, so it does not rely on the menu still being
  // there when the click comes.
  engine::Ref<BaseMenu> self(menu);
  OnClick(TextButton(panel, "CloseButton", "COMMON.CLOSE", {0, y}).button, [self] {
    if (self) self->ReturnPreviousMenu();
  });
}

namespace {

InfoBox* BuildInfoBox(GameObject* parent) {
  GameObject* root = GameObject::Create("InfoBox", parent);
  GameObject* panel = PopupScreen(root, {900, 1100});
  auto* box = root->AddComponent<InfoBox>();
  box->parentMenu = MenuType::Main;
  box->titleLocalizeEvent = Label(panel, "Title", "", {820, 120}, {0, 430}, 56);
  box->bodyImage = Picture(panel, "BodyImage", {360, 360}, {0, 170}, Color::white());
  box->descriptionLocalizeEvent = Label(panel, "Description", "", {820, 260}, {0, -130}, 40);
  // Accept goes on the right and reject on the left. With buttons 320 wide, centres at 180 and
  // -180 give spans of 20 to 340 and -340 to -20, a gap of 40 between them.
  LabelledButton accept = TextButton(panel, "AcceptButton", "", {180, -420});
  LabelledButton reject = TextButton(panel, "RejectButton", "", {-180, -420});
  box->acceptButton = accept.button;
  box->acceptButtonLocalizeEvent = accept.label;
  box->rejectButton = reject.button;
  box->rejectButtonLocalizeEvent = reject.label;
  // A child of the accept button, so it is placed from the button's centre: 64 wide at -120, it
  // spans -152 to -88, just inside the button's left edge at -160.
  box->rewardedIcon = Picture(accept.button->gameObject(), "RewardedIcon", {64, 64}, {-120, 0}, Color::white());
  return box;
}

LoadingMenu* BuildLoadingMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Loading", parent);
  Stretched(root);
  // This colour is opaque, unlike the popups' dimmed backdrop, so the screen hides whatever is
  // drawn behind it.
  root->AddComponent<engine::Image>()->color = kPanel;
  Label(root, "Title", "LOADING.TITLE", {800, 120}, {}, 64);
  auto* menu = root->AddComponent<LoadingMenu>();
  menu->isRoot = true;
  return menu;
}

Boot* BuildBoot(GameObject* parent) {
  GameObject* root = GameObject::Create("Boot", parent);
  Stretched(root);
  root->AddComponent<engine::Image>()->color = kPanel;
  Label(root, "Title", "LOADING.TITLE", {800, 120}, {0, -600}, 48);
  auto* boot = root->AddComponent<Boot>();
  boot->isRoot = true;
  return boot;
}

// The stars: five buttons, each with its highlight, over a slider that picks the same count.
void BuildStars(GameObject* panel, RatingMenu* menu, RateUsComponent* rating) {
  GameObject* stars = CenteredElement(panel, "Stars", {800, 160}, {0, 40})->gameObject();
  menu->starGO = stars;

  // Track and fill are both fully transparent: the slider works unseen and the stars alone show
  // the rating. The track is created before the stars, which puts them after it among the
  // siblings.
  engine::Image* track = Picture(stars, "Slider", {800, 160}, {}, Color::clear());
  engine::Image* fill = Picture(track->gameObject(), "Fill", {0, 0}, {}, Color::clear());
  auto* slider = track->gameObject()->AddComponent<engine::Slider>();
  slider->fillRect = fill->rectTransform();
  rating->slider = slider;

  for (int star = 1; star <= 5; ++star) {
    // Star 3 is the middle one, so the offsets run -320, -160, 0, 160, 320. The outer edges reach
    // 390 either way, inside the row's half width of 400.
    engine::Image* face = Picture(stars, "Star" + std::to_string(star), {140, 140},
                                  {static_cast<float>(star - 3) * 160, 0}, kStarOff);
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    engine::Ref<RateUsComponent> target(rating);
    // The star number is captured by value, so each button keeps its own 1 to 5 after the loop has
    // moved on.
    OnClick(button, [target, star] {
      if (target) target->OnEmojiClicked(star);
    });
    engine::Image* highlight = Picture(face->gameObject(), "Selected", {140, 140}, {}, kStarOn);
    // The highlight covers the whole star, so it is left out of hit testing and the star beneath
    // stays the pointer's target.
    highlight->raycastTarget = false;
    // The order matters: the highlight of star n lands at index n - 1.
    rating->rateSelectedItems.push_back(highlight->gameObject());
  }
}

RatingMenu* BuildRatingMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Rating", parent);
  GameObject* panel = PopupScreen(root, {900, 1000});
  auto* menu = root->AddComponent<RatingMenu>();
  menu->parentMenu = MenuType::Main;
  // The rating component sits on the panel and the menu on the root. Both must exist before
  // BuildStars, which writes into their fields.
  auto* rating = panel->AddComponent<RateUsComponent>();

  Label(panel, "Title", "RATING.TITLE", {820, 120}, {0, 380}, 56);
  Label(panel, "Description", "RATING.DESCRIPTION", {820, 160}, {0, 220}, 40);
  BuildStars(panel, menu, rating);

  LocalizedTextBinding* hint = Label(panel, "Hint", "RATING.HINT", {820, 80}, {0, -110}, 36);
  // The hint and the hand below start hidden. The rating component receives both, so it can reach
  // them later.
  hint->gameObject()->SetActive(false);
  rating->result = hint->gameObject();
  engine::Image* hand = Picture(panel, "Hand", {120, 120}, {}, Color::white());
  hand->raycastTarget = false;
  hand->gameObject()->SetActive(false);
  rating->handAnimation = hand->transform();

  engine::Ref<RateUsComponent> target(rating);
  engine::Ref<RatingMenu> self(menu);
  OnClick(TextButton(panel, "RateButton", "RATING.RATE", {0, -260}).button, [target] {
    if (target) target->OnRateBtnClicked();
  });
  OnClick(TextButton(panel, "LaterButton", "RATING.LATER", {0, -400}).button, [self] {
    if (self) self->ReturnPreviousMenu();
  });
  return menu;
}

}  // namespace

void RegisterMenuLayout(const GameMenuLayout& layout) {
  engine::Resources::RegisterPrefab(MenuManager::TemplatePath(layout.type), layout.layout);
}

// The four registrations use different menu types, hence different paths, so their order does not
// matter.
void RegisterShellMenuLayouts() {
  RegisterMenuLayout<InfoBox>(MenuType::InfoBox, BuildInfoBox);
  RegisterMenuLayout<LoadingMenu>(MenuType::Loading, BuildLoadingMenu);
  RegisterMenuLayout<RatingMenu>(MenuType::Rating, BuildRatingMenu);
  RegisterMenuLayout<Boot>(MenuType::Boot, BuildBoot);
}

}  // namespace tovak::game
