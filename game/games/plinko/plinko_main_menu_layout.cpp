/*
 * Builds the whole Plinko screen as an object tree in code, from the tinted backdrop down to the
 * tutorial scripts. BuildPlinkoMainMenu creates an inactive root with the menu component, then
 * fills it area by area and stores what the menu needs in the menu's fields. Later steps read
 * those fields, so order matters: the machine comes before the power-ups, and both the machine and
 * the control panel come before the tutorials. Button clicks go to the menu, to the menu manager
 * or to a selection item. The root is activated once everything is wired.
 */
#include "game/games/plinko/plinko_main_menu_layout.h"

#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/plinko/plinko_board_layout.h"
#include "game/games/plinko/plinko_machines.h"
#include "game/games/plinko/plinko_power_ups_layout.h"
#include "game/games/plinko/plinko_tutorials.h"
#include "game/games/shared/board_tutorial_scripts.h"
#include "game/games/plinko/win_history.h"
#include "game/identity/leaderboard_button.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/selection_controller.h"
#include "game/meta/endlesschain/endless_chain_button.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/sound_library.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.2f, 0.15f, 0.4f, 1};  // the background picture's tint: its centre
constexpr Color kBar{0.14f, 0.11f, 0.26f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
// Tints the tile's own face; the selected colour belongs to a second picture of the same size laid
// on the tile, so selecting does not need to recolour this one.
constexpr Color kOptionFace{0.26f, 0.22f, 0.42f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
// A board or risk option: its name above, its video or lock mark below, each clear of the tile's edges.
constexpr Vector2 kOptionSize{200, 104};
// Distance between the centres of the board row and the risk row. Tiles are 104 high, so 116
// leaves a gap of 12 between the rows.
constexpr float kOptionRowSpacing = 116;

// A face with a caption and a button; the action runs on its clicks.
engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face,
                           std::string caption, std::function<void()> action = {}) {
  // The picture serves both as the visible face and as the button's target graphic, so a caller
  // that wants another look has to change this one image.
  engine::Image* image = Picture(parent, std::move(name), size, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, 44, std::move(caption));
  // With no action given, no handler is attached here. The bet minus and plus buttons rely on
  // that: they are only handed to the control panel as its prevBetButton and nextBetButton.
  if (action) OnClick(button, std::move(action));
  return button;
}

// An option of a board or risk selector: a face that selects it, its name, the selected mark, the
// unlock-video button and one state object per unlock state (the video and lock marks shown).
template <class TItem>
engine::Prefab<TItem> OptionPrefab(AdPlaces place) {
  // The lambda is kept in the prefab and runs after this function has returned, so the ad place is
  // captured by value; a reference to the parameter would dangle.
  return engine::Prefab<TItem>::Make("Option", [place](GameObject* parent) {
    GameObject* object = GameObject::Create("Option", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kOptionSize);
    auto* face = object->AddComponent<engine::Image>();
    face->color = kOptionFace;
    engine::ShowPicture(face, "button");
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    auto* item = object->AddComponent<TItem>();
    // The item pointer is captured raw, which works because button and item sit on the same
    // object. The handler has to be attached after the item component exists.
    OnClick(button, [item] { item->Select(); });
    // Same size and same picture as the face, so it covers the tile when shown. It is created
    // ahead of the name and the state marks and so precedes them among the tile's children.
    item->selectedImage = Picture(object, "Selected", kOptionSize, {}, kOptionSelected);
    engine::ShowPicture(item->selectedImage.get(), "button");
    item->descriptionTexts = {PlainText(object, "Name", {190, 56}, {0, 16}, 40)};
    GameObject* rewarded = CenteredElement(object, "Unlock", {60, 60}, {80, 25})->gameObject();
    auto* video = rewarded->AddComponent<BaseRewardedVideoBtn>();
    video->adPlace = place;
    video->loadingObj = CenteredElement(rewarded, "Loading", {40, 40}, {})->gameObject();
    // The button starts without its loading mark; whoever shows the mark has to activate the
    // object.
    video->loadingObj->SetActive(false);
    item->rewardedButton = video;
    using ButtonType = BaseButtonRewardedSelectionItem::ButtonType;
    std::vector<ItemsBy<ButtonType, GameObject>> groups;
    // Walks the enum values from 0 up to FirstLocked, so the values must stay contiguous, and a
    // state added after FirstLocked would get no object until this bound is moved.
    for (int state = 0; state <= static_cast<int>(ButtonType::FirstLocked); ++state) {
      const auto type = static_cast<ButtonType>(state);
      // A mark object is made for each state visited, even where nothing is drawn in it. States
      // other than Rewarded, Locked and FirstLocked get an empty one, so the lookup by state still
      // has an entry for them.
      GameObject* mark = CenteredElement(object, "State" + std::to_string(state), kOptionSize, {})->gameObject();
      if (type == ButtonType::Rewarded) {
        PlainText(mark, "Video", {190, 30}, {0, -28}, 24, "AD");
        engine::ShowPicture(Picture(mark, "VideoBadge", {34, 34}, {-62, -28}, Color::white()), "video-badge");
      }
      if (type == ButtonType::Locked || type == ButtonType::FirstLocked) {
        PlainText(mark, "Lock", {190, 30}, {0, -28}, 24, "LOCKED");
        engine::ShowPicture(Picture(mark, "Padlock", {30, 30}, {-74, -28}, Color::white()), "padlock");
      }
      // Groups pair one state with a list of objects; here the list holds just the one mark, named
      // after the state's number, such as "State0".
      groups.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
    }
    item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(groups));
    return item;
  });
}

