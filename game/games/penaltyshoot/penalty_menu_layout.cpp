/*
 * Assembles the shoot-out screen in code: small builders create objects under a parent, add
 * components and fill in the references between them. BuildPenaltyShootMenu makes the root and the
 * menu, then the goal, then the control panel, and last the tutorial, which needs the machine and
 * the play button made before it. Taps on a target go to that target's OnShoot, taps on the play
 * button to the menu's OnPlayButtonClick. The ball, the net and the floor are each made once and
 * shared by the components that move or hit them.
 */
#include "game/games/penaltyshoot/penalty_menu_layout.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/animation/animator.h"
#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/penaltyshoot/penalty_play_tutorial.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kPitch{0.16f, 0.52f, 0.22f, 1};
constexpr Color kBar{0.08f, 0.25f, 0.12f, 1};
constexpr Color kPost{0.96f, 0.96f, 0.96f, 1};
constexpr Color kNet{0.92f, 0.95f, 1, 0.8f};  // the tint of the net's white cords
constexpr Color kTarget{1, 0.85f, 0.2f, 0.9f};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.2f, 0.42f, 0.25f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
// The length decides how many keeper figures Goal makes, and the order is the figures' index.
constexpr std::array<Color, 3> kKeeperKits = {Color{0.2f, 0.6f, 1, 1}, Color{1, 0.55f, 0.1f, 1}, Color{0.85f, 0.15f, 0.2f, 1}};
// Posts, crossbar, floor line, net and target area are all measured from this size. The target
// positions below are not: they are fixed offsets, so a smaller goal would leave targets outside
// the posts.
constexpr Vector2 kGoalSize{900, 440};

// Where the ten targets sit in the goal, by index; the keeper's zones expect this order: the left side
// 0, 2, 4, 7, the right side 1, 3, 6, 9, the middle 5 and the low centre 8.
constexpr std::array<Vector2, 10> kTargetPositions = {
    Vector2{-370, 150}, Vector2{370, 150},  Vector2{-370, 0},  Vector2{370, 0},  Vector2{-200, 150},
    Vector2{0, 60},     Vector2{200, 150},  Vector2{-200, -130}, Vector2{0, -150}, Vector2{200, -130}};

using screen_layout::FaceButton;

// Hands the play button back through `playButton`, because the tutorial built afterwards points at
// it. The button's click handler keeps the bare `menu` pointer, so the menu must live as long as
// the button.
GameControlGroup* ControlPanel(GameObject* root, PenaltyShootMenu* menu, GameObject*& playButton) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 480}, {0, -700})->gameObject();
  auto* panel = object->AddComponent<GameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 240}, {0, 120})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  const screen_layout::OptionRowLook look = screen_layout::LargeOptionRowLook(kOptionFace, kOptionSelected);
  selection->boardSelector =
      screen_layout::OptionRow<BoardSelector, BoardSelectionItem>(options, "BoardSelector", {0, 60}, 1000, AdPlaces::board_selection_rewarded, look);
  selection->riskSelector = screen_layout::OptionRow<RiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {0, -60}, 1000, AdPlaces::risk_factor_selection_rewarded, look);
  panel->selectionController = selection;

  // The bet area is 640 wide around x -200 and so ends at 120; the play button is 340 wide around
  // 330 and starts at 160, which leaves a gap of 40. Inside the area the text reaches 180 to each
  // side and the pager buttons begin at 190.
  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -130})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kPenaltyBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, kPenaltyBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  playButton = FaceButton(object, kPenaltyPlayButtonName, {340, 130}, {330, -130}, kPlayFace, "SHOOT", 44,
                          [menu] { menu->OnPlayButtonClick(false); })
                   ->gameObject();
  // Rests directly on the play button: the button's top is at -130 + 65 = -65, and so is this
  // text's lower edge, -50 - 15. It starts hidden.
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, -50}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  // The option rows must bring a CanvasGroup on the selector's own object for these lookups to
  // find one. The play button sits beside the three groups, not inside them, so blocking them
  // leaves it untouched.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

