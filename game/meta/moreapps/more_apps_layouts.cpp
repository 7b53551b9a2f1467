/*
 * Builds the object tree of the more-apps menu in code and registers the builder for its menu
 * type. BuildMoreAppsMenu makes the popup, its pager, arrows and close button, and gives the menu
 * a card template that wraps BuildCard; the cards themselves come later, when the menu
 * instantiates that template once per entry. The builders fill in the public members that
 * MoreAppsMenu and MoreAppsItem read at run time, so a member left unset here is null there.
 * Button handlers hold Ref handles and test them before use, because a tap may outlive its target.
 */
#include "game/meta/moreapps/more_apps_layouts.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/content_size_fitter.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/moreapps/more_apps_item.h"
#include "game/meta/moreapps/more_apps_menu.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

// Shared by the card, the visual's holder and the pager's viewport, so that one card fills exactly
// one page; change the size for all of them together.
constexpr Vector2 kCardSize{760, 1000};
constexpr Color kCard{0.22f, 0.2f, 0.34f, 1};
constexpr Color kArrow{0.95f, 0.7f, 0.15f, 1};

// One card: the tap opens the app; the visual's holder is the Ready group, beside the Loading and Retry
// groups.
MoreAppsItem* BuildCard(GameObject* parent) {
  engine::Image* face = Picture(parent, "MoreAppsItem", kCardSize, {}, kCard);
  engine::ShowPicture(face, "panel");
  GameObject* object = face->gameObject();
  auto* entry = object->AddComponent<engine::LayoutElement>();
  entry->SetPreferredWidth(kCardSize.x);
  entry->SetPreferredHeight(kCardSize.y);
  auto* card = object->AddComponent<MoreAppsItem>();
  auto* tap = object->AddComponent<engine::Button>();
  tap->targetGraphic = face;
  // The tap and retry handlers capture this handle instead of the raw pointer, so they do nothing
  // once the card is destroyed.
  Ref<MoreAppsItem> target(card);
  OnClick(tap, [target] {
    if (target) target->RedirectApp();
  });

  GameObject* visual = CenteredElement(object, "Visual", kCardSize)->gameObject();
  // The loaded visual is created under this holder, so it appears and disappears with the Ready
  // group without further code in the item.
  card->parent = visual->transform();
  GameObject* loading = CenteredElement(object, "Loading", {700, 200})->gameObject();
  Label(loading, "Text", "LOADING.TITLE", {700, 120}, {}, 48);
  GameObject* retry = CenteredElement(object, "Retry", {700, 200})->gameObject();
  OnClick(TextButton(retry, "RetryButton", "MORE_APPS.RETRY", {}).button, [target] {
    if (target) target->OnRetryBtnClicked();
  });
  // Each state names the group that belongs to it. A new card starts in Loading, and Init moves it
  // straight to Retry when its key is blank.
  card->moreAppsItemState = StateBy<UIStates, GameObject>(
      {{UIStates::Loading, {loading}}, {UIStates::Ready, {visual}}, {UIStates::Retry, {retry}}}, UIStates::Loading);
  card->moreAppsItemState.SetState(UIStates::Loading);
  return card;
}

// The paging view: a masked viewport whose content lines the cards up side by side, one page each.
ScrollPaging* BuildPager(GameObject* panel) {
  engine::Image* view = Picture(panel, "Pager", kCardSize, {0, 20}, Color{0, 0, 0, 0.2f});
  view->gameObject()->AddComponent<engine::RectMask2D>();
  // Anchor and pivot both sit at the middle of the left edge, so the content starts flush with the
  // viewport's left side and grows to the right as cards are added. With a centred pivot each new
  // card would shift the first page.
  engine::RectTransform* content = CenteredElement(view->gameObject(), "Content", kCardSize);
  content->SetAnchorMin({0, 0.5f});
  content->SetAnchorMax({0, 0.5f});
  content->SetPivot({0, 0.5f});
  content->SetAnchoredPosition({0, 0});
  auto* row = content->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  // With control and expansion off, the row only places the cards and leaves their size alone;
  // stretched cards would no longer match the page width.
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  // Lets the content follow the width of its row: four cards of 760 need at least 3040 units.
  // Without it the content would stay 760 wide and leave nothing to scroll.
  content->gameObject()->AddComponent<engine::ContentSizeFitter>()->SetHorizontalFit(
      engine::ContentSizeFitter::FitMode::PreferredSize);

  auto* pager = view->gameObject()->AddComponent<ScrollPaging>();
  pager->content = content;
  pager->vertical = false;
  pager->horizontal = true;
  // Clamped stops the content at the first and last card instead of letting it be dragged past
  // them.
  pager->movementType = engine::ScrollRect::MovementType::Clamped;
  return pager;
}

// Makes one arrow from a picture, a button and a text sign; what a tap does is left to the turn
// callback, so both arrows share this code.
void ArrowButton(GameObject* panel, std::string name, std::string arrow, Vector2 position, std::function<void()> turn) {
  engine::Image* face = Picture(panel, std::move(name), {80, 160}, position, kArrow);
  engine::ShowPicture(face, "button");
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  auto* label = CenteredElement(face->gameObject(), "Label", {80, 160})->gameObject()->AddComponent<engine::Text>();
  label->text = std::move(arrow);
  label->fontSize = 64;
  label->alignment = engine::TextAnchor::MiddleCenter;
  OnClick(button, std::move(turn));
}

MoreAppsMenu* BuildMoreAppsMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("MoreApps", parent);
  GameObject* panel = PopupScreen(root, {960, 1560});
  // Has to be on the root before GetComponent looks for it below; with a null animator the menu
  // skips its reset on page changes.
  root->AddComponent<engine::Animator>();
  auto* menu = root->AddComponent<MoreAppsMenu>();
  menu->parentMenu = MenuType::Main;
  menu->animator = root->GetComponent<engine::Animator>();
  Label(panel, "Title", "MORE_APPS.TITLE", {880, 110}, {0, 700}, 56);
  menu->scrollPaging = BuildPager(panel);
  // Nothing is built here: the template holds the builder, and MoreAppsMenu::BuildCards runs it
  // for each configured entry.
  menu->moreAppsItemTemplate = engine::Prefab<MoreAppsItem>::Make("MoreAppsItem", BuildCard);

  Ref<MoreAppsMenu> self(menu);
  // An arrow 80 wide centred at 430 spans 390 to 470, which fits between the pager's edge at 380
  // and the panel's at 480. Widening the cards means moving the arrows too.
  ArrowButton(panel, "PrevButton", "<", {-430, 20}, [self] {
    // The pager is looked up at the time of the tap; -1 goes one page back and +1 one page
    // forward.
    if (self && self->scrollPaging) self->scrollPaging->Next(-1);
  });
  ArrowButton(panel, "NextButton", ">", {430, 20}, [self] {
    if (self && self->scrollPaging) self->scrollPaging->Next(+1);
  });
  CloseButton(panel, menu, -620);
  return menu;
}

}  // namespace

void RegisterMoreAppsLayouts() { RegisterMenuLayout<MoreAppsMenu>(MenuType::MoreApps, BuildMoreAppsMenu); }

}  // namespace tovak::game
