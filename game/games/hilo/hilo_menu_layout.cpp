/*
 * Builds the whole screen in code and wires it together. BuildHiloMenu creates the root and the
 * menu, Table adds the machine, ControlPanel adds the betting and in-round controls, and the
 * tutorial comes last because it points at objects made by the others. Parts are joined by filling
 * public fields, so an object has to exist before the field that refers to it is set. Button
 * clicks go to the menu through lambdas, while the table card and the history slot are prefabs
 * whose lambdas build an instance under a given parent. Offsets are measured from the parent's
 * centre, with y growing upwards.
 */
#include "game/games/hilo/hilo_menu_layout.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/games/hilo/hilo_play_tutorial.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using screen_layout::FaceButton;
using screen_layout::ShownPicture;
using screen_layout::kBar;
using screen_layout::kButtonFace;

constexpr Color kBackdrop{0.05f, 0.3f, 0.18f, 1};  // a card table's felt
// Shared by the play and collect buttons, the two main actions of their control groups.
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
// Used for the front of a table card and for an achieved history slot, so the two look alike.
constexpr Color kCardFace{0.98f, 0.97f, 0.93f, 1};
constexpr Color kCardBack{0.55f, 0.12f, 0.18f, 1};
constexpr Color kSlot{0.12f, 0.16f, 0.32f, 1};
// Sizes both the machine's card container and the cards themselves; changing it keeps the two in
// step, but the rank's font size is set separately.
constexpr Vector2 kCardSize{360, 520};

// Turns (state, object) pairs into a StateBy with a group of exactly one object for each pair. A
// state that needs several objects would need them under a common parent.
template <class TState>
StateBy<TState, GameObject> States(std::vector<std::pair<TState, GameObject*>> groups) {
  std::vector<ItemsBy<TState, GameObject>> items;
  for (auto& [state, object] : groups) items.emplace_back(state, std::vector<engine::Ref<GameObject>>{object});
  return StateBy<TState, GameObject>(std::move(items));
}

// A slot is 100 wide with 90 wide pictures, which leaves 5 free on each side. The Empty and
// Achieved pictures lie on the same spot, and the item's states choose between them.
engine::Prefab<HiloHistoryItem> HistoryItemPrefab() {
  return engine::Prefab<HiloHistoryItem>::Make("HistoryItem", [](GameObject* parent) {
    GameObject* object = GameObject::Create("HistoryItem", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 110});
    auto* item = object->AddComponent<HiloHistoryItem>();
    engine::Image* empty = ShownPicture(object, "Empty", {90, 110}, {}, kSlot, "slot");
    engine::Image* achieved = ShownPicture(object, "Achieved", {90, 110}, {}, kCardFace, "panel");
    // Lies along the bottom edge: centred at -51 and 8 high, it covers -55 to -47 in a picture
    // that reaches down to -55.
    item->activeOutlineImage = Picture(achieved->gameObject(), "Outline", {90, 8}, {0, -51}, Color::white());
    item->rankText = PlainText(achieved->gameObject(), "Rank", {90, 50}, {0, 20}, 40);
    item->multiplierText = PlainText(achieved->gameObject(), "Multiplier", {90, 30}, {0, -22}, 24);
    item->multiplierText->color = Color{0.1f, 0.1f, 0.1f, 1};
    item->states = States<HiloHistoryItem::State>(
        {{HiloHistoryItem::State::Empty, empty->gameObject()}, {HiloHistoryItem::State::Achieved, achieved->gameObject()}});
    // Centred on the slot's right edge, 50 from the middle of a 100 wide slot, so the sign sits
    // between this card and the next. It hangs from the slot itself, not from Achieved, and is
    // therefore not tied to that picture's visibility.
    GameObject* indicator = CenteredElement(object, "BetIndicator", {24, 24}, {50, 0})->gameObject();
    item->betIndicatorRoot = indicator;
    std::vector<std::pair<HiloBetType, GameObject*>> signs;
    // Indexed by the HiloBetType value, so the order must match the enum. A new bet type needs a
    // caption here, or its entry is null.
    const char* captions[kHiloBetTypeCount] = {"v", "^", "=", "=", "<", ">"};
    for (int32_t t = 0; t < kHiloBetTypeCount; ++t)
      signs.emplace_back(static_cast<HiloBetType>(t), PlainText(indicator, "Sign" + std::to_string(t), {24, 24}, {}, 22, captions[t])->gameObject());
    item->indicatorStates = States<HiloBetType>(std::move(signs));
    // Runs last, once the texts, states and indicator it may touch have been set.
    item->ResetItem();
    return item;
  });
}

