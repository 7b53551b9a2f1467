/*
 * Builds the endless chain's menu and its item and arrow templates in code. BuildMenu creates the
 * popup, fills the menu component's layout fields and hands BuildItem and BuildArrow over as
 * prefabs, from which the menu's pools make the elements of the path. The buttons of an item call
 * back into its view through a checked reference. RegisterEndlessChainLayouts ties BuildMenu to
 * the menu type and has to run before the menu is first opened.
 */
#include "game/meta/endlesschain/endless_chain_layouts.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/endlesschain/endless_chain_clock_animation.h"
#include "game/meta/endlesschain/endless_chain_item_view.h"
#include "game/meta/endlesschain/endless_chain_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Used for the item's picture and for the menu's itemSize, so the path is calculated with the size
// that is really drawn.
constexpr Vector2 kItemSize{220, 220};
constexpr Color kItemFace{0.26f, 0.22f, 0.42f, 1};
constexpr Color kHighlight{1, 0.85f, 0.3f, 0.6f};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kVideoFace{0.35f, 0.6f, 0.95f, 1};
constexpr Color kPurchaseFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kArrow{0.95f, 0.9f, 0.75f, 1};

// Makes a button whose picture is also its target graphic, with a label on top. The optional
// captionText hands the label back to callers that change the text later, as the price does.
engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 position, Color face, std::string caption,
                           engine::Text** captionText = nullptr) {
  engine::Image* image = Picture(parent, std::move(name), {190, 64}, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  engine::Text* text = PlainText(image->gameObject(), "Label", {180, 60}, {}, 30, std::move(caption));
  if (captionText) *captionText = text;
  return button;
}

// Builds one item with all three claim buttons and the padlock; Setup later decides which of them
// show.
EndlessChainItemView* BuildItem(GameObject* parent) {
  engine::Image* face = Picture(parent, "EndlessChainItem", kItemSize, {}, kItemFace);
  engine::ShowPicture(face, "panel");
  GameObject* object = face->gameObject();
  auto* item = object->AddComponent<EndlessChainItemView>();
  item->group = object->AddComponent<engine::CanvasGroup>();
  // 24 units larger than the item, which leaves a rim of 12 on each side.
  engine::Image* highlight = Picture(object, "Highlight", {kItemSize.x + 24, kItemSize.y + 24}, {}, kHighlight);
  engine::ShowPicture(highlight, "glow");
  // Siblings are drawn in order, so as the first child the glow lies behind the value, the buttons
  // and the padlock.
  highlight->transform()->SetAsFirstSibling();
  item->highlight = highlight->gameObject();
  item->valueText = PlainText(object, "Value", {200, 70}, {0, 20}, 44);

  // The click handlers hold this reference rather than the raw pointer and do nothing once the
  // item is gone.
  Ref<EndlessChainItemView> target(item);
  // The three buttons share one position because the claim type shows one of them at a time.
  engine::Button* claim = FaceButton(object, "Claim Button", {0, -60}, kButtonFace, "CLAIM");
  OnClick(claim, [target] {
    if (target) target->OnClaimButtonClick();
  });
  engine::Button* video = FaceButton(object, "Video Button", {0, -60}, kVideoFace, "AD");
  // After the button: its press runs the video, whose completion the item hears from this component.
  auto* rewarded = video->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  rewarded->adPlace = AdPlaces::endless_chain_rewarded;
  // The item subscribes to this component in OnEnable, so it must be assigned before the enabling
  // that is meant to hear videos.
  item->rewardedButton = rewarded;
  engine::Text* price = nullptr;
  // The caption starts empty; Setup writes the price or the placeholder into it for a purchase
  // step.
  engine::Button* purchase = FaceButton(object, "Purchase Button", {0, -60}, kPurchaseFace, "", &price);
  item->priceText = price;
  OnClick(purchase, [target] {
    if (target) target->OnPurchaseButtonClick();
  });
  item->states = StateBy<ClaimType, GameObject>({{ClaimType::Free, {claim->gameObject()}},
                                                 {ClaimType::RewardedVideo, {video->gameObject()}},
                                                 {ClaimType::Purchase, {purchase->gameObject()}}});

  // 82 plus half of 56 is 110, half the item's 220, so the padlock sits flush in the item's
  // corner.
  engine::Image* padlock = Picture(object, "Lock", {56, 56}, {82, 82}, Color::white());
  engine::ShowPicture(padlock, "padlock");
  item->lockRect = padlock->rectTransform();
  // Only Locked lists an object, so the change to Unlocked in the unlock animation hides the
  // padlock.
  item->lockStates = StateBy<EndlessChainItemView::LockState, GameObject>(
      {{EndlessChainItemView::LockState::Locked, {padlock->gameObject()}}});
  return item;
}

// Returns the rect, since the menu places and animates its arrows by position alone.
engine::RectTransform* BuildArrow(GameObject* parent) {
  engine::Image* arrow = Picture(parent, "Arrow", {60, 28}, {}, kArrow);
  PlainText(arrow->gameObject(), "Head", {60, 28}, {}, 24, ">");
  return arrow->rectTransform();
}

// Builds the tree and wires the menu to it. Loading, Ready and Retry are sibling branches, of
// which the menu's state shows one.
EndlessChainMenu* BuildMenu(GameObject* parent) {
  GameObject* root = GameObject::Create(std::string(MenuTypeName(MenuType::EndlessChain)), parent);
  GameObject* panel = PopupScreen(root, {1000, 1600});
  auto* menu = root->AddComponent<EndlessChainMenu>();
  menu->parentMenu = MenuType::Main;
  PlainText(panel, "Title", {900, 100}, {0, 720}, 60, "ENDLESS CHAIN");

  GameObject* countdown = CenteredElement(panel, "Countdown", {600, 90}, {0, 610})->gameObject();
  engine::Image* clock = Picture(countdown, "Clock", {70, 70}, {-150, 0}, Color::white());
  auto* ticking = clock->gameObject()->AddComponent<ClockAnimation>();
  ticking->clockHand = Picture(clock->gameObject(), "Hand", {8, 30}, {0, 10}, kItemFace)->transform();
  menu->countdownText = PlainText(countdown, "Time", {300, 80}, {60, 0}, 48);
  menu->countdownContainer = countdown;
  // Hidden until TryStartTimer finds a chain that has been started.
  countdown->SetActive(false);

  GameObject* ready = CenteredElement(panel, "Ready", {920, 1200}, {0, -20})->gameObject();
  // Parent of the pooled items and arrows; its rect is also the area that the path positions are
  // calculated for.
  menu->container = CenteredElement(ready, "Container", {920, 1200});
  GameObject* loading = CenteredElement(panel, "Loading", {900, 200})->gameObject();
  Label(loading, "Text", "LOADING.TITLE", {800, 120}, {}, 48);
  GameObject* retry = CenteredElement(panel, "Retry", {900, 200})->gameObject();
  PlainText(retry, "Text", {800, 120}, {}, 44, "The chain is not available now");
  ready->SetActive(false);
  retry->SetActive(false);
  // Starts in Loading, in line with the two branches switched off above; SetupAsync moves on to
  // Ready or Retry.
  menu->states = StateBy<UIStates, GameObject>(
      {{UIStates::Loading, {loading}}, {UIStates::Ready, {ready}}, {UIStates::Retry, {retry}}}, UIStates::Loading);

  // The menu's Awake makes its pools from the two templates, so both have to be set before it
  // runs.
  menu->itemTemplate = engine::Prefab<EndlessChainItemView>::Make("EndlessChainItem", BuildItem);
  menu->itemSize = kItemSize;
  menu->arrowTemplate = engine::Prefab<engine::RectTransform>::Make("Arrow", BuildArrow);
  menu->spacing = {60, 90};
  menu->padding = {40, 40, 40, 40};
  menu->pathFormation = PathFormation::SFormation;

  CloseButton(panel, menu, -720);
  return menu;
}

}  // namespace

// BuildMenu is passed as a function, to be run when the menu's layout is needed.
void RegisterEndlessChainLayouts() { RegisterMenuLayout<EndlessChainMenu>(MenuType::EndlessChain, BuildMenu); }

}  // namespace tovak::game
