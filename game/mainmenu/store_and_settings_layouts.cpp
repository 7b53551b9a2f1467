/*
 * Builds the object trees of three popup menus in code and registers the builders with the menu
 * service. The two store popups share one template, which differs by menu type, title and product
 * place and takes its list from a page whose loader clones tile templates made here. The builders
 * create objects and wire references; product data reaches the tiles later, when the loader is
 * enabled. Click handlers capture a Ref and test it before the call, so a click with no live
 * target does nothing.
 */
#include "game/mainmenu/store_and_settings_layouts.h"

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/identity/achievement_service.h"
#include "game/mainmenu/store_item_loader.h"
#include "game/mainmenu/store_item_rewarded.h"
#include "game/shell/menus/remove_ads_menu.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/settings_menu.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/store_by_state.h"
#include "game/shell/widgets/store_item.h"
#include "game/shell/menus/store_menu.h"
#include "game/shell/widgets/swipe_toggle.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Ref;
using engine::Vector2;

constexpr Color kTile{0.22f, 0.2f, 0.34f, 1};
constexpr Color kSwitchOn{0.3f, 0.8f, 0.4f, 1};
constexpr Color kSwitchOff{0.4f, 0.4f, 0.45f, 1};
constexpr Vector2 kTileSize{820, 170};

// The picture's own object becomes the tile: the StoreItem component goes on it, and the texts and
// the button are its children. BuildRemoveAdsItem starts from this tile too, so a change here
// reaches both lists.
StoreItem* BuildStoreItem(GameObject* parent) {
  engine::Image* face = Picture(parent, "StoreItem", kTileSize, {}, kTile);
  engine::ShowPicture(face, "panel");
  auto* tile = face->gameObject()->AddComponent<StoreItem>();
  tile->diamondTxt = PlainText(face->gameObject(), "Gems", {360, 80}, {-200, 20}, 48);
  tile->moreText = PlainText(face->gameObject(), "More", {360, 50}, {-200, -45}, 30);
  LabelledButton buy = TextButton(face->gameObject(), "BuyButton", "", {230, 0});
  // The tile writes its price into the button's own label, so the price doubles as the caption of
  // the button that buys.
  tile->priceText = buy.label->gameObject()->GetComponent<engine::Text>();
  Ref<StoreItem> target(tile);
  OnClick(buy.button, [target] {
    if (target) target->OnPurchaseBtnClicked();
  });
  return tile;
}

// The remove-ads tile says what it sells: its product carries no gems to show.
StoreItem* BuildRemoveAdsItem(GameObject* parent) {
  StoreItem* tile = BuildStoreItem(parent);
  // The offer takes the place of the gem amount, spanning y -55 to 55 where that text spans -20 to
  // 60. The two can share the spot because a product without gems leaves the amount blank.
  Label(tile->gameObject(), "Offer", "REMOVE_ADS.OFFER", {380, 110}, {-200, 0}, 40);
  return tile;
}

RewardedStoreItem* BuildRewardedStoreItem(GameObject* parent) {
  engine::Image* face = Picture(parent, "RewardedStoreItem", kTileSize, {}, kTile);
  engine::ShowPicture(face, "panel");
  auto* tile = face->gameObject()->AddComponent<RewardedStoreItem>();
  tile->productText = PlainText(face->gameObject(), "Gems", {360, 80}, {-200, 0}, 48);
  LabelledButton watch = TextButton(face->gameObject(), "WatchButton", "STORE.FREE", {230, 0});
  // The video component sits on the button's object, while the tile keeps a reference to it.
  // RewardedStoreItem::OnEnable subscribes to the completed videos through that reference.
  auto* video = watch.button->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = AdPlaces::store_rewarded_video;
  tile->rewardedVideoButton = video;
  return tile;
}

