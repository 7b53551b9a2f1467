#include "game/games/towerblock/tower_block_layout.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/towerblock/tower_block_board.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_stater.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kSky{0.42f, 0.68f, 0.94f, 1};
constexpr Color kBar{0.14f, 0.18f, 0.3f, 1};
constexpr Color kYellow{0.98f, 0.78f, 0.2f, 1};
constexpr Color kGreen{0.3f, 0.8f, 0.35f, 1};
constexpr Color kOption{0.2f, 0.28f, 0.46f, 1};
constexpr Color kOptionOn{0.98f, 0.78f, 0.2f, 1};
constexpr Vector2 kBoardSize{1080, 1300};
constexpr Vector2 kBoardCentre{0, 70};

engine::Image* Shown(engine::Image* image, std::string_view picture) {
  engine::ShowPicture(image, picture);
  return image;
}

engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                           std::function<void()> action) {
  engine::Image* image = Shown(Picture(parent, std::move(name), size, position, face), "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, 48, std::move(caption));
  if (action) OnClick(button, std::move(action));
  return button;
}

// An option of a tower or risk selector: its name, the selected mark, the unlock video and one object per
// unlock state.
template <class TItem>
engine::Prefab<TItem> OptionTemplate(AdPlaces place) {
  return engine::Prefab<TItem>::Make("Option", [place](GameObject* parent) {
    constexpr Vector2 size{190, 96};
    engine::Image* face = Shown(Picture(parent, "Option", size, {}, kOption), "button");
    GameObject* object = face->gameObject();
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    auto* item = object->AddComponent<TItem>();
    OnClick(button, [item] { item->Select(); });
    item->selectedImage = Shown(Picture(object, "Selected", size, {}, kOptionOn), "button");
    item->descriptionTexts = {PlainText(object, "Name", {180, 50}, {0, 14}, 38)};
    GameObject* unlock = CenteredElement(object, "Unlock", {56, 56}, {70, 22})->gameObject();
    auto* video = unlock->AddComponent<BaseRewardedVideoBtn>();
    video->adPlace = place;
    video->loadingObj = CenteredElement(unlock, "Loading", {36, 36}, {})->gameObject();
    video->loadingObj->SetActive(false);
    item->rewardedButton = video;
    using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;
    std::vector<ItemsBy<ButtonType, GameObject>> marks;
    for (int state = 0; state <= static_cast<int>(ButtonType::FirstLocked); ++state) {
      GameObject* mark = CenteredElement(object, "State" + std::to_string(state), size, {})->gameObject();
      const auto type = static_cast<ButtonType>(state);
      if (type == ButtonType::Rewarded) Shown(Picture(mark, "VideoBadge", {32, 32}, {0, -28}, Color::white()), "video-badge");
      if (type == ButtonType::Locked || type == ButtonType::FirstLocked)
        Shown(Picture(mark, "Padlock", {30, 30}, {0, -28}, Color::white()), "padlock");
      marks.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
    }
    item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(marks));
    return item;
  });
}

class TowerBoardSelector final : public BoardSelector {
 protected:
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    BoardSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName(TowerBlockBoardOptionName(DescriptionAt(index)));
    return item;
  }
};

class TowerRiskSelector final : public RiskSelector {
 protected:
  RiskFactorSelectionItem* SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    RiskSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName(TowerBlockRiskOptionName(index));
    return item;
  }
};

template <class TSelector, class TItem>
TSelector* Options(GameObject* parent, std::string name, float y, AdPlaces place) {
  GameObject* object = CenteredElement(parent, std::move(name), {1000, 100}, {0, y})->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  engine::RectTransform* row = CenteredElement(object, "Row", {1000, 100}, {});
  auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(24);
  layout->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  selector->itemContainer = row;
  selector->forceLayoutRect = true;
  selector->selectionItemTemplate = OptionTemplate<TItem>(place);
  return selector;
}

