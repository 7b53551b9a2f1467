/*
 * Builds the object trees of the rocket screen, the balloon screen and the three offer popups, and
 * fills the public references through which their menus, machines and panels find each other. Both
 * screen builders go the same way: root and menu, top bar, flight area with its machine, win
 * effects, control panel, and activation of the root last. Creation order matters throughout,
 * since later siblings are drawn over earlier ones. The helpers hand back what the builder must
 * still connect, as a return value or through an out parameter. The popups share one template and
 * differ in menu type, ad place and title.
 */
#include "game/games/crash/crash_layouts.h"

// Index: shared pieces (buttons, options, the top bar, the control panel); the rocket screen; the balloon
// screen; the offer popups.

#include <functional>
#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/mask.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/crash/meteor_background.h"
#include "game/games/crash/plane_visual_controller.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/widgets/sound_library.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kSky{0.08f, 0.1f, 0.28f, 1};
constexpr Color kBalloonSky{0.35f, 0.6f, 0.9f, 1};
constexpr Color kBar{0.12f, 0.1f, 0.26f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.24f, 0.22f, 0.44f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Vector2 kOption{200, 100};
// The sky, the machine rects and the clouds' start and end are computed from this size. The path
// points, the ground, the balloon and the progress bar are fixed numbers chosen to lie within its
// half extents of 500 and 530, so they need checking when it changes.
constexpr Vector2 kFlightArea{1000, 1060};

// A picture face with a caption that runs `action` on its clicks.
engine::Button* CaptionButton(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color face, std::string caption,
                              std::function<void()> action = {}) {
  engine::Image* image = Picture(parent, std::move(name), size, position, face);
  engine::ShowPicture(image, "button");
  auto* button = image->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = image;
  PlainText(image->gameObject(), "Caption", size, {}, 42, std::move(caption));
  // Without an action the button is left unconnected. The bet buttons and the popup buttons are
  // made that way and handed to their panel or menu by reference.
  if (action) OnClick(button, std::move(action));
  return button;
}

// The look of the board and risk options.
screen_layout::OptionRowLook RowLook() {
  screen_layout::OptionLook option;
  option.size = kOption;
  option.face = kOptionFace;
  option.selected = kOptionSelected;
  option.nameSize = {190, 50};
  option.namePosition = {0, 14};
  option.nameFontSize = 38;
  option.unlockSize = {56, 56};
  option.unlockPosition = {78, 24};
  option.loadingSize = {36, 36};
  option.badgeSize = {32, 32};
  // The badge and the padlock take the same spot on the option, so moving one means moving the
  // other to keep them aligned.
  option.badgePosition = {-60, -26};
  option.padlockSize = {30, 30};
  option.padlockPosition = {-60, -26};
  return {.height = kOption.y, .spacing = 20, .option = option};
}

// What a screen builder still needs from the bar: the group goes into the menu's
// blockedPanelsWhilePlaying, the balance becomes its effectAttractor.
struct Bar {
  engine::CanvasGroup* group;     // blocked during a round
  engine::Transform* balance;     // where won gems fly
};

// The balance between the store and settings buttons.
Bar TopBar(GameObject* root) {
  engine::Image* bar = Picture(root, "TopBar", {1080, 150}, {0, 885}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  // The group sits on the bar itself, so one switch covers both the store and the settings button
  // and the player can't leave through them in mid-round.
  auto* group = object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {72, 72}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 54);
  engine::Button* store = CaptionButton(object, "Store Button", {120, 110}, {-460, 0}, kButtonFace, "", [] { MenuManager::Navigate(MenuType::Store); });
  engine::ShowPicture(Picture(store->gameObject(), "Icon", {70, 70}, {}, Color::white()), "icon-store");
  engine::Button* settings =
      CaptionButton(object, "Settings Button", {120, 110}, {460, 0}, kButtonFace, "", [] { MenuManager::Navigate(MenuType::Settings); });
  engine::ShowPicture(Picture(settings->gameObject(), "Icon", {70, 70}, {}, Color::white()), "icon-settings");
  return {group, balance->transform()};
}

// The play button comes back to the caller because its field belongs to the concrete panel class,
// while ControlPanel only knows GameControlGroup. playFace is the button's own object, on which
// each screen lays its state looks.
struct PanelParts {
  engine::Button* playButton;
  GameObject* playFace;
};

// The options, the bet pager and the play button of `panel`, on its object at the bottom of `root`.
PanelParts ControlPanel(GameControlGroup* panel, BaseMainMenuCore* menu) {
  GameObject* object = panel->gameObject();
  GameObject* options = CenteredElement(object, "Options", {1080, 230}, {0, 95})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  // The boards are listed under a risk in the flight model, so the choice of risk decides which
  // boards there are to choose from.
  selection->relationship = SelectionRelationship::RiskDependentBoard;
  selection->riskSelector = screen_layout::OptionRow<screen_layout::NamedRiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {0, 58}, 1000, AdPlaces::risk_factor_selection_rewarded, RowLook());
  selection->boardSelector = screen_layout::OptionRow<screen_layout::NamedBoardSelector, BoardSelectionItem>(
      options, "BoardSelector", {0, -58}, 1000, AdPlaces::board_selection_rewarded, RowLook());
  panel->selectionController = selection;

  GameObject* betArea = CenteredElement(object, "BetArea", {620, 120}, {-210, -110})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = CaptionButton(betArea, kCrashBetMinusName, {120, 110}, {-240, 0}, kButtonFace, "-");
  panel->nextBetButton = CaptionButton(betArea, kCrashBetPlusName, {120, 110}, {240, 0}, kButtonFace, "+");
  panel->betText = PlainText(betArea, "BetText", {340, 110}, {}, 54);

  // Every press makes the same call, whether it starts a round or collects; the button doesn't
  // tell them apart. The lambda keeps a plain pointer, which holds because the menu sits on the
  // root above this button.
  engine::Button* play = CaptionButton(object, kCrashPlayButtonName, {360, 140}, {320, -110}, kPlayFace, "PLAY",
                                       [menu] { menu->OnPlayButtonClick(false); });
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {320, -20}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  // The play button is left out on purpose: it has to take the collecting press while a round
  // runs. The two selectors must already carry a CanvasGroup from OptionRow, since GetComponent
  // only looks one up and doesn't add it.
  panel->blockWhilePlaying = {selection->riskSelector->GetComponent<engine::CanvasGroup>(),
                              selection->boardSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return {play, play->gameObject()};
}

// The panel's four machine rects: both selectors, only the board one, only the risk one, none.
std::vector<engine::Ref<engine::RectTransform>> MachineRects(GameObject* root) {
  std::vector<engine::Ref<engine::RectTransform>> rects;
  // The area grows by 110 for a missing selector row, and the centre moves down by half the growth
  // so that the top edge stays. Heights 1060, 1170 and 1280 get the centres 250, 195 and 140, and
  // each top lies at 780. The order is the index into machineRectReferences.
  const float heights[] = {kFlightArea.y, kFlightArea.y + 110, kFlightArea.y + 110, kFlightArea.y + 220};
  for (int i = 0; i < 4; ++i) {
    engine::RectTransform* rect = CenteredElement(root, "MachineRect" + std::to_string(i), {kFlightArea.x, heights[i]},
                                                  {0, 250 - (heights[i] - kFlightArea.y) / 2});
    rects.emplace_back(rect);
  }
  return rects;
}

// The floating gems that fly from a win to the balance.
FloatingPopupEffectCreator* GemEffects(GameObject* root) {
  GameObject* object = CenteredElement(root, "GemEffects", {1080, 1920}, {})->gameObject();
  auto* creator = object->AddComponent<FloatingPopupEffectCreator>();
  // The template's builder captures nothing, so it can run long after this function has returned.
  creator->itemTemplate = engine::Prefab<FloatingPopupEffectItem>::Make("GemEffect", [](GameObject* parent) {
    engine::Image* gem = Picture(parent, "GemEffect", {64, 64}, {}, Color::white());
    engine::ShowPicture(gem, "gem");
    auto* item = gem->gameObject()->AddComponent<FloatingPopupEffectItem>();
    item->canvasGroup = gem->gameObject()->AddComponent<engine::CanvasGroup>();
    item->icon = gem;
    return item;
  });
  return creator;
}

// The counter text in the flight area, with its fly-away look and phases.
MultiplierController* Counter(GameObject* area, float y, PlanePhaseController** phases) {
  // The phase controller goes out through `phases` because the counter is not its only user: the
  // builder passes the same one on, so that the number and the visuals follow one phase. The
  // fly-away line starts hidden.
  GameObject* object = CenteredElement(area, "Counter", {700, 200}, {0, y})->gameObject();
  *phases = object->AddComponent<PlanePhaseController>();
  auto* counter = object->AddComponent<MultiplierController>();
  counter->multiplierText = PlainText(object, "Multiplier", {700, 200}, {}, 150);
  counter->planePhaseController = *phases;
  engine::GameObject* flyAway = PlainText(object, "FlewAway", {700, 70}, {0, -120}, 52, "FLEW AWAY!")->gameObject();
  flyAway->SetActive(false);
  counter->flayAwayState = flyAway;
  return counter;
}

// The earning panel: "+ N" over the flight area after a collect.
GameObject* EarningPanel(GameObject* root, engine::Ref<engine::Text>& text) {
  // The panel spans y -415 to -305. That is below the basic flight area, which ends at -280, and
  // above the control panel, which starts at -540. The tallest machine rect reaches down to -500,
  // and the panel then lies over it because it is created later.
  engine::Image* panel = Picture(root, "EarningPanel", {520, 110}, {0, -360}, Color{0, 0, 0, 0.45f});
  engine::ShowPicture(panel, "panel");
  text = PlainText(panel->gameObject(), "Earning", {500, 100}, {}, 60);
  panel->gameObject()->SetActive(false);
  return panel->gameObject();
}

}  // namespace

