/*
 * Builds the object tree of the race screen and wires it to CarRaceMainMenu. BuildCarRaceMainMenu
 * creates the root with the menu component on it; each helper then adds one part below that root
 * and returns the component or object the menu has to reference. Taps travel the other way: the
 * play button and two of the top bar's buttons call the menu directly, while a bet button's tap
 * goes to its own HorseRaceBet, which passes the horse on through the callback it was given with
 * its data. The root stays inactive until the last reference is set.
 */
#include "game/games/horserace/car_race_main_menu_layout.h"

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/sound_library.h"
#include "game/identity/leaderboard_button.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.16f, 0.3f, 0.18f, 1};
constexpr Color kBar{0.12f, 0.2f, 0.13f, 1};
constexpr Color kTurf{0.3f, 0.62f, 0.28f, 1};
constexpr Color kRail{0.95f, 0.95f, 0.9f, 0.55f};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kPlayWaiting{0.45f, 0.45f, 0.45f, 1};

// Positions are measured from the parent's middle with y upwards, so the track covers y -60 to 700
// of the screen. The result line and the bet buttons are placed below that lower edge; changing
// either value means moving them too.
constexpr Vector2 kTrackSize{1040, 760};
constexpr float kTrackY = 320;
constexpr Vector2 kBetSize{330, 150};