// The page of a store list: one group per loading state, the list with its loader in the Ready group.
StoreItemLoader* BuildStorePage(GameObject* panel, ProductPlaces place, bool withRewardedTile) {
  // The page holds three sibling groups, Ready, Loading and Retry, and the StoreByState on the
  // page switches between them.
  GameObject* page = CenteredElement(panel, "Page", {860, 1100}, {0, 20})->gameObject();
  auto* state = page->AddComponent<StoreByState>();

  GameObject* ready = CenteredElement(page, "Ready", {860, 1100})->gameObject();
  auto* content = CenteredElement(ready, "Content", {860, 1100});
  auto* layout = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  // With 16 between tiles 170 high, six tiles fill the content exactly: 6 * 170 + 5 * 16 = 1100. A
  // taller tile or a seventh one runs past it.
  layout->SetSpacing(16);
  layout->SetChildAlignment(engine::TextAnchor::UpperCenter);
  // The layout places the tiles but neither resizes nor stretches them, so they keep the size
  // given by kTileSize.
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  // The loader sits on the Ready group rather than on the page, so that its OnEnable follows the
  // loading state and not merely the opening of the menu.
  auto* loader = ready->AddComponent<StoreItemLoader>();
  loader->productPlace = place;
  loader->contentParent = content;
  // Both builders return a StoreItem, so the loader treats the two kinds of tile alike; the place
  // decides here which look its list gets.
  loader->storeItemTemplate =
      engine::Prefab<StoreItem>::Make("StoreItem", place == ProductPlaces::remove_ads ? BuildRemoveAdsItem : BuildStoreItem);
  // Left unset for the remove-ads list. The loader also checks the place itself before it adds a
  // rewarded tile.
  if (withRewardedTile)
    loader->rewardedStoreItemTemplate = engine::Prefab<RewardedStoreItem>::Make("RewardedStoreItem", BuildRewardedStoreItem);

  // Only the state's group is active; the list fills when its group turns on.
  ready->SetActive(false);
  GameObject* loading = CenteredElement(page, "Loading", {860, 200})->gameObject();
  Label(loading, "Text", "LOADING.TITLE", {800, 120}, {}, 48);
  GameObject* retry = CenteredElement(page, "Retry", {860, 200})->gameObject();
  retry->SetActive(false);
  Ref<StoreByState> target(state);
  OnClick(TextButton(retry, "RetryButton", "STORE.RETRY", {}).button, [target] {
    if (target) target->OnRetryBtnClicked();
  });
  // The starting state has to agree with the active flags set above: Loading was left on, while
  // Ready and Retry were turned off.
  state->menuState = StateBy<StoreByState::State, GameObject>(
      {{StoreByState::State::Ready, {ready}}, {StoreByState::State::Loading, {loading}}, {StoreByState::State::Retry, {retry}}},
      StoreByState::State::Loading);
  return loader;
}

// TMenu needs a parentMenu, a restoreBtn and an OnRestoreBtnClicked, and CloseButton must accept
// it. The place picks the tile template and also whether the page gets the rewarded tile.
template <class TMenu>
TMenu* BuildStoreMenu(GameObject* parent, std::string name, std::string_view titleKey, ProductPlaces place) {
  GameObject* root = GameObject::Create(std::move(name), parent);
  GameObject* panel = PopupScreen(root, {960, 1560});
  auto* menu = root->AddComponent<TMenu>();
  menu->parentMenu = MenuType::Main;
  Label(panel, "Title", titleKey, {880, 110}, {0, 700}, 56);
  BuildStorePage(panel, place, place == ProductPlaces::store);
  // Shares the height -660 with the close button created below, shifted 200 to the left of the
  // centre.
  LabelledButton restore = TextButton(panel, "RestoreButton", "STORE.RESTORE", {-200, -660});
  menu->restoreBtn = restore.button;
  Ref<TMenu> self(menu);
  OnClick(restore.button, [self] {
    if (self) self->OnRestoreBtnClicked();
  });
  CloseButton(panel, menu, -660);
  return menu;
}

StoreMenu* BuildStore(GameObject* parent) {
  return BuildStoreMenu<StoreMenu>(parent, "Store", "STORE.TITLE", ProductPlaces::store);
}

RemoveAdsMenu* BuildRemoveAds(GameObject* parent) {
  return BuildStoreMenu<RemoveAdsMenu>(parent, "RemoveAds", "REMOVE_ADS.TITLE", ProductPlaces::remove_ads);
}