// The table is 760 high and centred at 380, so it fills the canvas from the middle up to 760. The
// cards cover -240 to 280 inside it, which leaves room for the label centred at -330.
HiloMachine* Table(GameObject* root) {
  engine::RectTransform* table = CenteredElement(root, "Table", {1080, 760}, {0, 380});
  auto* machine = table->gameObject()->AddComponent<HiloMachine>();
  machine->cardContainer = CenteredElement(table->gameObject(), "Cards", kCardSize, {0, 20});
  machine->cardTemplate = HiloCardPrefab();
  machine->remainingCardsText = PlainText(table->gameObject(), "RemainingCards", {700, 60}, {0, -330}, 40);
  return machine;
}

// A button that sends `bet` to the menu, with its multiplier label and a "SAME" caption for the
// same-rank look at the ends of the deck.
engine::Button* BetButton(GameObject* parent, HiloMainMenu* menu, const char* name, float x, const char* caption, HiloBetType bet,
                          engine::Ref<engine::Text>& multiplierText) {
  engine::Button* button =
      FaceButton(parent, name, {300, 150}, {x, 0}, kButtonFace, caption, 40, [menu, bet] { menu->MoveNext(static_cast<int32_t>(bet)); });
  // Fetched before the multiplier text is added, so the search can only meet the button's own
  // caption. It is then raised to 30 to make room for the multiplier below it.
  auto* label = button->GetComponentInChildren<engine::Text>(true);
  label->rectTransform()->SetAnchoredPosition({0, 30});
  multiplierText = PlainText(button->gameObject(), "Multiplier", {300, 50}, {0, -35}, 40, "x1.00");
  // ControlPanel collects this group into inGameCanvasGroups, so a bet button built without it
  // would leave a null entry there.
  button->gameObject()->AddComponent<engine::CanvasGroup>();
  return button;
}

