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
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/penaltyshoot/penalty_play_tutorial.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/game_control_panel.h"
#include "game/mainmenu/selection_controller.h"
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

constexpr Color kPitch{0.16f, 0.52f, 0.22f, 1};
constexpr Color kBar{0.08f, 0.25f, 0.12f, 1};
constexpr Color kPost{0.96f, 0.96f, 0.96f, 1};
constexpr Color kNet{0.92f, 0.95f, 1, 0.8f};  // the tint of the net's white cords
constexpr Color kTarget{1, 0.85f, 0.2f, 0.9f};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.2f, 0.42f, 0.25f, 1};
constexpr Color kOptionSelected{0.45f, 0.85f, 0.45f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr std::array<Color, 3> kKeeperKits = {Color{0.2f, 0.6f, 1, 1}, Color{1, 0.55f, 0.1f, 1}, Color{0.85f, 0.15f, 0.2f, 1}};
constexpr Vector2 kGoalSize{900, 440};
constexpr Vector2 kOptionSize{200, 104};

// Where the ten targets sit in the goal, by index; the keeper's zones expect this order: the left side
// 0, 2, 4, 7, the right side 1, 3, 6, 9, the middle 5 and the low centre 8.
constexpr std::array<Vector2, 10> kTargetPositions = {
    Vector2{-370, 150}, Vector2{370, 150},  Vector2{-370, 0},  Vector2{370, 0},  Vector2{-200, 150},
    Vector2{0, 60},     Vector2{200, 150},  Vector2{-200, -130}, Vector2{0, -150}, Vector2{200, -130}};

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

GameObject* TopBar(GameObject* root, PenaltyShootMenu* menu) {
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  BarButton(object, "Store Button", -470, "STORE", "icon-store", [] { MenuManager::Navigate(MenuType::Store); });
  BarButton(object, "Fortune Wheel Button", -340, "WHEEL", "icon-wheel", [menu] { menu->OnFortuneWheelBtnClicked(); });
  BarButton(object, "Leaderboard Button", 340, "TOP", "icon-leaderboard", [menu] { menu->OnLeaderboardButtonClicked(); });
  BarButton(object, "Settings Button", 470, "SETTINGS", "icon-settings", [] { MenuManager::Navigate(MenuType::Settings); });
  return object;
}

GameControlGroup* ControlPanel(GameObject* root, PenaltyShootMenu* menu, GameObject*& playButton) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 480}, {0, -700})->gameObject();
  auto* panel = object->AddComponent<GameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 240}, {0, 120})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->boardSelector = OptionRow<BoardSelector, BoardSelectionItem>(options, "BoardSelector", 60, AdPlaces::board_selection_rewarded);
  selection->riskSelector = OptionRow<RiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", -60,
                                                                             AdPlaces::risk_factor_selection_rewarded);
  panel->selectionController = selection;

  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -130})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, kPenaltyBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, kPenaltyBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  playButton = FaceButton(object, kPenaltyPlayButtonName, {340, 130}, {330, -130}, kPlayFace, "SHOOT", 44,
                          [menu] { menu->OnPlayButtonClick(false); })
                   ->gameObject();
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, -50}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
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
    controller->AddTransition({"", trigger, trigger, kBlendSeconds});
    controller->AddTransition({trigger, "", "Idle", kBlendSeconds});
  }
  return controller;
}