// A labelled switch row: the track takes the taps and swipes; its knob sides show the state.
SwipeToggle* SwitchRow(GameObject* panel, const std::string& name, std::string_view entry, float y) {
  GameObject* row = CenteredElement(panel, name, {820, 130}, {0, y})->gameObject();
  Label(row, "Label", entry, {480, 110}, {-160, 0}, 44);
  // The track is 220 wide and its two sides are 110 each, centred at 55 and -55. The On side
  // therefore covers 0 to 110 and the Off side -110 to 0, with no gap or overlap.
  engine::Image* track = Picture(row, name + "Switch", {220, 100}, {280, 0}, kSwitchOff);
  engine::ShowPicture(track, "button");
  auto* toggle = track->gameObject()->AddComponent<SwipeToggle>();
  toggle->onObject = Picture(track->gameObject(), "On", {110, 100}, {55, 0}, kSwitchOn)->gameObject();
  toggle->offObject = Picture(track->gameObject(), "Off", {110, 100}, {-55, 0}, Color::white())->gameObject();
  engine::ShowPicture(toggle->onObject->GetComponent<engine::Image>(), "button");
  engine::ShowPicture(toggle->offObject->GetComponent<engine::Image>(), "button");
  // The two sides lie on top of the track. With raycasts off they let the pointer through to the
  // track, which is the object that carries the SwipeToggle.
  toggle->onObject->GetComponent<engine::Image>()->raycastTarget = false;
  toggle->offObject->GetComponent<engine::Image>()->raycastTarget = false;
  return toggle;
}

SettingsMenu* BuildSettings(GameObject* parent) {
  GameObject* root = GameObject::Create("Settings", parent);
  GameObject* panel = PopupScreen(root, {960, 1400});
  auto* menu = root->AddComponent<SettingsMenu>();
  menu->parentMenu = MenuType::Main;
  Label(panel, "Title", "SETTINGS.TITLE", {880, 110}, {0, 620}, 56);
  // The rows are handed to the menu as toggles; no handler is attached to them here.
  menu->soundToggle = SwitchRow(panel, "Sound", "SETTINGS.SOUND", 440);
  menu->vibrationToggle = SwitchRow(panel, "Vibration", "SETTINGS.VIBRATION", 290);

  Ref<SettingsMenu> self(menu);
  // The link buttons differ only in name, text, handler and position, so a table drives one loop.
  // Adding a link takes one more row, with a SettingsMenu method that has no parameters and
  // returns nothing.
  struct Link {
    const char* name;
    const char* entry;
    void (SettingsMenu::*handler)();
    Vector2 position;
  };
  const Link links[] = {
      {"MoreAppsButton", "SETTINGS.MORE_APPS", &SettingsMenu::OnMoreAppsBtnClicked, {-180, 110}},
      {"RateUsButton", "SETTINGS.RATE_US", &SettingsMenu::OnRateUsBtnClicked, {180, 110}},
      {"PrivacyPolicyButton", "SETTINGS.PRIVACY_POLICY", &SettingsMenu::OnPrivacyPolicyClicked, {-180, -40}},
      {"TermsOfUseButton", "SETTINGS.TERMS_OF_USE", &SettingsMenu::OnTermsOfUseClicked, {180, -40}},
  };
  for (const Link& link : links) {
    // The handler is copied out of the row because the table is local to this function, while the
    // click callback lives on with the button.
    auto handler = link.handler;
    OnClick(TextButton(panel, link.name, link.entry, link.position).button, [self, handler] {
      if (self) (self.get()->*handler)();
    });
  }
  // The game account's achievements screen, or the offer to link the game account.
  LabelledButton achievements = TextButton(panel, "AchievementsButton", "SETTINGS.ACHIEVEMENTS", {0, -340});
  // Unlike the links above, this button gets no OnClick here. The AchievementButton component is
  // placed on it and given the button's own object.
  achievements.button->gameObject()->AddComponent<AchievementButton>()->buttonObject = achievements.button->gameObject();
  menu->versionText = PlainText(panel, "Version", {600, 60}, {0, -200}, 32);
  CloseButton(panel, menu, -580);
  return menu;
}

}  // namespace

// Hands over the builder functions without calling them. The type argument must match what the
// builder returns for that menu type.
void RegisterStoreAndSettingsLayouts() {
  RegisterMenuLayout<StoreMenu>(MenuType::Store, BuildStore);
  RegisterMenuLayout<RemoveAdsMenu>(MenuType::RemoveAds, BuildRemoveAds);
  RegisterMenuLayout<SettingsMenu>(MenuType::Settings, BuildSettings);
}

}  // namespace tovak::game
