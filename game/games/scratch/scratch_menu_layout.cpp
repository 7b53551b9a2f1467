#include "game/games/scratch/scratch_menu_layout.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/grid_layout_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/scratch/scratch_play_tutorial.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/widgets/sound_library.h"
#include "game/identity/leaderboard_button.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.12f, 0.3f, 0.22f, 1};  // a green card table
constexpr Color kBar{0.08f, 0.2f, 0.15f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.2f, 0.42f, 0.32f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kCellFace{1, 0.97f, 0.88f, 1};
constexpr Color kCellText{0.45f, 0.2f, 0.05f, 1};
constexpr Vector2 kCardSize{900, 1000};
constexpr Vector2 kCellArea{800, 800};
constexpr Vector2 kOptionSize{200, 104};

engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                           float fontSize, std::function<void()> action = {}) {
  engine::Image* image = Picture(parent, std::move(name), size, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, fontSize, std::move(caption));
  if (action) OnClick(button, std::move(action));
  return button;
}

// One labelled cell: its face, the prize amount and the dimming of a lost cell.
engine::Prefab<ScratchItem> CellPrefab() {
  return engine::Prefab<ScratchItem>::Make("Cell", [](GameObject* parent) {
    GameObject* object = GameObject::Create("Cell", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({240, 240});
    auto* item = object->AddComponent<ScratchItem>();
    GameObject* body = CenteredElement(object, "Body", {240, 240}, {})->gameObject();
    RectTransformUtils::Stretch(body->GetComponent<engine::RectTransform>());
    engine::Image* face = Picture(body, "Face", {240, 240}, {}, kCellFace);
    RectTransformUtils::Stretch(face->rectTransform());
    engine::ShowPicture(face, "panel");
    engine::Image* gem = Picture(body, "Gem", {70, 70}, {0, 45}, Color::white());
    engine::ShowPicture(gem, "gem");
    item->label = PlainText(body, "Amount", {220, 80}, {0, -40}, 54);
    item->label->color = kCellText;
    engine::Image* dim = Picture(body, "Dim", {240, 240}, {}, Color{0.1f, 0.1f, 0.1f, 1});
    RectTransformUtils::Stretch(dim->rectTransform());
    engine::ShowPicture(dim, "panel");
    dim->raycastTarget = false;
    item->canvasGroup = dim->gameObject()->AddComponent<engine::CanvasGroup>();
    item->canvasGroup->alpha = 0;
    item->canvasGroup->blocksRaycasts = false;
    item->animatable = body->transform();
    return item;
  });
}

}  // namespace

engine::Prefab<TovakScratchCard> ScratchCardPrefab() {
  return engine::Prefab<TovakScratchCard>::Make("ScratchCard", [](GameObject* parent) {
    GameObject* object = GameObject::Create("ScratchCard", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta(kCardSize);
    auto* ticket = object->AddComponent<engine::Image>();
    engine::ShowPicture(ticket, "scratch-card");
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* swipe = object->AddComponent<SwipeCard>();
    swipe->targetRect = rect;
    swipe->canvasGroup = group;
    // NOTE: the card leaves the table only through its finish, which reports it; a fling by hand would
    // hide it without one and leave the table empty.
    swipe->enableInput = false;
    auto* card = object->AddComponent<TovakScratchCard>();
    card->swipeCard = swipe;
    card->itemTemplate = CellPrefab();

    engine::Text* title = PlainText(object, "Title", {800, 80}, {0, 440}, 52, "MATCH 3 TO WIN");
    title->color = Color{0.45f, 0.2f, 0.05f, 1};

    engine::RectTransform* content = CenteredElement(object, "Content", kCellArea, {0, -40});
    auto* grid = content->gameObject()->AddComponent<engine::GridLayoutGroup>();
    grid->SetSpacing({16, 16});
    grid->SetStartCorner(engine::GridLayoutGroup::Corner::UpperLeft);
    grid->SetChildAlignment(engine::TextAnchor::MiddleCenter);
    card->content = content;
    card->gridLayoutGroup = grid;

    engine::RectTransform* surfaceRect = CenteredElement(object, kScratchSurfaceName, kCellArea, {0, -40});
    GameObject* surface = surfaceRect->gameObject();
    auto* foil = surface->AddComponent<engine::RawImage>();
    foil->SetTexture(std::make_shared<const engine::Texture2D>(engine::Texture2D{"scratch-foil", 0, 0}));
    card->scratchCanvasGroup = surface->AddComponent<engine::CanvasGroup>();
    card->scratchMask = surface->AddComponent<ScratchCardMaskVeil>();
    card->scratchSurface = surface->transform();

    auto* tracker = object->AddComponent<ScratchItemTracker>();
    tracker->scratchCardMask = card->scratchMask;
    tracker->gridLayoutGroup = grid;
    card->itemTracker = tracker;

    GameObject* handLayer = CenteredElement(object, "HandLayer", kCellArea, {0, -40})->gameObject();
    engine::Image* hand = Picture(handLayer, "Hand", {150, 150}, {}, Color::white());
    engine::ShowPicture(hand, "hand");
    hand->raycastTarget = false;
    card->handRect = hand->rectTransform();
    hand->gameObject()->SetActive(false);
    return card;
  });
}

namespace {

template <class TItem>
engine::Prefab<TItem> OptionPrefab(AdPlaces place) {
  return engine::Prefab<TItem>::Make("Option", [place](GameObject* parent) {
    GameObject* object = GameObject::Create("Option", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta(kOptionSize);
    auto* face = object->AddComponent<engine::Image>();
    face->color = kOptionFace;
    engine::ShowPicture(face, "button");
    auto* button = object->AddComponent<engine::Button>();
    button->targetGraphic = face;
    auto* item = object->AddComponent<TItem>();
    OnClick(button, [item] { item->Select(); });
    item->selectedImage = Picture(object, "Selected", kOptionSize, {}, kOptionSelected);
    engine::ShowPicture(item->selectedImage.get(), "button");
    item->descriptionTexts = {PlainText(object, "Name", {190, 56}, {0, 16}, 40)};
    GameObject* rewarded = CenteredElement(object, "Unlock", {60, 60}, {80, 25})->gameObject();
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
      if (type == ButtonType::Rewarded)
        engine::ShowPicture(Picture(mark, "VideoBadge", {34, 34}, {-62, -28}, Color::white()), "video-badge");
      if (type == ButtonType::Locked || type == ButtonType::FirstLocked)
        engine::ShowPicture(Picture(mark, "Padlock", {30, 30}, {-74, -28}, Color::white()), "padlock");
      groups.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
    }
    item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(groups));
    return item;
  });
}

class ScratchCardSelector final : public BoardSelector {
 protected:
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    BoardSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName(ScratchCardOptionName(DescriptionAt(index)));
    return item;
  }
};