engine::Button* FaceButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                           std::function<void()> action = {}) {
  engine::Image* image = Picture(parent, std::move(name), size, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Label", size, {}, 44, std::move(caption));
  // Without an action the button gets no click handler here. The bet pager's minus and plus are
  // made that way and are handed to the panel as prevBetButton and nextBetButton.
  if (action) OnClick(button, std::move(action));
  return button;
}

GameObject* TopBar(GameObject* root, CarRaceMainMenu* menu) {
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  // BuildCarRaceMainMenu looks this group up on the returned object to block the bar during play,
  // so it has to sit on the bar itself and not on a child.
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  struct Item {
    const char* name;
    float x;
    const char* icon;
    std::function<void()> action;
  };
  // The store and settings entries go straight to MenuManager and need no menu; the other two
  // capture the raw menu pointer, which belongs to the root above these buttons.
  const Item items[] = {
      {"Store Button", -470, "icon-store", [] { MenuManager::Navigate(MenuType::Store); }},
      {"Fortune Wheel Button", -340, "icon-wheel", [menu] { menu->OnFortuneWheelBtnClicked(); }},
      {"Leaderboard Button", 340, "icon-leaderboard", [menu] { menu->OnLeaderboardButtonClicked(); }},
      {"Settings Button", 470, "icon-settings", [] { MenuManager::Navigate(MenuType::Settings); }},
  };
  for (const Item& item : items) {
    engine::Button* button = FaceButton(object, item.name, {110, 100}, {item.x, 0}, kButtonFace, "", item.action);
    engine::ShowPicture(Picture(button->gameObject(), "Icon", {64, 64}, {0, 0}, Color::white()), item.icon);
    // The names are plain char pointers, and == between two of those would compare addresses; the
    // string_view makes it a comparison of the text.
    if (std::string_view(item.name) == "Leaderboard Button") {
      // The rank-changed tooltip points at the leaderboard button.
      auto* rankTooltip = button->gameObject()->AddComponent<LeaderboardButton>();
      rankTooltip->tooltipParent = engine::AsRectTransform(button->transform());
    }
  }
  return object;
}

// The track: turf, rails that scroll, the finish line, the lanes' corners, the mini track on top.
HorseRaceManager* Track(GameObject* root) {
  engine::Image* turf = Picture(root, "Track", kTrackSize, {0, kTrackY}, kTurf);
  engine::ShowPicture(turf, "panel");
  GameObject* object = turf->gameObject();
  auto* track = object->AddComponent<HorseRaceManager>();
  track->raceTrackObj = turf->rectTransform();
  track->raceTrackImg = turf;
  for (int i = 0; i < 8; ++i) {
    // Centres each rail in one of eight equal columns of 130: rail 0 stands at -520 + 0.5 * 130 =
    // -455 and rail 7 at 455, so the spacing is even across the whole width.
    const float x = -kTrackSize.x / 2 + (static_cast<float>(i) + 0.5f) * kTrackSize.x / 8;
    // The height of 640 and the shift of -30 put the rails between y -350 and 290 of the track,
    // which leaves the top 90 units free for the mini track. The finish line uses the same
    // numbers.
    track->trackStripes.push_back(Picture(object, "Rail" + std::to_string(i), {12, kTrackSize.y - 120}, {x, -30}, kRail)->rectTransform());
  }
  track->finishLineImg = Picture(object, "FinishLine", {36, kTrackSize.y - 120}, {420, -30}, Color::white());
  engine::ShowPicture(track->finishLineImg.get(), "finish-line");
  // Lanes run left to right between these corners (bottom left start, top right finish).
  track->startPointTransform = CenteredElement(object, "StartPoint", {1, 1}, {-440, -kTrackSize.y / 2 + 20});
  // The x of 420 is the finish line's own x; move both together, or the lanes end beside the drawn
  // line.
  track->endPointTransform = CenteredElement(object, "EndPoint", {1, 1}, {420, kTrackSize.y / 2 - 80});
  // Lies at x 720, 200 units past the track's right edge at 520.
  track->outTrackTransform = CenteredElement(object, "OutTrack", {1, 1}, {kTrackSize.x / 2 + 200, 0});
  // The mini track along the top edge.
  engine::Image* mini = Picture(object, "MiniTrack", {900, 16}, {0, kTrackSize.y / 2 - 30}, Color{1, 1, 1, 0.4f});
  engine::ShowPicture(mini, "bar");
  // The two mini track ends at -450 and 450 are the ends of the 900 wide bar above, so a new bar
  // width needs new ends.
  track->miniHorseStartTransform = CenteredElement(object, "MiniStart", {1, 1}, {-450, kTrackSize.y / 2 - 30});
  track->miniHorseEndTransform = CenteredElement(object, "MiniEnd", {1, 1}, {450, kTrackSize.y / 2 - 30});
  track->miniHorseImg = Picture(object, "MiniHorse", {56, 56}, {-450, kTrackSize.y / 2 - 30}, Color::white());
  track->miniHorseImg->gameObject()->SetActive(false);
  // The maker captures nothing from this function, so it can still be run for further horses after
  // Track has returned.
  track->templateHorse = engine::Prefab<Rider>::Make("Horse", [](GameObject* parent) {
    GameObject* view = CenteredElement(parent, "Horse", {130, 86}, {})->gameObject();
    auto* rider = view->AddComponent<Rider>();
    rider->icon = Picture(view, "Runner", {130, 86}, {}, Color::white());
    engine::ShowPicture(rider->icon.get(), "horse");
    return rider;
  });
  track->bgPassTimePerSecond = 1.5f;
  track->photoFinishSecond = 1.0f;
  track->updateMiniTrackStateSecond = 0.2f;
  return track;
}

HorseRaceBet* BetButton(GameObject* parent, int32_t id) {
  // Three columns 350 apart and two rows: id 0 gives x -350 in the upper row, id 4 gives 4 % 3 - 1
  // = 0 and so the middle of the lower row. An id of 6 or more would land on top of a lower
  // button.
  const float x = (static_cast<float>(id % 3) - 1) * (kBetSize.x + 20);
  const float y = id < 3 ? 85 : -85;
  engine::Image* face = Picture(parent, HorseBetButtonName(id), kBetSize, {x, y}, Color::white());
  engine::ShowPicture(face, "button");
  GameObject* object = face->gameObject();
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  auto* bet = object->AddComponent<HorseRaceBet>();
  bet->face = face;
  bet->selectedFrame = Picture(object, "Selected", {kBetSize.x + 16, kBetSize.y + 16}, {}, Color{1, 1, 0.5f, 0.6f})->gameObject();
  engine::ShowPicture(bet->selectedFrame->GetComponent<engine::Image>(), "glow");
  bet->selectedFrame->SetActive(false);
  bet->headImg = Picture(object, "Head", {100, 100}, {-100, 10}, Color::white());
  bet->numberText = PlainText(object, "Number", {60, 50}, {-140, 50}, 36);
  bet->oddText = PlainText(object, "Odds", {180, 60}, {60, 30}, 48);
  // The amount sits inside this holder so that one SetActive hides or shows the whole bet; it
  // starts hidden because nothing has been bet yet.
  bet->myBetObj = CenteredElement(object, "MyBet", {200, 50}, {60, -35})->gameObject();
  bet->myBetText = PlainText(bet->myBetObj.get(), "Amount", {200, 50}, {}, 34);
  bet->myBetObj->SetActive(false);
  bet->chipPivot = CenteredElement(object, "ChipPivot", {1, 1}, {60, -35});
  // The handler is wired before the button knows its horse. Until SetData has bound one,
  // OnBetClicked throws, so a button without a horse must not stay tappable.
  OnClick(button, [bet] { bet->OnBetClicked(); });
  return bet;
}

HorseRaceGameControlGroup* ControlPanel(GameObject* root, CarRaceMainMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 200}, {0, -820})->gameObject();
  auto* panel = object->AddComponent<HorseRaceGameControlGroup>();
  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, 0})->gameObject();
  // This group covers the pager but not the play button, which is a sibling of the bet area;
  // blockWhilePlaying therefore locks the choice of bet and leaves the play button to its own
  // state.
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kRaceBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-");
  panel->nextBetButton = FaceButton(betArea, kRaceBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+");
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);
  engine::Button* play = FaceButton(object, kRacePlayButtonName, {340, 130}, {330, 0}, kPlayFace, "RACE",
                                    [menu] { menu->OnPlayButtonClick(false); });
  panel->playButton = play;
  // The play button's looks: lit once a bet is placed, grey while there is none or the race runs.
  GameObject* ready = Picture(play->gameObject(), "Ready", {340, 130}, {}, Color{1, 1, 1, 0})->gameObject();
  // Ready above is fully transparent and lets the green face and its label show through. Waiting
  // is opaque and covers both, which is why it needs a second "RACE" label of its own.
  GameObject* waiting = Picture(play->gameObject(), "Waiting", {340, 130}, {}, kPlayWaiting)->gameObject();
  engine::ShowPicture(waiting->GetComponent<engine::Image>(), "button");
  PlainText(waiting, "Label", {340, 130}, {}, 44, "RACE");
  // Starts in Run, the grey look, because a new screen has no bet to race with.
  panel->playButtonState = StateBy<ButtonStates, GameObject>(
      {{ButtonStates::Ready, std::vector<engine::Ref<GameObject>>{ready}}, {ButtonStates::Run, std::vector<engine::Ref<GameObject>>{waiting}}},
      ButtonStates::Run);
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, 80}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  panel->blockWhilePlaying = {betGroup};
  return panel;
}

}  // namespace