// The selectors whose options carry names a script can tap.
class PlinkoBoardSelector final : public BoardSelector {
 protected:
  // The base fills the item first, then the object is renamed from the description at this index.
  // Renaming on each call keeps the name right if an item is set again for another index.
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    BoardSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName(PlinkoBoardOptionName(DescriptionAt(index)));
    return item;
  }
};

class PlinkoRiskSelector final : public RiskSelector {
 protected:
  // Same pattern as the board selector, but the name comes from the index, so it does not change
  // with the risk's displayed text.
  RiskFactorSelectionItem* SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    RiskSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName(PlinkoRiskOptionName(index));
    return item;
  }
};

// TSelector is the row's controller and TItem the component on its tiles, so the two must fit each
// other. The ad place goes both to the selector and to the unlock button of the tiles.
template <class TSelector, class TItem>
TSelector* OptionRow(GameObject* parent, std::string name, float y, AdPlaces place) {
  GameObject* object = CenteredElement(parent, std::move(name), {1000, kOptionSize.y}, {0, y})->gameObject();
  // ControlPanel fetches this group from the selector's object to block the row during play;
  // without it that list would hold a null entry.
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  auto* items = CenteredElement(object, "Options", {1000, kOptionSize.y}, {});
  auto* row = items->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(20);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  // With child control and forced expansion off, tiles keep the size set in their prefab. At 200
  // wide with 20 between them, four tiles take 4 * 200 + 3 * 20 = 860 of the row's 1000, while
  // five would need 1080.
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  selector->itemContainer = items;
  selector->forceLayoutRect = true;
  selector->selectionItemTemplate = OptionPrefab<TItem>(place);
  return selector;
}