template <class TSelector, class TItem>
TSelector* OptionRow(GameObject* parent, std::string name, float y, AdPlaces place) {
  GameObject* object = CenteredElement(parent, std::move(name), {1000, kOptionSize.y}, {0, y})->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  auto* items = CenteredElement(object, "Options", {1000, kOptionSize.y}, {});
  auto* row = items->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(20);
  row->SetChildAlignment(engine::TextAnchor::MiddleCenter);
  row->SetChildControlWidth(false);
  row->SetChildControlHeight(false);
  row->SetChildForceExpandWidth(false);
  row->SetChildForceExpandHeight(false);
  selector->itemContainer = items;
  selector->forceLayoutRect = true;
  selector->selectionItemTemplate = OptionPrefab<TItem>(place);
  return selector;
}

engine::Button* BarButton(GameObject* parent, std::string name, float x, std::string caption, std::string_view icon,
                          std::function<void()> action) {
  engine::Button* button = FaceButton(parent, std::move(name), {120, 100}, {x, 0}, kButtonFace, std::move(caption), 20, std::move(action));
  auto* label = button->GetComponentInChildren<engine::Text>(true);
  label->rectTransform()->SetSizeDelta({120, 30});
  label->rectTransform()->SetAnchoredPosition({0, -30});
  engine::ShowPicture(Picture(button->gameObject(), "Icon", {60, 60}, {0, 12}, Color::white()), icon);
  return button;
}

GameObject* TopBar(GameObject* root, ScratchMenu* menu) {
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

GameControlGroup* ControlPanel(GameObject* root, ScratchMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 360}, {0, -760})->gameObject();
  auto* panel = object->AddComponent<GameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 120}, {0, 100})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->boardSelector = OptionRow<ScratchCardSelector, BoardSelectionItem>(options, "CardSelector", 0,
                                                                                AdPlaces::board_selection_rewarded);
  selection->riskSelector = OptionRow<RiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", 0,
                                                                             AdPlaces::risk_factor_selection_rewarded);
  panel->selectionController = selection;

  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -70})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kScratchBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, kScratchBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  FaceButton(object, kScratchPlayButtonName, {340, 130}, {330, -70}, kPlayFace, "PLAY", 44, [menu] { menu->OnPlayButtonClick(false); });
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, 10}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

}  // namespace

std::string ScratchCardOptionName(const std::string& description) { return "Card " + description; }

ScratchMenu* BuildScratchMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kBackdrop;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<ScratchMenu>();
  menu->isRoot = true;
  menu->scratchSound = LoadSound(sounds::kReveal);

  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};

  engine::RectTransform* table = CenteredElement(root, "Table", {1080, 1100}, {0, 120});
  auto* machine = table->gameObject()->AddComponent<ScratchMachine>();
  machine->cardContainer = table;
  machine->scratchCardTemplate = ScratchCardPrefab();
  menu->machine = machine;

  menu->controlGroups.push_back(ControlPanel(root, menu));

  // The first-time tutorial: the card's hand and the table above the dim, its line at the bottom.
  GameObject* tutorialObject = CenteredElement(root, "ScratchPlayTutorial", {1080, 1920}, {})->gameObject();
  RectTransformUtils::Stretch(tutorialObject->GetComponent<engine::RectTransform>());
  auto* tutorial = tutorialObject->AddComponent<ScratchPlayTutorial>();
  tutorial->machine = machine;
  tutorial->highlightObjects = {engine::Ref<GameObject>(table->gameObject())};
  tutorial->tutorialDescription = LocalizedString{std::string(LocalizationUtils::Table), kScratchTutorialEntry, {}};
  engine::Text* line = PlainText(tutorialObject, "Description", {1000, 160}, {}, 46);
  tutorial->descriptionText = line;
  line->gameObject()->SetActive(false);
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