std::string HorseBetButtonName(int32_t horseId) { return "Horse Bet " + std::to_string(horseId + 1); }

std::vector<HorseData> DefaultHorseLooks() {
  const std::pair<HorseColor, Color> colours[] = {
      {HorseColor::Yellow, {1.0f, 0.85f, 0.2f, 1}}, {HorseColor::Green, {0.35f, 0.85f, 0.35f, 1}},
      {HorseColor::Red, {0.95f, 0.3f, 0.25f, 1}},   {HorseColor::Black, {0.35f, 0.3f, 0.3f, 1}},
      {HorseColor::Blue, {0.3f, 0.55f, 1.0f, 1}},   {HorseColor::Purple, {0.7f, 0.4f, 0.95f, 1}},
  };
  std::vector<HorseData> looks;
  // The position in this list is the horse id, so reordering the colours changes which horse wears
  // which. The pictures are the same for all six; the colour and tint tell them apart.
  for (const auto& [colour, tint] : colours) looks.push_back(HorseData{colour, "chip", "horse-head", "horse", tint});
  return looks;
}

CarRaceMainMenu* BuildCarRaceMainMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  // Inactive while it is built, so that enable hooks such as the bet button's OnEnable do not meet
  // a menu with half its references missing. SetActive(true) has to remain the last step.
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kBackdrop;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<CarRaceMainMenu>();
  menu->isRoot = true;

  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  menu->stateText = PlainText(root, "Phase", {1000, 70}, {0, 760}, 52, "");
  menu->horseRaceManager = Track(root);
  menu->horseData = DefaultHorseLooks();

  GameObject* result = CenteredElement(root, "Result", {1000, 110}, {0, -130})->gameObject();
  menu->winnerImage = Picture(result, "Winner", {100, 100}, {-200, 0}, Color::white());
  menu->rewardText = PlainText(result, "Reward", {500, 100}, {120, 0}, 52, "");

  GameObject* bets = CenteredElement(root, "Bets", {1080, 340}, {0, -400})->gameObject();
  // Pushed in id order, since the menu finds a horse's button by its id as index. All six are
  // built even though a race may have fewer horses.
  for (int32_t id = 0; id < kBetButtonCount; ++id) menu->betButtons.push_back(BetButton(bets, id));

  menu->betSound = LoadSound(sounds::kCoin);
  menu->winSound = LoadSound(sounds::kWin);
  menu->photoFinishSound = LoadSound(sounds::kSuccess);
  menu->raceSound = LoadSound(sounds::kShepardRise);
  menu->controlGroups.push_back(ControlPanel(root, menu));
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