ChickenRoadGameControlGroup* Panel(GameObject* root, TowerBlockMainMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 400}, {0, -750})->gameObject();
  auto* panel = object->AddComponent<ChickenRoadGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 220}, {0, 95})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->relationship = SelectionRelationship::BoardDependentRisk;
  selection->boardSelector = Options<TowerBoardSelector, BoardSelectionItem>(options, "BoardSelector", 55, AdPlaces::board_selection_rewarded);
  selection->riskSelector = Options<TowerRiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", -55, AdPlaces::risk_factor_selection_rewarded);
  panel->selectionController = selection;

  GameObject* bets = CenteredElement(object, "BetArea", {560, 120}, {-250, -110})->gameObject();
  auto* betGroup = bets->AddComponent<engine::CanvasGroup>();
  panel->betSelector = bets->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(bets, "Bet Minus", {110, 110}, {-215, 0}, kYellow, "-", {});
  panel->nextBetButton = FaceButton(bets, "Bet Plus", {110, 110}, {215, 0}, kYellow, "+", {});
  panel->betText = PlainText(bets, "BetText", {300, 110}, {}, 54);

  engine::Button* play = FaceButton(object, kTowerBlockPlayButtonName, {250, 130}, {160, -110}, kGreen, "PLAY",
                                    [menu] { menu->OnPlayButtonClick(false); });
  engine::Button* go = FaceButton(object, kTowerBlockGoButtonName, {250, 130}, {160, -110}, kGreen, "DROP", [menu] { menu->OnDropButtonClick(); });
  panel->goCanvasGroup = go->gameObject()->AddComponent<engine::CanvasGroup>();
  using Main = ChickenRoadGameControlGroup::ButtonStates;
  panel->buttonState = StateBy<Main, GameObject>({{Main::Play, {play->gameObject()}}, {Main::Go, {go->gameObject()}}});
  panel->buttonState.SetState(Main::Play);
  engine::Button* collect = FaceButton(object, kTowerBlockCollectButtonName, {230, 130}, {420, -110}, kYellow, "CASH",
                                       [menu] { menu->OnCollectButtonClick(); });
  panel->collectCanvasGroup = collect->gameObject()->AddComponent<engine::CanvasGroup>();
  panel->playLoading = PlainText(object, "PlayLoading", {250, 30}, {160, -30}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

GameObject* TopBar(GameObject* root) {
  engine::Image* bar = Shown(Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar), "bar");
  GameObject* object = bar->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {})->gameObject()->AddComponent<GemDisplay>();
  Shown(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  engine::Button* store = FaceButton(object, "Store Button", {130, 110}, {-450, 0}, kYellow, "", [] { MenuManager::Navigate(MenuType::Store); });
  Shown(Picture(store->gameObject(), "Icon", {70, 70}, {}, Color::white()), "icon-store");
  engine::Button* settings =
      FaceButton(object, "Settings Button", {130, 110}, {450, 0}, kYellow, "", [] { MenuManager::Navigate(MenuType::Settings); });
  Shown(Picture(settings->gameObject(), "Icon", {70, 70}, {}, Color::white()), "icon-settings");
  return object;
}

// The machine's area between rounds and during a round: the board slides up a little while playing.
RectStater* AreaStates(GameObject* root, engine::RectTransform* area) {
  auto* stater = area->gameObject()->AddComponent<RectStater>();
  engine::RectTransform* resting = CenteredElement(root, "AreaReadyToPlay", kBoardSize, kBoardCentre);
  engine::RectTransform* playing = CenteredElement(root, "AreaInGame", kBoardSize, {kBoardCentre.x, kBoardCentre.y + 30});
  stater->states = {resting, playing};
  return stater;
}

}  // namespace

std::string TowerBlockBoardOptionName(const std::string& description) { return "Board " + description; }
std::string TowerBlockRiskOptionName(int32_t index) { return "Risk " + std::to_string(index); }

TowerBlockMainMenu* BuildTowerBlockMainMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kSky;
  engine::ShowPicture(backdrop, "sky");
  auto* menu = root->AddComponent<TowerBlockMainMenu>();
  menu->isRoot = true;
  const TowerBlockBoard board = BuildTowerBlockBoard(root, kBoardCentre, kBoardSize);
  menu->machine = board.machine;
  menu->machineRectStater = AreaStates(root, board.area);
  GameObject* topBar = TopBar(root);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  menu->controlGroups.push_back(Panel(root, menu));
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