// The panel spans -960 to -400 and so rests on the canvas's bottom edge. The play button is handed
// back through playButton because BuildHiloMenu needs it for the tutorial.
HiloGameControlGroup* ControlPanel(GameObject* root, HiloMainMenu* menu, engine::Button*& playButton) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 560}, {0, -680})->gameObject();
  ShownPicture(object, "Back", {1080, 560}, {}, kBar, "panel");
  auto* panel = object->AddComponent<HiloGameControlGroup>();
  panel->historyController = BuildHiloHistoryStrip(object, 200);
  // Placed on the root, not in the strip: it covers -360 to -300, in the gap between the panel's
  // top at -400 and the table's bottom at 0.
  panel->historyController->lastMultiplierText = PlainText(root, "LastMultiplier", {400, 60}, {0, -330}, 44);

  // While betting: the options, the bet pager and play.
  GameObject* betting = CenteredElement(object, "Betting", {1080, 400}, {0, -70})->gameObject();
  GameObject* options = CenteredElement(betting, "Options", {1080, 100}, {0, 100})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->riskSelector = screen_layout::OptionRow<screen_layout::NamedRiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {-270, 0}, 540, AdPlaces::risk_factor_selection_rewarded);
  selection->boardSelector = screen_layout::OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(
      options, "BoardSelector", {270, 0}, 540, AdPlaces::board_selection_rewarded);
  panel->selectionController = selection;
  // Covers -520 to 120 across, which leaves 40 before the play button starts at 160. Its canvas
  // group goes into blockWhilePlaying with the two option rows.
  GameObject* betArea = CenteredElement(betting, "BetArea", {640, 120}, {-200, -60})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, "Bet Minus", {110, 100}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, "Bet Plus", {110, 100}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 100}, {0, 0}, 52);
  // The lambda keeps menu as a plain pointer, so the button must not outlive the menu. The false
  // argument marks a play that was not paid for with a video.
  playButton = FaceButton(betting, kHiloPlayButtonName, {340, 130}, {330, -60}, kPlayFace, "PLAY", 44, [menu] { menu->OnPlayButtonClick(false); });
  // Fits between the option row's lower edge at 50 and the play button's top at 5, covering 5 to
  // 35.
  panel->playLoading = PlainText(betting, "PlayLoading", {340, 30}, {330, 20}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);

  // In a round: the two bets, collect and skip.
  GameObject* inGame = CenteredElement(object, "InGame", {1080, 400}, {0, -70})->gameObject();
  engine::Button* lower = BetButton(inGame, menu, kHiloLowerButtonName, -350, "LOWER OR SAME", HiloBetType::LowerOrSame, panel->lowerOrSameBetText);
  engine::Button* higher =
      BetButton(inGame, menu, kHiloHigherButtonName, 350, "HIGHER OR SAME", HiloBetType::HigherOrSame, panel->higherOrSameBetText);
  panel->inGameCanvasGroups = {lower->GetComponent<engine::CanvasGroup>(), higher->GetComponent<engine::CanvasGroup>()};
  GameObject* lowerSame = PlainText(lower->gameObject(), "Same", {300, 40}, {0, 62}, 28, "SAME")->gameObject();
  GameObject* higherSame = PlainText(higher->gameObject(), "Same", {300, 40}, {0, 62}, 28, "SAME")->gameObject();
  // An empty object for the plain state, so HigherOrSame has an entry of its own that shows
  // neither SAME caption.
  GameObject* neither = CenteredElement(inGame, "OrSame", {10, 10}, {0, 0})->gameObject();
  panel->betStates = States<HiloBetType>({{HiloBetType::LowerSame, lowerSame}, {HiloBetType::HigherSame, higherSame}, {HiloBetType::HigherOrSame, neither}});

  engine::Button* collect = FaceButton(inGame, kHiloCollectButtonName, {300, 150}, {0, 0}, kPlayFace, "", 34, [menu] { menu->OnCollectButtonClicked(); });
  // Taken while the button's own caption is the only text under it; text added earlier could be
  // picked up instead.
  panel->collectTexts = {collect->GetComponentInChildren<engine::Text>(true)};
  GameObject* inactive = Picture(collect->gameObject(), "Inactive", {300, 150}, {}, Color{0, 0, 0, 0.55f})->gameObject();
  // Has no picture: the active look is simply the button without the dark Inactive cover.
  GameObject* active = CenteredElement(collect->gameObject(), "Active", {10, 10}, {})->gameObject();
  panel->collectStates = States<CollectButtonState>({{CollectButtonState::Active, active}, {CollectButtonState::Inactive, inactive}});

  // Gets no click action here, unlike collect. The menu acts on the video component's
  // VideoCompleted instead, so a skip is granted after the video and not on the press.
  engine::Button* skip = FaceButton(inGame, kHiloSkipButtonName, {300, 90}, {0, -130}, kButtonFace, "SKIP", 34);
  ShownPicture(skip->gameObject(), "VideoBadge", {40, 40}, {-110, 0}, Color::white(), "video-badge");
  auto* video = skip->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = kHiloSkipPlace;
  video->loadingObj = CenteredElement(skip->gameObject(), "Loading", {40, 40}, {110, 0})->gameObject();
  video->loadingObj->SetActive(false);
  panel->skipButton = video;

  panel->controlStates = States<HiloControlGroupState>({{HiloControlGroupState::Betting, betting}, {HiloControlGroupState::InGame, inGame}});
  // Both groups were created visible, so the starting state has to be set once the states are
  // known.
  panel->controlStates.SetState(HiloControlGroupState::Betting);
  panel->blockWhilePlaying = {selection->riskSelector->GetComponent<engine::CanvasGroup>(),
                              selection->boardSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

}  // namespace