// A button of the top bar: a narrow face with its icon over a small caption.
engine::Button* BarButton(GameObject* parent, std::string name, float x, std::string caption, std::string_view icon,
                          std::function<void()> action) {
  engine::Button* button = FaceButton(parent, std::move(name), {110, 100}, {x, 0}, kButtonFace, std::move(caption), std::move(action));
  // The search must include inactive objects, because the screen's root stays inactive during
  // building. The caption is the only text on the button at this point, so the first match is the
  // right one.
  auto* label = button->GetComponentInChildren<engine::Text>(true);  // built inactive
  label->fontSize = 20;
  // FaceButton made the caption as large as the face; here it shrinks to a strip in the lower
  // part, which leaves the upper part to the icon.
  label->rectTransform()->SetSizeDelta({110, 30});
  label->rectTransform()->SetAnchoredPosition({0, -30});
  engine::ShowPicture(Picture(button->gameObject(), "Icon", {60, 60}, {0, 12}, Color::white()), icon);
  return button;
}

// The balance between the menu buttons: store, fortune wheel and leaderboard on the left; more apps,
// remove ads and settings on the right.
GameObject* TopBar(GameObject* root, PlinkoMainMenu* menu) {
  // Horizontal budget of the 1080 wide bar: buttons are 110 wide and 115 apart, so the left three
  // span -540 to -200 and the right three mirror them. The balance in the middle spans -190 to
  // 190, leaving 10 on either side.
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  // BuildPlinkoMainMenu looks this group up on the returned object to block the bar during play.
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  BarButton(object, kPlinkoStoreButtonName, -485, "STORE", "icon-store", [] { MenuManager::Navigate(MenuType::Store); });
  BarButton(object, kPlinkoFortuneWheelButtonName, -370, "WHEEL", "icon-wheel", [menu] { menu->OnFortuneWheelBtnClicked(); });
  engine::Button* leaderboard =
      BarButton(object, kPlinkoLeaderboardButtonName, -255, "TOP", "icon-leaderboard", [menu] { menu->OnLeaderboardButtonClicked(); });
  // The rank-changed tooltip points at the leaderboard button.
  auto* rankTooltip = leaderboard->gameObject()->AddComponent<LeaderboardButton>();
  rankTooltip->tooltipParent = engine::AsRectTransform(leaderboard->transform());
  BarButton(object, kPlinkoMoreAppsButtonName, 255, "APPS", "icon-more-apps", [menu] { menu->OnOtherGamesButtonClicked(); });
  engine::Button* removeAds = BarButton(object, kPlinkoRemoveAdsButtonName, 370, "NO ADS", "icon-no-ads",
                                        [menu] { menu->OnRemoveAdsBtnClicked(); });
  menu->removeAdsTooltipParent = removeAds->GetComponent<engine::RectTransform>();
  BarButton(object, kPlinkoSettingsButtonName, 485, "SETTINGS", "icon-settings", [] { MenuManager::Navigate(MenuType::Settings); });
  // The endless chain's cool-down button hangs below the bar's left end, under the win-history strip.
  AddEndlessChainButton(object, {130, 130}, {-400, -210});
  return object;
}

// Inside the panel the option rows are centred at 158 and 42, and the bet area and play button at
// -110. The bet area ends at x 120 and the play button starts at 160, so widening either one soon
// makes them touch.
GameControlGroup* ControlPanel(GameObject* root, PlinkoMainMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 360}, {0, -760})->gameObject();
  auto* panel = object->AddComponent<GameControlGroup>();

  GameObject* options = CenteredElement(object, "Options", {1080, 2 * kOptionRowSpacing}, {0, 100})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->relationship = SelectionRelationship::BoardDependentRisk;
  selection->boardSelector =
      OptionRow<PlinkoBoardSelector, BoardSelectionItem>(options, "BoardSelector", kOptionRowSpacing / 2,
                                                         AdPlaces::board_selection_rewarded);
  selection->riskSelector =
      OptionRow<PlinkoRiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", -kOptionRowSpacing / 2,
                                                             AdPlaces::risk_factor_selection_rewarded);
  panel->selectionController = selection;

  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -110})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kPlinkoBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-");
  panel->nextBetButton = FaceButton(betArea, kPlinkoBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+");
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  FaceButton(object, kPlinkoPlayButtonName, {340, 130}, {330, -110}, kPlayFace, "PLAY",
             [menu] { menu->OnPlayButtonClick(false); });
  // Fits the gap between the risk row, whose lower edge is at -10, and the play button, whose
  // upper edge is at -45: the line spans -45 to -15.
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, -30}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  // Each blocked group on its selector's own object: the power-ups leave selectors out by their objects.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