// Every app but Rastle gets the rocket. The rocket screen and the reclaim popup both ask here, so
// they show the same craft. The result is a string literal and needs no freeing.
const char* CrashFlyingObjectPicture(TovakApp app) { return app == TovakApp::Rastle ? "plane" : "rocket"; }

// ---- the rocket screen

CrashMainMenu* BuildCrashMainMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kSky);
  auto* menu = root->AddComponent<CrashMainMenu>();
  menu->isRoot = true;
  const Bar bar = TopBar(root);
  menu->blockedPanelsWhilePlaying = {bar.group};

  // Same size and centre as MachineRect0, the layout with both selectors, so the panel starts out
  // in a valid place.
  engine::RectTransform* area = CenteredElement(root, "MachinePanel", kFlightArea, {0, 250});
  menu->machinePanel = area;
  area->gameObject()->AddComponent<engine::RectMask2D>();  // the meteors fall in from outside the sky
  engine::Image* frame = Picture(area->gameObject(), "Sky", kFlightArea, {}, Color{0.16f, 0.2f, 0.45f, 1});
  engine::ShowPicture(frame, "panel");

  // The meteors' object is made before the flight so that they fall behind it. It is filled only
  // further down, because AddMeteorBackground needs the finished machine.
  GameObject* meteors = CenteredElement(area->gameObject(), "Meteors", kFlightArea, {})->gameObject();
  menu->meteorControllerObject = meteors;

  GameObject* machineObject = CenteredElement(area->gameObject(), "Flight", kFlightArea, {})->gameObject();
  auto* machine = machineObject->AddComponent<FlightMachine>();
  // Created ahead of the flying object, which therefore covers the end of its own trail.
  auto* trail = CenteredElement(machineObject, "Trail", kFlightArea, {})->gameObject()->AddComponent<UILineRenderer>();
  trail->color = Color{1, 0.55f, 0.2f, 1};
  trail->lineThickness = 8;
  trail->fillArea = true;
  trail->fillGradient = true;
  machine->lineRenderer = trail;
  // The flying object: its glow behind it, the app's rocket or plane, the jet fire and the explosion over it.
  const char* picture = CrashFlyingObjectPicture(GameConfigs::Instance().TovakApp());
  // It starts at the first point of the climbing path. The glow, the jet fire and the explosion
  // are its children and travel with it, while the craft alone is given to the machine as the
  // icon.
  engine::RectTransform* flying = CenteredElement(machineObject, "FlyingObject", {150, 150}, {-380, -420});
  machine->flyingObjectRect = flying;
  // Fully transparent at first; PlaneVisualController receives it below as its glowImage.
  engine::Image* glow = Picture(flying->gameObject(), "Glow", {230, 230}, {}, Color{1, 1, 1, 0});
  engine::ShowPicture(glow, "glow");
  engine::Image* craft = Picture(flying->gameObject(), "Craft", {150, 150}, {}, Color::white());
  engine::ShowPicture(craft, picture);
  engine::Image* jet = Picture(flying->gameObject(), "JetFire", {70, 70}, {-48, -48}, Color{1, 0.7f, 0.2f, 0.9f});
  engine::ShowPicture(jet, "glow");
  engine::Image* blast = Picture(flying->gameObject(), "Explosion", {220, 220}, {}, Color{1, 0.45f, 0.15f, 0.9f});
  engine::ShowPicture(blast, "glow");
  blast->gameObject()->SetActive(false);
  machine->explosion = blast->gameObject();
  machine->explosionSound = LoadSound(sounds::kBomb);
  FlightPathController climb;
  // Each glide begins exactly where its takeoff ends, (250, 250) here and (0, 250) for the
  // vertical path. If one of the two points is changed alone, the craft jumps when takeoff turns
  // into glide.
  climb.takeoffSetting = {{-380, -420}, {250, 250}, 1, 1, 10, EasingType::Linear, EasingType::EaseInQuad};
  climb.glideSetting = {{250, 250}, {300, 180}, 1, 1, 10, EasingType::Linear, EasingType::Linear};
  FlightPathController vertical;
  vertical.takeoffSetting = {{0, -420}, {0, 250}, 1, 1, 10, EasingType::Linear, EasingType::EaseInQuad};
  vertical.glideSetting = {{0, 250}, {0, 200}, 1, 1, 10, EasingType::Linear, EasingType::Linear};
  vertical.flightAngle = {0, 0, 45};  // the picture's nose points to the upper right: straight up here
  machine->pathControllers = {climb, vertical};
  machine->flyingObjectIconRect = craft->rectTransform();

  // Counter fills this in, so it has to run before the menu and the visuals are given the
  // controller. All three then hold the same one.
  PlanePhaseController* phases = nullptr;
  machine->multiplierController = Counter(area->gameObject(), 300, &phases);
  menu->planePhaseController = phases;
  auto* visuals = flying->gameObject()->AddComponent<PlaneVisualController>();
  visuals->planePhaseController = phases;
  visuals->targetImage = craft;
  visuals->glowImage = glow;
  visuals->lineRenderer = trail;
  visuals->jetFire = jet->gameObject();
  menu->machine = machine;
  AddMeteorBackground(meteors, machine);

  // The maximum-multiplier badge comes up from its low place to its high one on every board change.
  GameObject* range = CenteredElement(area->gameObject(), "MultiplierRange", kFlightArea, {})->gameObject();
  // Both marks and the badge are children of `range`, so their positions compare directly. The
  // badge starts at the high mark, and a rise from the low one covers 150.
  menu->minMultiplierPositionRef = CenteredElement(range, "RangeLow", {10, 10}, {360, 330});
  menu->maxMultiplierPositionRef = CenteredElement(range, "RangeHigh", {10, 10}, {360, 480});
  engine::RectTransform* badge = CenteredElement(range, "MaxMultiplier", {260, 70}, {360, 480});
  engine::ShowPicture(Picture(badge->gameObject(), "Face", {260, 70}, {}, Color{0, 0, 0, 0.35f}), "panel");
  menu->maxMultiplierText = PlainText(badge->gameObject(), "Text", {250, 64}, {}, 44);
  menu->maxMultiplierCanvasGroup = badge->gameObject()->AddComponent<engine::CanvasGroup>();
  menu->maxMultiplierContainer = badge;
  menu->multiplierRangeRoot = range;
  menu->insuranceInfoText = PlainText(area->gameObject(), "Insurance", {700, 60}, {0, 150}, 40);

  GameObject* earning = EarningPanel(root, menu->earningText);
  menu->earningPanel = earning;
  menu->effectCreator = GemEffects(root);
  menu->effectSprite = engine::PictureSprite("gem");
  menu->effectAttractor = bar.balance;

  GameObject* panelObject = CenteredElement(root, "ControlPanel", {1080, 400}, {0, -740})->gameObject();
  auto* panel = panelObject->AddComponent<GaltripGameControlGroup>();
  const PanelParts parts = ControlPanel(panel, menu);
  panel->playButton = parts.playButton;
  // The looks over the button's own face, each faded in by its group: ready, cash out, held, crashed.
  const Color looks[] = {{0.3f, 0.8f, 0.35f, 1}, {0.95f, 0.6f, 0.1f, 1}, {0.45f, 0.45f, 0.5f, 1}, {0.85f, 0.2f, 0.2f, 1}};
  // The entries follow CrashButtonState, as do the colours. The held look has no fixed caption
  // because it gets holdText, which is written while the game runs.
  const char* captions[] = {"PLAY", "CASH OUT", "", "CRASHED"};
  for (int i = 0; i < 4; ++i) {
    engine::Image* look = Picture(parts.playFace, "Look" + std::to_string(i), {360, 140}, {}, looks[i]);
    engine::ShowPicture(look, "button");
    auto* group = look->gameObject()->AddComponent<engine::CanvasGroup>();
    // All looks start invisible, so the button's own PLAY face shows until one is faded in. They
    // also let clicks through, since even an invisible look would otherwise cover the button.
    group->alpha = 0;
    group->blocksRaycasts = false;
    if (i == static_cast<int>(CrashButtonState::Hold)) panel->holdText = PlainText(look->gameObject(), "Hold", {340, 120}, {}, 48);
    else PlainText(look->gameObject(), "Caption", {340, 120}, {}, 44, captions[i]);
    panel->buttonStateImages.emplace_back(group);
  }
  // Made on the root, next to MachinePanel, so that their positions and sizes are in the same
  // space as the panel's.
  panel->machineRectReferences = MachineRects(root);
  menu->controlGroups.push_back(panel);
  // Last on purpose: whatever runs when the components become active finds every reference set.
  root->SetActive(true);
  return menu;
}

