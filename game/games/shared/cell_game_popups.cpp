/*
 * Fills the two popups that close a cell-game round and builds their object trees in code. When
 * the offered video has been watched, MineFailMenu raises the purchase event and passes the same
 * reward, with the round's multiplier, to MineRewardCollect for display. The builders share the
 * Popup and Button helpers and wire the created elements into the menus' layout fields.
 * CellGamePopupLayouts pairs each builder with its menu type, and Show navigates by that same
 * type, so the two must stay in step.
 */
#include "game/games/shared/cell_game_popups.h"

#include <utility>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/account/inventory_events.h"
#include "game/foundation/events/event_bus.h"
#include "game/foundation/text/format.h"
#include "game/foundation/text/localization_utils.h"
#include "game/foundation/text/number_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

// ---- MineRewardCollect

void MineRewardCollect::Show(std::shared_ptr<const Args> args) {
  // The pointer is converted to the base argument type, but the object behind it keeps its own
  // type, which lets RewardText find the multiplier again.
  MenuManager::Navigate(MenuType::RewardCollect, std::shared_ptr<const RewardCollect::Args>(std::move(args)));
}

std::string MineRewardCollect::RewardText(int64_t amount, const RewardCollect::Args* args) {
  // The cast yields null for plain reward-collect arguments and for null, and the text then ends
  // after the amount.
  const auto* mine = dynamic_cast<const Args*>(args);
  const std::string multiplier = mine ? Format("\n<size=%50>x{0}</size>", {mine->Multiplier()}) : std::string();
  return Format("<size=%150>{0}</size>\n<color=#efc944>{1}</color>{2}", {std::string(LocalizationUtils::Gem), amount, multiplier});
}

void MineRewardCollect::SetRewardText(int64_t amount) {
  // The amount comes in separately from the arguments, so a call with another amount keeps the
  // same multiplier line.
  if (rewardText) rewardText->text = RewardText(amount, CurrentArgs());
}

// ---- MineFailMenu

std::string MineFailMenu::RewardLine(int64_t reward) {
  if (reward <= 0) return {};
  return std::string(LocalizationUtils::Gem) + " " + NumberUtils::ToAbbreviatedValue(reward);
}

void MineFailMenu::OnAfterShow(const MenuParameter& param) {
  BaseReclaimMenu::OnAfterShow(param);
  // Missing arguments count as a reward of 0, which empties the label and clears any text from an
  // earlier showing.
  if (rewardText) rewardText->text = RewardLine(LatestArgs() ? LatestArgs()->Reward().Value() : 0);
}

void MineFailMenu::OnRewardedCompleted(const RewardedVideoShowCompleteArgs& result) {
  // Copied first: the base's return may show another menu that replaces the arguments.
  const std::shared_ptr<const Args> args = LatestArgs() ? std::make_shared<const Args>(*LatestArgs()) : nullptr;
  // The base finishes its return first; the payment and the reward popup follow, so that popup is
  // opened last.
  BaseReclaimMenu::OnRewardedCompleted(result);
  if (!args) return;
  // NOTE: paid now, in the frame of the watched video, not when the popup is collected: the popup only
  // shows what is already committed.
  const std::vector<ProductItem> reward{args->Reward()};
  // A reward of 0 raises no purchase, yet the popup below still opens. A reward of 750 at
  // multiplier 3 raises 750 once and shows 750 with x3.
  if (args->Reward().Value() > 0) Raise(GemPurchasedEvent(reward, EconomyPlace::Rewarded));
  MineRewardCollect::Show(std::make_shared<const MineRewardCollect::Args>(
      args->Multiplier(), RewardCollect::Args::Shown(reward, EconomyPlace::Rewarded)));
}

// ---- layouts