// The keeper figures' animations: standing ready, and a dive per zone that returns to standing once played.
engine::AnimatorControllerPtr KeeperDiveController() {
  constexpr float kDiveSeconds = 0.6f, kBlendSeconds = 0.05f;
  auto controller = std::make_shared<engine::RuntimeAnimatorController>("Goalkeeper");
  controller->AddState({"Idle", nullptr, 1, true, 1});
  for (const KeeperZone& zone : KeeperZones()) {
    const std::string trigger(zone.trigger);
    controller->AddState({trigger, nullptr, kDiveSeconds, false, 1});
    // State and trigger share one name, hence the repeated argument. The empty first field ties
    // the dive to no particular starting state; on the way back the empty middle field means no
    // trigger is needed to reach Idle.
    controller->AddTransition({"", trigger, trigger, kBlendSeconds});
    controller->AddTransition({trigger, "", "Idle", kBlendSeconds});
  }
  return controller;
}

// The goal: posts and bar, the net behind, the keeper figures, the targets in front, the ball on the spot.
PenaltyShootMachine* Goal(GameObject* root) {
  engine::RectTransform* field = CenteredElement(root, "Field", {1080, 1100}, {0, 120});
  GameObject* fieldObject = field->gameObject();
  // The net is made before the posts, the keeper and the targets, which keeps it behind them. It
  // takes no raycasts, so it cannot catch a tap meant for a target.
  engine::RectTransform* netRect = CenteredElement(fieldObject, "Net", kGoalSize, {0, 250});
  auto* net = netRect->gameObject()->AddComponent<GoalNetSimulation>();
  net->color = kNet;
  net->SetNetTexture(std::make_shared<engine::Texture2D>(engine::Texture2D{"goal-net", 0, 0}));
  net->raycastTarget = false;
  // The extra 20 makes the frame's corners close. The posts stand at x -450 and 450 and reach from
  // y 20 to 480; the crossbar lies at y 470, is 20 thick and runs from -460 to 460, so its ends
  // are flush with the outer edges of the posts.
  Picture(fieldObject, "LeftPost", {20, kGoalSize.y + 20}, {-kGoalSize.x / 2, 250}, kPost)->raycastTarget = false;
  Picture(fieldObject, "RightPost", {20, kGoalSize.y + 20}, {kGoalSize.x / 2, 250}, kPost)->raycastTarget = false;
  Picture(fieldObject, "Crossbar", {kGoalSize.x + 20, 20}, {0, 250 + kGoalSize.y / 2}, kPost)->raycastTarget = false;
  engine::RectTransform* floor = Picture(fieldObject, "Floor", {1080, 8}, {0, 250 - kGoalSize.y / 2}, kPost)->rectTransform();

  auto* machine = fieldObject->AddComponent<PenaltyShootMachine>();
  machine->floor = floor;

  GameObject* keeperObject = CenteredElement(fieldObject, "Goalkeeper", {200, 280}, {0, 200})->gameObject();
  auto* keeper = keeperObject->AddComponent<PenaltyGoalkeeperAnimator>();
  const engine::AnimatorControllerPtr dives = KeeperDiveController();
  // Figure r wears kit r, and goalkeeperFigures keeps that order. The figures share one controller
  // but have an Animator each, and all stand on the same spot.
  for (size_t r = 0; r < kKeeperKits.size(); ++r) {
    engine::Image* figure = Picture(keeperObject, "Keeper " + std::to_string(r), {200, 280}, {}, kKeeperKits[r]);
    engine::ShowPicture(figure, "goalkeeper");
    figure->raycastTarget = false;
    figure->gameObject()->AddComponent<engine::Animator>()->SetRuntimeAnimatorController(dives);
    keeper->goalkeeperFigures.push_back(figure->gameObject());
  }
  // A saved ball flies off the keeper well clear of the goal (world units are reference pixels here).
  keeper->deflectionHeight = 80;
  keeper->deflectionExitDistance = 420;
  machine->goalkeeperAnimator = keeper;

  // Same size and centre as the net, so the target positions are offsets from the middle of the
  // goal. Target 0 at (-370, 150), 130 x 90, covers x -435 to -305 and y 105 to 195, inside the
  // goal's 450 and 220. The one CanvasGroup lets the tutorial fade or disable the ten targets
  // together.
  GameObject* targets = CenteredElement(fieldObject, "ShootPoints", kGoalSize, {0, 250})->gameObject();
  machine->shootPointsCanvasGroup = targets->AddComponent<engine::CanvasGroup>();
  // Pushed in index order, so shootPoints[i] is the target that a configured id of i means. The
  // count must not exceed the length of kTargetPositions, whose index is not checked.
  for (int i = 0; i < kPenaltyShootPointCount; ++i) {
    engine::Image* face = Picture(targets, ShootPointObjectName(i), {130, 90}, kTargetPositions[static_cast<size_t>(i)], kTarget);
    engine::ShowPicture(face, "button");
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    auto* point = face->gameObject()->AddComponent<ShootPoint>();
    point->multiplierText = PlainText(face->gameObject(), "Multiplier", {130, 90}, {}, 40);
    // The captured point sits on the same object as its button.
    OnClick(button, [point] { point->OnShoot(); });
    machine->shootPoints.push_back(point);
    // Targets start hidden; only those in play are to be shown.
    face->gameObject()->SetActive(false);
  }

  // The spot carries the position and the ball is its child at offset zero, so the ball's resting
  // place is the local origin.
  engine::RectTransform* spot = CenteredElement(fieldObject, "PenaltySpot", {120, 120}, {0, -380});
  engine::Image* ball = Picture(spot->gameObject(), "Ball", {120, 120}, {}, Color::white());
  engine::ShowPicture(ball, "football");
  ball->raycastTarget = false;
  machine->ball = ball->rectTransform();
  keeper->ball = machine->ball;
  auto* flight = fieldObject->AddComponent<PenaltyBallFlight>();
  flight->ball = machine->ball;
  flight->goalkeeperNet = net;
  // At this scale the 120-wide ball measures 48 across.
  flight->ballEndScale = 0.4f;
  auto* postImpact = fieldObject->AddComponent<PenaltyBallPostImpact>();
  postImpact->ball = machine->ball;
  postImpact->goalkeeperNet = net;
  postImpact->floor = floor;
  machine->ballFlight = flight;
  machine->ballPostImpact = postImpact;
  return machine;
}

}  // namespace