// The floating win texts: an amount over a decoration per win kind (Default to SlotBigWin).
FloatingPopupEffectCreator* WinPopups(GameObject* root) {
  GameObject* object = CenteredElement(root, "WinPopups", {1080, 1920}, {})->gameObject();
  auto* creator = object->AddComponent<FloatingPopupEffectCreator>();
  // A chip landing; the slot wins ring louder by their kind (SlotSmallWin to SlotBigWin).
  if (engine::AudioClipPtr landing = LoadSound(sounds::kChipLand)) creator->sounds = {landing};
  const engine::AudioClipPtr win = LoadSound(sounds::kWin);
  // The position in this list is the win kind, in the same order as the decorations below. The
  // leading null holds the place of Default; dropping it would shift the louder sounds to the
  // wrong kinds.
  creator->effectSounds = {nullptr, win, win, LoadSound(sounds::kBigWin)};
  creator->itemTemplate = engine::Prefab<FloatingPopupEffectItem>::Make("WinPopup", [](GameObject* parent) {
    GameObject* popup = CenteredElement(parent, "WinPopup", {240, 90}, {})->gameObject();
    auto* item = popup->AddComponent<FloatingPopupEffectItem>();
    item->canvasGroup = popup->AddComponent<engine::CanvasGroup>();
    item->displayText = PlainText(popup, "Amount", {240, 90}, {}, 48);
    // One tint per win kind, declared inside the lambda so that it exists whenever the prefab is
    // instantiated. The first has alpha 0, so a Default popup shows no glow, and the others grow
    // stronger from 0.35 to 0.55.
    const Color glow[] = {{1, 1, 1, 0}, {0.6f, 1, 0.6f, 0.35f}, {1, 0.8f, 0.3f, 0.45f}, {1, 0.4f, 0.3f, 0.55f}};
    for (int kind = 0; kind < 4; ++kind) {
      engine::Image* decoration = Picture(popup, "Win" + std::to_string(kind), {260, 100}, {}, glow[kind]);
      engine::ShowPicture(decoration, "glow");
      item->winObjects.emplace_back(decoration->gameObject());
    }
    return item;
  });
  return creator;
}

// The screen's tutorial scripts, each with its description line; the service runs them when the
// configuration switches them on.
void AddTutorials(GameObject* root, PlinkoMainMenu* menu, GameControlGroup* panel, engine::Button* play) {
  engine::ConstructionScope scope;
  GameObject* tutorials = CenteredElement(root, "Tutorials", {1080, 1920}, {})->gameObject();
  // Gives a tutorial its own description text, hidden at first, and returns the same pointer with
  // its concrete type, so callers can go on to set fields specific to that tutorial.
  auto described = [tutorials](auto* tutorial) {
    tutorial->descriptionText = PlainText(tutorial->gameObject(), "Description", {900, 200}, {0, -300}, 44);
    tutorial->descriptionText->gameObject()->SetActive(false);
    return tutorial;
  };
  auto* playTutorial = described(CenteredElement(tutorials, "PlayTutorial", {0, 0})->gameObject()->AddComponent<PlayTutorial>());
  // When no play button was found, the tutorial's field is left unset instead of being
  // dereferenced here.
  if (play) playTutorial->playButton = play->gameObject();
  SelectionController* selection = panel->selectionController.get();
  auto* risk = described(CenteredElement(tutorials, "RiskSelectionTutorial", {0, 0})->gameObject()->AddComponent<RiskSelectionTutorial>());
  // The selection controller's field has a more general type, so a cast is needed. It yields null
  // if the row is ever built with a selector not derived from RiskSelector.
  risk->selector = dynamic_cast<RiskSelector*>(selection->riskSelector.get());
  risk->machine = menu->machine.get();
  // Dereferences the machine, so the menu's machine must be set before AddTutorials is called.
  risk->slotController = menu->machine->GetSlotController();
  auto* board = described(
      CenteredElement(tutorials, "BoardSelectionTutorial", {0, 0})->gameObject()->AddComponent<ClassicBoardSelectionTutorial>());
  if (auto* boards = dynamic_cast<BoardSelector*>(selection->boardSelector.get())) {
    board->itemsParent = boards->itemContainer.get();
    board->staticHighlights = {engine::Ref<GameObject>(boards->gameObject())};
  }
  board->tutorialDescription = "BOARD_SELECTION.TUTORIAL";
  board->gameControlGroup = panel;
  auto* basket = described(CenteredElement(tutorials, "BasketWithAdsTutorial", {0, 0})->gameObject()->AddComponent<BasketWithAdsTutorial>());
  basket->slotController = menu->machine->GetSlotController();
}

}  // namespace