namespace {

using engine::GameObject;

constexpr engine::Color kDim{0, 0, 0, 0.6f};
constexpr engine::Color kPanel{0.12f, 0.1f, 0.2f, 1};
constexpr engine::Color kButton{0.95f, 0.7f, 0.15f, 1};

// Builds the part common to both popups: a root anchored to the parent's corners, with the dimming
// image and the menu component on it, and a centred panel handed back through the out parameter.
// Contents belong under the panel, while the menu sits on the root.
template <class T>
T* Popup(GameObject* parent, MenuType type, GameObject** panel) {
  GameObject* root = GameObject::Create(std::string(MenuTypeName(type)), parent);
  auto* rect = root->AddComponent<engine::RectTransform>();
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  root->AddComponent<engine::Image>()->color = kDim;
  T* menu = root->AddComponent<T>();
  menu->parentMenu = MenuType::Main;
  *panel = CenteredElement(root, "Panel", {900, 1200})->gameObject();
  (*panel)->AddComponent<engine::Image>()->color = kPanel;
  return menu;
}

// Positions count from the panel's centre with y upward. The panel is 1200 high, so its edges lie
// at 600 and -600, and a button at -400 covers -470 to -330. The caption's text is returned too,
// for menus that write it themselves.
std::pair<engine::Button*, engine::Text*> Button(GameObject* panel, std::string name, engine::Vector2 at, std::string caption = {}) {
  GameObject* object = CenteredElement(panel, std::move(name), {520, 140}, at)->gameObject();
  object->AddComponent<engine::Image>()->color = kButton;
  auto* button = object->AddComponent<engine::Button>();
  return {button, PlainText(object, "Text", {500, 120}, {}, 52, std::move(caption))};
}

MineRewardCollect* BuildMineRewardCollect(GameObject* parent) {
  GameObject* panel = nullptr;
  auto* menu = Popup<MineRewardCollect>(parent, MenuType::RewardCollect, &panel);
  GameObject* header = CenteredElement(panel, "Header", {800, 160}, {0, 480})->gameObject();
  PlainText(header, "Title", {800, 160}, {}, 80, "YOU WON");
  // The menu gets the container's transform, not the title's, so moving or scaling it carries the
  // text along. The reward below is built the same way.
  menu->headerTransform = header->transform();
  GameObject* reward = CenteredElement(panel, "Reward", {800, 320}, {0, 160})->gameObject();
  menu->rewardTransform = reward->transform();
  menu->rewardText = PlainText(reward, "Amount", {800, 320}, {}, 72);
  // Both buttons start without a caption; their texts are handed to the menu's fields.
  auto [ad, adText] = Button(panel, "AdCollectButton", {0, -200});
  menu->adCollectButton = ad;
  menu->adCollectButtonText = adText;
  // Here the video component sits on a child of the button, unlike in the fail popup, where it
  // shares the button's object.
  auto* video = GameObject::Create("RewardedVideo", ad->gameObject())->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = AdPlaces::reward_collect_rewarded;
  menu->rewardedVideoComp = video;
  auto [collect, collectText] = Button(panel, "CollectButton", {0, -400});
  menu->collectButton = collect;
  menu->collectButtonText = collectText;
  return menu;
}

MineFailMenu* BuildMineFailMenu(GameObject* parent) {
  GameObject* panel = nullptr;
  auto* menu = Popup<MineFailMenu>(parent, MenuType::MineFail, &panel);
  PlainText(panel, "Title", {800, 160}, {0, 480}, 80, "SO CLOSE!");
  menu->rewardText = PlainText(panel, "Reward", {800, 160}, {0, 250}, 72);
  menu->descriptionText = PlainText(panel, "Description", {800, 240}, {0, 40}, 44);
  auto [watch, watchText] = Button(panel, "ReclaimButton", {0, -250}, "WATCH & RECLAIM");
  (void)watchText;
  auto* video = watch->gameObject()->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
  video->adPlace = kCellGameReclaimPlace;
  menu->rewardedVideoButton = video;
  // This button covers -520 to -380 and the one above -320 to -180, which leaves a gap of 60.
  auto [reject, rejectText] = Button(panel, "RejectButton", {0, -450}, "NO THANKS");
  (void)rejectText;
  menu->rejectButton = reject;
  return menu;
}

}  // namespace

// Passes the builder functions, not finished popups; the parent is supplied when a builder is
// called.
std::vector<GameMenuLayout> CellGamePopupLayouts() {
  return {MenuLayoutOf<MineRewardCollect>(MenuType::RewardCollect, &BuildMineRewardCollect),
          MenuLayoutOf<MineFailMenu>(MenuType::MineFail, &BuildMineFailMenu)};
}

}  // namespace tovak::game