HiloHistoryController* BuildHiloHistoryStrip(GameObject* parent, float y) {
  engine::Image* back = ShownPicture(parent, "HistoryStrip", {1040, 130}, {0, y}, kBar, "panel");
  GameObject* area = back->gameObject();
  auto* scroll = area->AddComponent<engine::ScrollRect>();
  scroll->vertical = false;
  scroll->viewport = area->GetComponent<engine::RectTransform>();
  auto* content = CenteredElement(area, "Items", {1040, 110}, {});
  // Pivot and anchors move to the left edge so that the content grows to the right from a fixed
  // start. With both anchors on one point, the size delta set next is the real size: 2400 holds at
  // most 24 slots of 100, fewer with spacing.
  content->SetPivot({0, 0.5f});
  content->SetAnchorMin({0, 0.5f});
  content->SetAnchorMax({0, 0.5f});
  content->SetSizeDelta({2400, 110});
  content->SetAnchoredPosition({10, 0});
  screen_layout::OptionRowLayout(content)->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  scroll->content = content;
  auto* strip = area->AddComponent<HiloHistoryController>();
  strip->hitItemContainer = content;
  strip->hitItemScrollRect = scroll;
  strip->hitItem = HistoryItemPrefab();
  return strip;
}

engine::Prefab<PlayingCard> HiloCardPrefab() {
  return engine::Prefab<PlayingCard>::Make("Card", [](GameObject* parent) {
    GameObject* object = GameObject::Create("Card", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta(kCardSize);
    auto* group = object->AddComponent<engine::CanvasGroup>();
    auto* card = object->AddComponent<PlayingCard>();
    GameObject* front = CenteredElement(object, "Front", kCardSize, {})->gameObject();
    card->colorBackground = ShownPicture(front, "Face", kCardSize, {}, kCardFace, "panel");
    // Drawn 40 smaller than the card each way, 320 by 480, which leaves a border of 20 around the
    // faint white layer.
    card->shadeOverlay = Picture(front, "Shade", {kCardSize.x - 40, kCardSize.y - 40}, {}, Color{1, 1, 1, 0.12f});
    card->centerRank = PlainText(front, "Rank", kCardSize, {}, 220);
    GameObject* back = ShownPicture(object, "Back", kCardSize, {}, kCardBack, "panel")->gameObject();
    auto* swipe = object->AddComponent<PlayingSwipeCard>();
    swipe->targetRect = object->GetComponent<engine::RectTransform>();
    swipe->canvasGroup = group;
    // Input is off because steps come from the bet buttons and the skip; a drag must not move a
    // card by itself.
    swipe->enableInput = false;
    card->swipeCard = swipe;
    auto* faces = object->AddComponent<CardFaceSwapper>();
    faces->frontRoot = front;
    faces->backRoot = back;
    // Must follow both root assignments, since the swapper needs the front and the back to show
    // the right one.
    faces->ForceRefresh();
    return card;
  });
}

// Returns the menu with its machine, control group and tutorial connected. The panel goes into
// controlGroups, the base's list.
HiloMainMenu* BuildHiloMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kBackdrop);
  auto* menu = screen_layout::AddScreenMenu<HiloMainMenu>(root);
  menu->machine = Table(root);
  engine::Button* play = nullptr;
  HiloGameControlGroup* panel = ControlPanel(root, menu, play);
  menu->controlGroups.push_back(panel);

  GameObject* holder = CenteredElement(root, "PlayTutorial", {1080, 1920}, {})->gameObject();
  auto* tutorial = holder->AddComponent<HiloPlayTutorial>();
  tutorial->descriptionText = PlainText(holder, "Description", {960, 160}, {0, -300}, 46);
  tutorial->descriptionText->gameObject()->SetActive(false);
  tutorial->playButton = play->gameObject();
  tutorial->machine = menu->machine->gameObject();
  // The panel keeps the multiplier texts, not the buttons, so each button is reached as its text's
  // parent. This depends on BetButton placing that text directly under the button; another layer
  // between them would make the tutorial point at the wrong object.
  tutorial->higherOrSameButton = panel->higherOrSameBetText->transform()->parent()->gameObject();
  tutorial->lowerOrSameButton = panel->lowerOrSameBetText->transform()->parent()->gameObject();
  // Switched on last, so the components are fully wired before the screen becomes active.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