std::string ShootPointObjectName(int index) { return "Shoot Point " + std::to_string(index); }

PenaltyShootMenu* BuildPenaltyShootMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kPitch);
  auto* menu = screen_layout::AddScreenMenu<PenaltyShootMenu>(root, kBar);
  menu->machine = Goal(root);
  // Filled in by ControlPanel on the next line.
  GameObject* playButton = nullptr;
  menu->controlGroups.push_back(ControlPanel(root, menu, playButton));

  // The first-time tutorial: the pulsing shoot points, then the play button for a random shot.
  GameObject* tutorialObject = CenteredElement(root, "PenaltyShootPlayTutorial", {1080, 1920}, {})->gameObject();
  // Stretching replaces the fixed reference size, so the tutorial layer follows its parent's size
  // on other screen shapes.
  RectTransformUtils::Stretch(tutorialObject->GetComponent<engine::RectTransform>());
  auto* tutorial = tutorialObject->AddComponent<PenaltyShootPlayTutorial>();
  tutorial->machine = menu->machine;
  tutorial->shootPointCanvasGroup = menu->machine->shootPointsCanvasGroup;
  tutorial->playButton = playButton;
  // Only the play button is listed here; the goal is highlighted through `machine` in the
  // tutorial's first step.
  tutorial->highlightObjects = {engine::Ref<GameObject>(playButton)};
  engine::Text* line = PlainText(tutorialObject, "Description", {1000, 160}, {}, 46);
  tutorial->descriptionText = line;
  line->gameObject()->SetActive(false);
  // Kept last, so whatever reacts to the root becoming active finds the references above already
  // set.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