// The board selector names its tiles through this function, so a script that builds the name the
// same way finds the tile. A description of "12" gives "Board 12".
std::string PlinkoBoardOptionName(const std::string& description) { return "Board " + description; }
// Uses the index as passed, counted from 0 if the caller does so: index 2 gives "Risk 2".
std::string PlinkoRiskOptionName(int32_t index) { return "Risk " + std::to_string(index); }

PlinkoMainMenu* BuildPlinkoMainMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  // Kept inactive until the end, so components added below do not run on an active screen while
  // their fields are still empty.
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kBackdrop;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<PlinkoMainMenu>();
  menu->isRoot = true;

  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};

  // The strip is 60 high around y 770, spanning 740 to 800, and so meets the lower edge of the top
  // bar at 880 - 80 = 800.
  BuildWinHistory(CenteredElement(root, "WinHistoryArea", {1080, 60}, {0, 770}));
  auto* boardArea = CenteredElement(root, "BoardArea", kPlinkoBoardRootSize, {0, 80});
  PlinkoBoard<DeterministicChipSpawner> board = BuildPlinkoBoard<DeterministicChipSpawner>(boardArea);
  menu->machine = AddPlinkoMachine<StandardPlinkoMachine>(board);
  // Needs the finished board and the machine, so it has to follow both lines above; the root is
  // passed as well.
  const PlinkoPowerUps powerUps = AddPlinkoPowerUps(board, menu->machine.get(), root);
  menu->shieldController = powerUps.shield;
  menu->jackpotController = powerUps.jackpot;
  menu->multiplyGateController = powerUps.multiplyGate;
  menu->bonusItemController = powerUps.bonusItems;
  menu->bonusBar = powerUps.bonusBar;
  AddPlinkoPowerUpButtons(root);
  // Parented to the chip layer, not the root, so it shares the chips' coordinates. Its alpha of 0
  // makes it invisible until something raises it.
  menu->ballGlow = Picture(board.chipLayer->gameObject(), "BallGlow", {240, 80}, {}, Color{1, 1, 0.6f, 0});
  engine::ShowPicture(menu->ballGlow.get(), "glow");

  menu->effectCreator = WinPopups(root);
  GameControlGroup* panel = ControlPanel(root, menu);
  menu->controlGroups.push_back(panel);
  engine::Button* play = nullptr;
  // ControlPanel returns only the panel, so the play button is found again by its object name,
  // inactive objects included. If the name is missing, play stays null, and if it occurs twice,
  // the last match wins.
  for (engine::Button* button : panel->GetComponentsInChildren<engine::Button>(true))
    if (button->gameObject()->name() == kPlinkoPlayButtonName) play = button;
  AddTutorials(root, menu, panel, play);
  // Must stay the last step before returning: the machine, control group, popups and tutorials are
  // all in place by now.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
