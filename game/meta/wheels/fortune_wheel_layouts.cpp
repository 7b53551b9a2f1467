/*
 * Builds the scene of the wheel menu in code and connects it to the wheels. BuildFortuneWheelMenu
 * makes the panel, has one builder make each wheel's page, then adds the tabs that switch between
 * them. The page builders share WheelPage for the wheel machine and afterwards link the clicks and
 * the texts that the wheels write at run time. The order of pages and tabs has to agree with the
 * page numbers in FortuneWheelMenu.
 */
#include "game/meta/wheels/fortune_wheel_layouts.h"

#include <string>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/meta/wheels/fortune_wheel.h"
#include "game/meta/wheels/fortune_wheel_menu.h"
#include "game/meta/wheels/special_wheel.h"
#include "game/meta/wheels/wheel_spin_layout.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/tab_controller.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Vector2 kPageSize{1000, 1300};
// The highlight is a child picture on the tab button, so its low alpha keeps the button visible
// beneath it.
constexpr Color kSelectedTab{1, 1, 1, 0.35f};
constexpr Color kClaimButton{0.95f, 0.7f, 0.15f, 1};

struct WrittenButton {
  engine::Button* button;
  engine::Text* text;  // the wheel writes it
};

// The label is created without a string; for the claim buttons FortuneWheel::ShowClaimTexts fills
// it in once a slice is won.
WrittenButton PlainButton(GameObject* parent, std::string name, Vector2 position) {
  engine::Image* face = Picture(parent, std::move(name), {400, 120}, position, kClaimButton);
  engine::ShowPicture(face, "button");
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  return {button, PlainText(face->gameObject(), "Text", {380, 110}, {}, 44)};
}

// A page of the tab group: hidden until the tab group shows it, its wheel made there before it starts.
template <class TWheel>
TWheel* WheelPage(GameObject* panel, std::string name, WheelSpinParts* parts) {
  GameObject* page = CenteredElement(panel, std::move(name), kPageSize, {0, -40})->gameObject();
  // Switched off before the wheel is added, because the builders go on setting its texts and click
  // handlers after this returns; an active page could start the wheel half wired.
  page->SetActive(false);
  auto* wheel = page->AddComponent<TWheel>();
  *parts = BuildWheelSpinMachine(wheel);
  return wheel;
}

FortuneWheel* BuildFreeWheel(GameObject* panel) {
  WheelSpinParts parts;
  auto* wheel = WheelPage<FortuneWheel>(panel, "FreeWheel", &parts);
  Ref<FortuneWheel> self(wheel);
  OnClick(parts.spinButton, [self] {
    if (self) self->OnSpinButtonClicked();
  });
  // The countdown is written on the spin button itself, in the text that belongs to its WaitTime
  // state.
  wheel->countdownText = parts.spinButtonTexts[static_cast<size_t>(BaseWheel::SpinButtonState::WaitTime)];

  // The claim page: the plain claim, and the multiplied one behind a rewarded video.
  // NOTE: the page's group stops taking input when the spin starts and the spin's end leaves it so; the
  // claim page takes input on its own.
  GameObject* claim = parts.completeGroup;
  claim->AddComponent<engine::CanvasGroup>()->ignoreParentGroups = true;
  WrittenButton plain = PlainButton(claim, "ClaimButton", {-220, -560});
  wheel->claimButtonText = plain.text;
  OnClick(plain.button, [self] {
    if (self) self->OnClaimClicked();
  });
  WrittenButton rewarded = PlainButton(claim, "RewardedClaimButton", {220, -560});
  wheel->rewardedClaimButtonText = rewarded.text;
  auto* video = rewarded.button->gameObject()->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
  // Has to be the place that FortuneWheel::OnRewardedVideoShowComplete compares with; under
  // another place a finished video would pay nothing. No click handler is set here, since the
  // claim comes from that event.
  video->adPlace = AdPlaces::fortune_wheel_rewarded;
  wheel->moreRewardText = PlainText(claim, "MoreReward", {200, 60}, {220, -480}, 40);
  return wheel;
}

// Unlike the free page, the spin button starts a purchase call instead of Spin, and no claim
// buttons are added to the complete group.
SpecialWheel* BuildSpecialWheel(GameObject* panel) {
  WheelSpinParts parts;
  auto* wheel = WheelPage<SpecialWheel>(panel, "SpecialWheel", &parts);
  Ref<SpecialWheel> self(wheel);
  OnClick(parts.spinButton, [self] {
    if (self) self->OnPurchaseButtonClicked();
  });
  wheel->spinText = parts.spinButtonTexts[static_cast<size_t>(BaseWheel::SpinButtonState::Spin)];
  return wheel;
}

TabButton* Tab(GameObject* tabs, std::string name, std::string_view entry, Vector2 position, BaseTab* page) {
  LabelledButton button = TextButton(tabs, std::move(name), entry, position);
  auto* tab = button.button->gameObject()->AddComponent<TabButton>();
  tab->tab = page;
  engine::Image* selected = Picture(button.button->gameObject(), "Selected", {320, 110}, {}, kSelectedTab);
  engine::ShowPicture(selected, "button");
  selected->raycastTarget = false;  // taps go to the button under it
  tab->dependentObjects = {selected->gameObject()};
  return tab;
}

FortuneWheelMenu* BuildFortuneWheelMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("FortuneWheel", parent);
  GameObject* panel = PopupScreen(root, {1040, 1760});
  auto* menu = root->AddComponent<FortuneWheelMenu>();
  menu->parentMenu = MenuType::Main;

  FortuneWheel* free = BuildFreeWheel(panel);
  SpecialWheel* special = BuildSpecialWheel(panel);
  menu->wheels = {free, special};

  // The tab buttons get a parent of their own, so the menu hides them with one SetActive while the
  // controller, which sits on the root, stays active.
  GameObject* tabs = CenteredElement(panel, "Tabs", {700, 120}, {0, 780})->gameObject();
  auto* controller = root->AddComponent<TabController>();
  controller->activateLastTabByDefault = false;  // the menu picks the page each time it opens
  // Same order as menu->wheels: index 0 is kFreePage and index 1 is kSpecialPage, the values the
  // menu passes to ChangeTab.
  controller->buttons = {Tab(tabs, "FreeTab", "FORTUNE_WHEEL.FREE", {-170, 0}, free),
                         Tab(tabs, "SpecialTab", "FORTUNE_WHEEL.SPECIAL", {170, 0}, special)};
  menu->tabController = controller;
  menu->tabs = tabs;

  CloseButton(panel, menu, -800);
  return menu;
}

}  // namespace

// Builds nothing yet; it only hands over the builder for this menu type.
void RegisterFortuneWheelLayouts() { RegisterMenuLayout<FortuneWheelMenu>(MenuType::FortuneWheel, BuildFortuneWheelMenu); }

}  // namespace tovak::game