// ---- the balloon screen

BalloonCrashMainMenu* BuildBalloonCrashMainMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kBalloonSky);
  auto* menu = root->AddComponent<BalloonCrashMainMenu>();
  menu->isRoot = true;
  const Bar bar = TopBar(root);
  menu->blockedPanelsWhilePlaying = {bar.group};

  engine::RectTransform* area = CenteredElement(root, "MachinePanel", kFlightArea, {0, 250});
  menu->machinePanel = area;
  engine::ShowPicture(Picture(area->gameObject(), "Sky", kFlightArea, {}, Color{0.55f, 0.78f, 1, 1}), "panel");
  GameObject* machineObject = CenteredElement(area->gameObject(), "Balloon", kFlightArea, {})->gameObject();
  // The mask is on the machine's object and not on the whole area, so the counter and the board
  // maximum, which hang on the area, are not cut by it.
  machineObject->AddComponent<engine::RectMask2D>();  // the ground and the balloon stay inside the sky
  auto* machine = machineObject->AddComponent<BalloonCrashMachine>();
  // Clouds that drift down past the rising balloon, from above the sky to below it, each in its own band.
  GameObject* drift = CenteredElement(machineObject, "Clouds", kFlightArea, {})->gameObject();
  auto* clouds = drift->AddComponent<LoopedGroupMoveAnimation>();
  // The ends lie at y 610 and -610. A cloud is 120 high, so its nearer edge is then at 550, 20
  // beyond the mask's edge at 530, and it comes and goes unseen.
  clouds->startReference = CenteredElement(drift, "CloudsStart", {10, 10}, {0, kFlightArea.y / 2 + 80});
  clouds->endReference = CenteredElement(drift, "CloudsEnd", {10, 10}, {0, -kFlightArea.y / 2 - 80});
  clouds->moveAxis = MoveAxis::Vertical;
  // This limits the cloud's position, not its edges: at 440 a cloud 260 wide reaches 570 and the
  // mask cuts the last 70.
  clouds->horizontalRange = {-440, 440};
  clouds->moveDurationRange = {5, 8};
  clouds->delayRange = {0.2f, 1};
  // Activating the root must not set the clouds moving: they drift during a flight and stop at the
  // pop, and before the first press the sky stands still.
  clouds->playOnEnable = false;
  for (int i = 0; i < 3; ++i) {
    // Parked at y 1060, well above the mask's edge, so no cloud shows before the animation places
    // it.
    engine::Image* cloud = Picture(drift, "Cloud" + std::to_string(i), {260, 120}, {0, kFlightArea.y}, Color{1, 1, 1, 0.55f});
    engine::ShowPicture(cloud, "glow");
    clouds->items.emplace_back(cloud->rectTransform());
  }
  machine->loopedMoveAnimation = clouds;
  engine::Image* ground = Picture(machineObject, "Ground", {900, 120}, {0, -470}, Color{0.35f, 0.7f, 0.3f, 1});
  engine::ShowPicture(ground, "bar");
  machine->baseRect = ground->rectTransform();
  // The root is 360 high around -250, so its lower edge is at -430, 20 below the top of the
  // ground, and the balloon stands in the grass. Inflation scales and shifts only the picture
  // inside, which leaves the root's position to the machine and the pop effect at its own size.
  GameObject* balloonRoot = CenteredElement(machineObject, "BalloonRoot", {300, 360}, {0, -250})->gameObject();
  machine->balloonRoot = balloonRoot->GetComponent<engine::RectTransform>();
  engine::Image* picture = Picture(balloonRoot, "BalloonPicture", {300, 360}, {}, Color::white());
  engine::ShowPicture(picture, "balloon");
  auto* inflate = picture->gameObject()->AddComponent<BalloonInflateImage>();
  inflate->targetImage = picture;
  inflate->targetRect = picture->rectTransform();
  machine->balloonVisual = inflate;
  engine::Image* pop = Picture(balloonRoot, "Pop", {420, 420}, {}, Color{1, 1, 1, 0.9f});
  engine::ShowPicture(pop, "glow");
  pop->gameObject()->SetActive(false);
  machine->popEffect = pop->gameObject();
  engine::Image* track = Picture(machineObject, "ProgressBar", {30, 800}, {460, 0}, Color{0, 0, 0, 0.3f});
  engine::ShowPicture(track, "bar");
  machine->progressBar = track->rectTransform();
  // The marker starts flush with the lower end of the track: half of 800 less half of the marker's
  // 50 gives 375. A change of either size changes this number.
  engine::Image* marker = Picture(track->gameObject(), "Indicator", {50, 50}, {0, -375}, Color::white());
  engine::ShowPicture(marker, "chip");
  machine->progressIndicator = marker->rectTransform();

  PlanePhaseController* phases = nullptr;
  machine->multiplierController = Counter(area->gameObject(), 330, &phases);
  // Here the machine gets the phase controller; BalloonCrashMainMenu has no field for it, unlike
  // the rocket's menu.
  machine->planePhaseController = phases;
  machine->boardMultiplierText = PlainText(area->gameObject(), "BoardMaximum", {260, 64}, {360, 480}, 44);
  menu->machine = machine;

  menu->earningPanel = EarningPanel(root, menu->earningText);
  menu->effectCreator = GemEffects(root);
  menu->effectSprite = engine::PictureSprite("gem");
  menu->effectAttractor = bar.balance;

  GameObject* panelObject = CenteredElement(root, "ControlPanel", {1080, 400}, {0, -740})->gameObject();
  auto* panel = panelObject->AddComponent<BalloonCrashGameControlGroup>();
  const PanelParts parts = ControlPanel(panel, menu);
  panel->playButton = parts.playButton;
  // A group of its own for the play button, which blockWhilePlaying doesn't list, so its input can
  // be switched apart from the selectors and the bet.
  panel->playInputCanvasGroup = parts.playFace->AddComponent<engine::CanvasGroup>();
  // In the order of ButtonVisualState: Play, Payout, Catch. This differs from the rocket's panel,
  // where the orange collecting look comes second and the grey one third.
  const Color looks[] = {{0.3f, 0.8f, 0.35f, 1}, {0.45f, 0.45f, 0.5f, 1}, {0.95f, 0.6f, 0.1f, 1}};
  const char* captions[] = {"PLAY", "", "CATCH"};
  for (int i = 0; i < 3; ++i) {
    engine::Image* look = Picture(parts.playFace, "Look" + std::to_string(i), {360, 140}, {}, looks[i]);
    engine::ShowPicture(look, "button");
    PlainText(look->gameObject(), "Caption", {340, 120}, {}, 44, captions[i]);
    // The whole object is stored and no CanvasGroup is added: these looks are switched on and off,
    // not faded.
    panel->playButtonStates.emplace_back(look->gameObject());
  }
  // Despite its name the text belongs to index 1, the Payout look shown after a collect; the Catch
  // look keeps its fixed caption. The loop above must have filled the list first.
  panel->catchText = PlainText(panel->playButtonStates[1].get(), "Catch", {340, 120}, {}, 48);
  panel->machineRectReferences = MachineRects(root);
  menu->controlGroups.push_back(panel);
  root->SetActive(true);
  return menu;
}