// The goal: posts and bar, the net behind, the keeper figures, the targets in front, the ball on the spot.
PenaltyShootMachine* Goal(GameObject* root) {
  engine::RectTransform* field = CenteredElement(root, "Field", {1080, 1100}, {0, 120});
  GameObject* fieldObject = field->gameObject();
  engine::RectTransform* netRect = CenteredElement(fieldObject, "Net", kGoalSize, {0, 250});
  auto* net = netRect->gameObject()->AddComponent<GoalNetSimulation>();
  net->color = kNet;
  net->SetNetTexture(std::make_shared<engine::Texture2D>(engine::Texture2D{"goal-net", 0, 0}));
  net->raycastTarget = false;
  Picture(fieldObject, "LeftPost", {20, kGoalSize.y + 20}, {-kGoalSize.x / 2, 250}, kPost)->raycastTarget = false;
  Picture(fieldObject, "RightPost", {20, kGoalSize.y + 20}, {kGoalSize.x / 2, 250}, kPost)->raycastTarget = false;
  Picture(fieldObject, "Crossbar", {kGoalSize.x + 20, 20}, {0, 250 + kGoalSize.y / 2}, kPost)->raycastTarget = false;
  engine::RectTransform* floor = Picture(fieldObject, "Floor", {1080, 8}, {0, 250 - kGoalSize.y / 2}, kPost)->rectTransform();

  auto* machine = fieldObject->AddComponent<PenaltyShootMachine>();
  machine->floor = floor;

  GameObject* keeperObject = CenteredElement(fieldObject, "Goalkeeper", {200, 280}, {0, 200})->gameObject();
  auto* keeper = keeperObject->AddComponent<PenaltyGoalkeeperAnimator>();
  const engine::AnimatorControllerPtr dives = KeeperDiveController();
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

  GameObject* targets = CenteredElement(fieldObject, "ShootPoints", kGoalSize, {0, 250})->gameObject();
  machine->shootPointsCanvasGroup = targets->AddComponent<engine::CanvasGroup>();
  for (int i = 0; i < kPenaltyShootPointCount; ++i) {
    engine::Image* face = Picture(targets, ShootPointObjectName(i), {130, 90}, kTargetPositions[static_cast<size_t>(i)], kTarget);
    engine::ShowPicture(face, "button");
    auto* button = face->gameObject()->AddComponent<engine::Button>();
    button->targetGraphic = face;
    auto* point = face->gameObject()->AddComponent<ShootPoint>();
    point->multiplierText = PlainText(face->gameObject(), "Multiplier", {130, 90}, {}, 40);
    OnClick(button, [point] { point->OnShoot(); });
    machine->shootPoints.push_back(point);
    face->gameObject()->SetActive(false);
  }

  engine::RectTransform* spot = CenteredElement(fieldObject, "PenaltySpot", {120, 120}, {0, -380});
  engine::Image* ball = Picture(spot->gameObject(), "Ball", {120, 120}, {}, Color::white());
  engine::ShowPicture(ball, "football");
  ball->raycastTarget = false;
  machine->ball = ball->rectTransform();
  keeper->ball = machine->ball;
  auto* flight = fieldObject->AddComponent<PenaltyBallFlight>();
  flight->ball = machine->ball;
  flight->goalkeeperNet = net;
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
  GameObject* root = GameObject::Create("Main", parent);
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kPitch;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<PenaltyShootMenu>();
  menu->isRoot = true;
  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  menu->machine = Goal(root);
  GameObject* playButton = nullptr;
  menu->controlGroups.push_back(ControlPanel(root, menu, playButton));

  // The first-time tutorial: the pulsing shoot points, then the play button for a random shot.
  GameObject* tutorialObject = CenteredElement(root, "PenaltyShootPlayTutorial", {1080, 1920}, {})->gameObject();
  RectTransformUtils::Stretch(tutorialObject->GetComponent<engine::RectTransform>());
  auto* tutorial = tutorialObject->AddComponent<PenaltyShootPlayTutorial>();
  tutorial->machine = menu->machine;
  tutorial->shootPointCanvasGroup = menu->machine->shootPointsCanvasGroup;
  tutorial->playButton = playButton;
  tutorial->highlightObjects = {engine::Ref<GameObject>(playButton)};
  engine::Text* line = PlainText(tutorialObject, "Description", {1000, 160}, {}, 46);
  tutorial->descriptionText = line;
  line->gameObject()->SetActive(false);
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