// ---- the offer popups

namespace {

// A popup over the main screen: its description, a watch button bound to `place` and a reject button.
template <class T>
T* OfferPopup(GameObject* parent, MenuType type, AdPlaces place, const char* title) {
  // T has to offer parentMenu, descriptionText, rewardedVideoButton and rejectButton. The root is
  // stretched over its parent and its dark image dims the screen behind the popup.
  GameObject* root = GameObject::Create(std::string(MenuTypeName(type)), parent);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  root->AddComponent<engine::Image>()->color = Color{0, 0, 0, 0.6f};
  auto* menu = root->AddComponent<T>();
  menu->parentMenu = MenuType::Main;
  engine::Image* panel = Picture(root, "Panel", {880, 900}, {}, Color{0.14f, 0.12f, 0.3f, 1});
  engine::ShowPicture(panel, "popup-frame");
  GameObject* object = panel->gameObject();
  PlainText(object, "Title", {800, 120}, {0, 330}, 70, title);
  menu->descriptionText = PlainText(object, "Description", {780, 260}, {0, 120}, 44);
  engine::Button* watch = CaptionButton(object, kCrashWatchButtonName, {520, 140}, {0, -150}, kPlayFace, "WATCH");
  engine::ShowPicture(Picture(watch->gameObject(), "Video", {60, 60}, {-200, 0}, Color::white()), "video-badge");
  // The video component sits on the watch button's object and carries the ad place, the one
  // setting that ties this popup to its offer. Neither this button nor the reject button gets an
  // action here; the menu receives both by reference.
  auto* video = watch->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = place;
  video->loadingObj = PlainText(watch->gameObject(), "Loading", {100, 40}, {200, 0}, 30, "...")->gameObject();
  video->loadingObj->SetActive(false);
  menu->rewardedVideoButton = video;
  menu->rejectButton = CaptionButton(object, kCrashRejectButtonName, {420, 120}, {0, -330}, kButtonFace, "NO, THANKS");
  return menu;
}

}  // namespace

CrashFlightInsuranceMenu* BuildCrashFlightInsuranceMenu(GameObject* parent) {
  return OfferPopup<CrashFlightInsuranceMenu>(parent, MenuType::GaltripInsurance, CrashAdPlaces::galtrip_flight_insurance, "INSURANCE");
}

CrashFreePlayMenu* BuildCrashFreePlayMenu(GameObject* parent) {
  return OfferPopup<CrashFreePlayMenu>(parent, MenuType::GaltripFreePlay, AdPlaces::main_lobby_free_play, "FREE FLIGHT");
}

CrashReclaimMenu* BuildCrashReclaimMenu(GameObject* parent) {
  auto* menu = OfferPopup<CrashReclaimMenu>(parent, MenuType::GaltripReclaim, CrashAdPlaces::galtrip_reclaim_rewarded, "WIN IT BACK");
  // The panel is found as the parent of the description, which works only as long as OfferPopup
  // puts the description directly on it. The picture's centre at y 450 is the top edge of the 900
  // high panel, so its upper half stands out above.
  GameObject* panel = menu->descriptionText->transform()->parent()->gameObject();
  engine::Image* plane = Picture(panel, "Plane", {180, 180}, {0, 450}, Color::white());
  engine::ShowPicture(plane, CrashFlyingObjectPicture(GameConfigs::Instance().TovakApp()));
  menu->planeImage = plane;
  return menu;
}

}  // namespace tovak::game
