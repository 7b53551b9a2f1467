/*
 * Builds the object tree of the road-crossing screen in code and connects its components.
 * BuildChickenRoadMainMenu makes the root, top bar, road, control panel and tutorials;
 * BuildChickenRoad makes the road alone and returns its machine and character manager, which the
 * later steps need. Lanes, animals, portraits, feathers and fish are described by prefabs whose
 * functions run when an instance is asked for, so those functions capture what they need by value.
 * Positions along the road count from the left end of the lane container, and the machine
 * continues from the same numbers when it lays out the lanes.
 */
#include "game/games/chickenroad/chicken_road_layout.h"

#include <utility>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/prefab.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/widgets/sound_library.h"
#include "game/games/chickenroad/chicken_road_module.h"
#include "game/games/chickenroad/road_crossing_tutorials.h"
#include "game/games/chickenroad/vehicle_kinds.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/games/shared/lane_game_panel_layout.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kGrass{0.3f, 0.62f, 0.32f, 1};
constexpr Color kBar{0.14f, 0.2f, 0.16f, 1};
constexpr Color kYellow{0.98f, 0.78f, 0.2f, 1};
constexpr Color kOption{0.2f, 0.34f, 0.24f, 1};
constexpr Vector2 kLane{180, 1100};
// Lane i is centred at 385 + 180 * i: lane 0 covers x 295 to 475, and the 295 units before it are
// the start strip. The strip's width, the character's start point and the machine's lane placing
// all derive from this value.
constexpr float kFirstLaneCenter = 385;  // the start strip, then the first jump (a lane plus xOffset)
// A car centred in the 180-wide lane keeps 35 units free on each side.
constexpr Vector2 kCar{110, 180};
const Color kCarColors[] = {{0.9f, 0.25f, 0.2f, 1}, {0.2f, 0.5f, 0.95f, 1}, {0.95f, 0.8f, 0.2f, 1}, {0.7f, 0.7f, 0.75f, 1}};

// A rect at `position` from its parent's left-middle point (the road's coordinates along x).
engine::RectTransform* RoadElement(GameObject* parent, std::string name, Vector2 size, Vector2 position) {
  // Both anchors go to the left edge before the position is set, because an anchored position is
  // measured from the anchors. With {30, 0} the element sits 30 units right of the parent's left
  // edge, whatever the parent's width.
  engine::RectTransform* rect = CenteredElement(parent, std::move(name), size, {});
  rect->SetAnchorMin({0, 0.5f});
  rect->SetAnchorMax({0, 0.5f});
  rect->SetAnchoredPosition(position);
  return rect;
}

// Hands the image back, so that a picture can be made, filled and stored in one expression.
engine::Image* Shown(engine::Image* image, std::string_view picture) {
  engine::ShowPicture(image, picture);
  return image;
}

// The vehicle of a lane: a car in the car colours, its two headlights at the front (it drives towards
// -y), over one collider tagged "Obstacle". Its body is dynamic without gravity, placed by its tween each
// step and swept continuously.
Vehicle* BuildVehicle(GameObject* lane, Lane* owner) {
  // The car waits at y 700. The lane reaches up to 550 and the car is 180 long, so its front at
  // 610 is still beyond the road's edge, where the road's mask hides it.
  engine::RectTransform* rect = CenteredElement(lane, "Car", kCar, {0, 700});
  GameObject* object = rect->gameObject();
  // Taken from the character's class, so that the tag set here and the tag that kills the
  // character are one constant.
  object->SetTag(ChickenRoadCharacter::ObstacleTag);
  auto* vehicle = object->AddComponent<Car>();
  // Each colour gets its own look, and the lights go into one flat list, two per look in the order
  // of the looks: look i owns carLights 2i and 2i + 1. The lights are children of their look, so
  // they are shown and hidden with it.
  for (size_t i = 0; i < std::size(kCarColors); ++i) {
    engine::Image* look = Shown(Picture(object, "Look" + std::to_string(i), kCar, {}, kCarColors[i]), "car");
    vehicle->vehicles.push_back(engine::AsRectTransform(look->transform()));
    for (float x : {-30.0f, 30.0f})
      vehicle->carLights.emplace_back(Shown(Picture(look->gameObject(), "Light", {22, 14}, {x, -84}, Color{1, 0.95f, 0.6f, 1}), "glow"));
  }
  vehicle->honk = LoadSound(sounds::kShuffle);
  auto* body = object->AddComponent<engine::Rigidbody2D>();
  body->SetGravityScale(0);
  body->SetFreezeRotation(true);
  body->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
  // The collider is 100 by 170, five units inside the picture on each side, so a slight overlap of
  // the pictures is not yet a contact.
  object->AddComponent<engine::BoxCollider2D>()->SetSize({kCar.x - 10, kCar.y - 10});
  // The two ends of the run are children of the lane and not of the car, so they stay in place
  // while the car moves.
  vehicle->carStart = CenteredElement(lane, "CarStart", {10, 10}, {0, 700});
  vehicle->carEnd = CenteredElement(lane, "CarEnd", {10, 10}, {0, -700});
  // Copied from the lane, so BuildLane has to fill lane->barrier before it calls this function; in
  // the other order the vehicle would keep an empty reference.
  vehicle->barrier = owner->barrier;
  return vehicle;
}

// Builds the parts that both kinds of lane share; TLane is the component put on the object and
// must offer Lane's fields. The lane gets no position along the road here: the machine's PlaceLane
// sets it from the lane's index and relies on the left-middle anchors.
template <class TLane>
TLane* BuildLane(GameObject* parent, const engine::Ref<FishEffectSpawner>& fish) {
  engine::Image* background = Shown(Picture(parent, "Lane", kLane, {}, Color{0.36f, 0.38f, 0.42f, 1}), "lane");
  GameObject* object = background->gameObject();
  engine::RectTransform* rect = engine::AsRectTransform(object->transform());
  rect->SetAnchorMin({0, 0.5f});
  rect->SetAnchorMax({0, 0.5f});
  // The whole surface of the lane takes the tap. The machine accepts a move request for the lane
  // right after the current one and ignores those for other lanes.
  auto* tap = object->AddComponent<engine::Button>();
  tap->targetGraphic = background;
  auto* lane = object->AddComponent<TLane>();
  OnClick(tap, [lane] { lane->RequestMove(); });
  lane->backgroundImage = background;
  lane->laneNumber = PlainText(object, "Distance", {170, 50}, {0, 510}, 36);
  lane->multiplierImage = Shown(Picture(object, "Plate", {160, 84}, {0, -440}, Color::white()), "plate-empty");
  lane->multiplierText = PlainText(lane->multiplierImage->gameObject(), "Multiplier", {150, 70}, {}, 38);

  engine::Image* barrier = Shown(Picture(object, "Barrier", {170, 40}, {0, 170}, Color::white()), "barrier");
  // Hidden in a fresh lane, but made now because the lane and its car both keep a reference to it.
  barrier->gameObject()->SetActive(false);
  lane->barrier = engine::AsRectTransform(barrier->transform());

  // The golden hay: the offer with its video button, and the bought look.
  engine::RectTransform* hayRoot = CenteredElement(object, "GoldenHayRoot", {140, 140}, {0, -250});
  lane->tooltipParent = hayRoot;
  // The bought look lies under the offer: the tutorial shows both, and the offer's button takes the tap.
  engine::Image* bought = Shown(Picture(hayRoot->gameObject(), "GoldenHayActive", {140, 140}, {}, Color{1, 0.82f, 0.2f, 1}), "hay");
  Shown(Picture(bought->gameObject(), "Glow", {180, 180}, {}, Color{1, 0.9f, 0.4f, 0.5f}), "glow");
  engine::Image* offer = Shown(Picture(hayRoot->gameObject(), kChickenRoadGoldenHayName, {130, 130}, {}, Color{1, 0.95f, 0.75f, 1}), "hay");
  auto* offerButton = offer->gameObject()->AddComponent<engine::Button>();
  offerButton->targetGraphic = offer;
  Shown(Picture(offer->gameObject(), "VideoBadge", {48, 48}, {44, 44}, Color::white()), "video-badge");
  auto* video = offer->gameObject()->AddComponent<BaseRewardedVideoBtn>();
  video->adPlace = ChickenRoadAdPlaces::chicken_road_golden_hay;
  video->loadingObj = CenteredElement(offer->gameObject(), "Loading", {40, 40}, {})->gameObject();
  video->loadingObj->SetActive(false);
  lane->goldenHayButton = video;
  lane->goldenHay = engine::AsRectTransform(bought->transform());
  using Hay = Lane::GoldenHayState;
  // Ready and Tutorial both list the offer, Active lists the bought look. InActive has no entry in
  // the table; it is set right after, so that a new lane starts without hay.
  lane->goldenHayState = StateBy<Hay, GameObject>({{Hay::Active, {bought->gameObject()}},
                                                   {Hay::Ready, {offer->gameObject()}},
                                                   {Hay::Tutorial, {offer->gameObject()}}},
                                                  Hay::InActive);
  lane->goldenHayState.SetState(Hay::InActive);
  lane->car = BuildVehicle(object, lane);
  lane->fishEffectSpawner = fish;
  // Both ends lie 50 units beyond the lane's half height of 550. A fish is 70 long, so one centred
  // on either end is fully outside the road.
  lane->fishSpawnStart = CenteredElement(object, "FishStart", {10, 10}, {55, 600});
  lane->fishSpawnEnd = CenteredElement(object, "FishEnd", {10, 10}, {55, -600});
  return lane;
}

// The kind is chosen once, when the prefab is described, so all lanes of one road are alike. The
// spawner is captured by value because the inner function runs later, when the machine's pool
// makes a lane and this function's argument is gone.
engine::Prefab<Lane> LanePrefab(bool pellwyn, engine::Ref<FishEffectSpawner> fish) {
  if (!pellwyn) return engine::Prefab<Lane>::Make("Lane", [fish](GameObject* parent) -> Lane* { return BuildLane<Lane>(parent, fish); });
  return engine::Prefab<Lane>::Make("PellwynLane", [fish](GameObject* parent) -> Lane* {
    auto* lane = BuildLane<PellwynLane>(parent, fish);
    GameObject* object = lane->gameObject();
    // The intact look lies exactly on the shared barrier that BuildLane has made and hidden; the
    // broken one hangs 20 units lower and is tilted by 25 degrees.
    engine::Image* intact = Shown(Picture(object, "BarrierIntact", {170, 40}, {0, 170}, Color::white()), "barrier");
    engine::Image* broken = Shown(Picture(object, "BarrierBroken", {170, 40}, {0, 150}, Color{0.5f, 0.45f, 0.45f, 1}), "barrier");
    broken->transform()->SetLocalEulerAngles({0, 0, 25});
    using State = PellwynLane::BarrierState;
    lane->barrierStates = StateBy<State, GameObject>({{State::Regular, {intact->gameObject()}}, {State::Broken, {broken->gameObject()}}});
    // The carrot and the coin lie on the side the car comes from, between the character's line at
    // y 0 and the barrier at y 170.
    lane->carrotParentRect = engine::AsRectTransform(Shown(Picture(object, "Carrot", {90, 90}, {0, 70}, Color::white()), "carrot")->transform());
    lane->coinParentRect = engine::AsRectTransform(Shown(Picture(object, "Coin", {70, 70}, {0, 120}, Color::white()), "coin")->transform());
    return lane;
  });
}

// One choosable animal: its picture names the character, its look on the road and in the popups.
struct Animal {
  // Plain pointers to string literals, so an Animal can be copied into the prefab functions and
  // stays valid there.
  const char* name;
  const char* picture;
};
// The position in this list becomes CharacterData::id. Appending an animal keeps the existing ids,
// reordering changes them.
constexpr Animal kAnimals[] = {{"Chicken", "chicken"}, {"Duck", "duck"}, {"Rabbit", "rabbit"}};

// The start point is fixed in the prefab, so each new animal appears there, and the machine's
// first jump is measured from it.
engine::Prefab<ChickenRoadCharacter> CharacterPrefab(const Animal& animal, Vector2 start) {
  return engine::Prefab<ChickenRoadCharacter>::Make(animal.name, [animal, start](GameObject* parent) {
    engine::RectTransform* rect = CenteredElement(parent, animal.name, {130, 130}, start);
    GameObject* object = rect->gameObject();
    engine::Image* body = Shown(Picture(object, "Body", {130, 130}, {}, Color::white()), animal.picture);
    // The hit box covers 90 of the picture's 130 units, so a car has to reach 20 units into the
    // picture before it counts. As a trigger it reports the contact without pushing either side.
    // The rigid body of the pair is the car's.
    auto* trigger = object->AddComponent<engine::BoxCollider2D>();
    trigger->SetSize({90, 90});
    trigger->SetIsTrigger(true);
    // No feather spawner is set on the character: the manager gives its own to a character that
    // has none.
    auto* character = object->AddComponent<ChickenRoadCharacter>();
    character->rectTransform = rect;
    character->bodyImage = body;
    character->jumpSound = LoadSound(sounds::kReveal);
    character->winSound = LoadSound(sounds::kWin);
    character->deadSound = LoadSound(sounds::kFail);
    return character;
  });
}

// The animal as the second-chance popup shows it.
engine::Prefab<engine::Component> PortraitPrefab(const Animal& animal) {
  // The return type is spelled out because the prefab is one of Component, while Shown returns a
  // pointer to an Image.
  return engine::Prefab<engine::Component>::Make(std::string(animal.name) + "Portrait", [animal](GameObject* parent) -> engine::Component* {
    return Shown(Picture(parent, animal.name, {360, 360}, {}, Color::white()), animal.picture);
  });
}

// The fish that swim along the lanes, in three looks. Their layer counts in hundredths of the road's
// units (it is scaled by 100), so a fish is scaled back down to its size on the road; the layer is turned
// so that its x runs down the lanes, the way the fish swim (a school strings out along it).
engine::Prefab<EffectFish> FishPrefab() {
  return engine::Prefab<EffectFish>::Make("Fish", [](GameObject* parent) {
    engine::RectTransform* rect = CenteredElement(parent, "Fish", {70, 42}, {});
    rect->SetLocalScale({0.01f, 0.01f, 0.01f});
    GameObject* object = rect->gameObject();
    const Color looks[] = {{0.55f, 0.8f, 1, 0.55f}, {1, 0.6f, 0.35f, 0.55f}, {0.75f, 1, 0.7f, 0.55f}};
    std::vector<engine::Ref<GameObject>> shown;
    for (size_t i = 0; i < std::size(looks); ++i)
      shown.emplace_back(Shown(Picture(object, "Look" + std::to_string(i), {70, 42}, {}, looks[i]), "fish")->gameObject());
    auto* fish = object->AddComponent<EffectFish>();
    fish->fishObjects = std::move(shown);
    return fish;
  });
}

}  // namespace

// Counts from zero like the machine's lane indices, so the first lane is "Lane 0".
std::string ChickenRoadLaneName(int32_t laneIndex) { return "Lane " + std::to_string(laneIndex); }

// The order matters: the container comes before what is placed on the road, and the fish spawner
// before the lane prefab that captures it. No lane exists yet when this returns; the machine's
// Setup makes them from the template.
ChickenRoadBoard BuildChickenRoad(GameObject* parent, Vector2 position, bool pellwynLanes) {
  ChickenRoadBoard board;
  engine::Image* viewport = Picture(parent, "Road", {1080, kLane.y}, position, kGrass);
  board.road = viewport->gameObject();
  engine::ShowPicture(viewport, "background");
  board.road->AddComponent<engine::RectMask2D>();  // the cars come and go beyond the road's ends
  auto* scroll = board.road->AddComponent<engine::ScrollRect>();
  // The road moves sideways only, and clamping keeps it from being pulled past its ends.
  scroll->vertical = false;
  scroll->movementType = engine::ScrollRect::MovementType::Clamped;
  scroll->viewport = engine::AsRectTransform(board.road->transform());
  auto* scrollController = board.road->AddComponent<ScrollController>();
  scrollController->scrollRect = scroll;

  // 1080 is the width until the machine fits the container to its lanes. With the pivot at the
  // left the road's start stays in place when that happens; a centred pivot would let it grow to
  // both sides.
  engine::RectTransform* container = RoadElement(board.road, "LaneContainer", {1080, kLane.y}, {});
  container->SetPivot({0, 0.5f});
  scroll->content = container;
  Shown(Picture(container->gameObject(), "StartStrip", {kFirstLaneCenter - kLane.x / 2, kLane.y}, {}, Color{0.55f, 0.55f, 0.5f, 1}), "bar")
      ->rectTransform()->SetAnchoredPosition({-(540 - (kFirstLaneCenter - kLane.x / 2) / 2), 0});
  engine::RectTransform* finish =
      engine::AsRectTransform(Shown(Picture(container->gameObject(), "FinishLine", {60, kLane.y}, {}, Color::white()), "finish-line")->transform());
  // Anchored like a lane, because the machine counts the positions of both from the container's
  // left edge. Hidden until Setup has laid out a road.
  finish->SetAnchorMin({0, 0.5f});
  finish->SetAnchorMax({0, 0.5f});
  finish->gameObject()->SetActive(false);

  // A point without size at the road's left middle, so the coordinates of its children are road
  // coordinates, the same as those of the lanes.
  engine::RectTransform* characters = RoadElement(container->gameObject(), "Characters", {0, 0}, {});
  auto* manager = characters->gameObject()->AddComponent<CharacterManager>();
  manager->characterParent = characters;
  auto* feathers = characters->gameObject()->AddComponent<FeatherEffectSpawner>();
  // Feathers share the parent of the animals and therefore scroll with the road.
  feathers->spawnParent = characters;
  feathers->featherTemplate = engine::Prefab<Feather>::Make("Feather", [](GameObject* pool) {
    engine::Image* image = Shown(Picture(pool, "Feather", {24, 60}, {}, Color::white()), "feather");
    auto* feather = image->gameObject()->AddComponent<Feather>();
    feather->rectTransform = image->rectTransform();
    feather->image = image;
    return feather;
  });
  manager->featherEffectSpawner = feathers;
  // The fish swim above the lanes and below the character.
  engine::RectTransform* fishLayer = RoadElement(characters->gameObject(), "Fish", {0, 0}, {});
  // 100 here times 0.01 on each fish gives 1, so a fish measures 70 by 42 units on the road. The
  // layer is made before any animal, which puts the animals added to the same parent after it in
  // the drawing order.
  fishLayer->SetLocalScale({100, 100, 1});
  fishLayer->SetLocalEulerAngles({0, 0, -90});
  auto* fish = fishLayer->gameObject()->AddComponent<FishEffectSpawner>();
  fish->poolParent = fishLayer;
  fish->fishTemplate = FishPrefab();
  // Added before the animals are described, because their start point needs its xOffset.
  auto* machine = board.road->AddComponent<ChickenRoadMachine>();
  // One first jump before lane 0: the machine moves the character by a lane plus xOffset, so start
  // + 180 + xOffset has to give 385. An xOffset of 25 would mean a start at 180 and a jump of 205.
  // The value is read now; changing it on the machine later would make the first jump miss the
  // lane's centre.
  const Vector2 start{kFirstLaneCenter - kLane.x - machine->xOffset, 0};
  for (size_t i = 0; i < std::size(kAnimals); ++i)
    manager->characters.push_back(CharacterData{static_cast<int32_t>(i), CharacterPrefab(kAnimals[i], start), PortraitPrefab(kAnimals[i]),
                                                kAnimals[i].picture, kAnimals[i].picture});

  machine->laneContainer = container;
  machine->laneTemplate = LanePrefab(pellwynLanes, fish);
  machine->laneSize = kLane;
  machine->firstLaneCenter = kFirstLaneCenter;
  machine->finishLine = finish;
  machine->scroll = scroll;
  machine->scrollController = scrollController;
  machine->characterManager = manager;
  machine->deathSound = LoadSound(sounds::kBomb);

  // Hangs 50 units above the road's upper edge: for a road at y 100 that is 100 + 550 + 50 = 700.
  // It belongs to the parent and not to the road, so it neither scrolls nor is cut by the mask.
  engine::Image* bar = Shown(Picture(parent, "ProgressBar", {900, 24}, {position.x, position.y + kLane.y / 2 + 50}, Color{1, 1, 1, 0.6f}), "bar");
  machine->progressBar = bar->rectTransform();
  // Shows the first animal until a character change tells the machine which picture to use.
  engine::Image* icon = Shown(Picture(bar->gameObject(), "ChickenIcon", {64, 64}, {}, Color::white()), "chicken");
  // Anchored at the bar's left end, because the machine gives the icon's x as a distance from
  // there, from 0 at the start to the full 900 at the finish.
  icon->rectTransform()->SetAnchorMin({0, 0.5f});
  icon->rectTransform()->SetAnchorMax({0, 0.5f});
  machine->chickenIconImage = icon;
  // Where the icon stands while the character is on lane 0.
  machine->roadDisplayStartingPoint = RoadElement(bar->gameObject(), "StartPoint", {4, 4}, {30, 0});
  board.machine = machine;
  board.characterManager = manager;
  return board;
}

namespace {

// The game's tutorial scripts, each with its description line.
void Tutorials(GameObject* root, const ChickenRoadBoard& board, ChickenRoadGameControlGroup* panel) {
  // Needs the finished board and panel: it reads the machine's lane container and asks the panel
  // for its risk selector.
  GameObject* object = CenteredElement(root, "Tutorials", {1080, 1920}, {})->gameObject();
  auto description = [](GameObject* tutorial) { return PlainText(tutorial, "Description", {900, 160}, {}, 44); };
  GameObject* ironHay = CenteredElement(object, "IronHayTutorial", {1080, 1920}, {})->gameObject();
  auto* hay = ironHay->AddComponent<ChickenRoadIronHayTutorial>();
  hay->machine = board.machine;
  hay->descriptionText = description(ironHay);
  GameObject* risk = CenteredElement(object, "RiskSelectionTutorial", {1080, 1920}, {})->gameObject();
  auto* choice = risk->AddComponent<ChickenRiskSelectionTutorial>();
  choice->machine = board.machine;
  choice->roadParent = board.machine->laneContainer->gameObject();
  // If the panel holds another kind of selector, the cast gives null and the tutorial is left
  // without one.
  choice->selector = dynamic_cast<RiskSelector*>(panel->GetSelectionController()->GetRiskSelector());
  choice->descriptionText = description(risk);
}

}  // namespace

ChickenRoadMainMenu* BuildChickenRoadMainMenu(GameObject* parent) {
  GameObject* root = screen_layout::ScreenRoot(parent, kGrass);
  auto* menu = root->AddComponent<ChickenRoadMainMenu>();
  menu->isRoot = true;
  GameObject* topBar = screen_layout::StoreAndSettingsBar(root, kBar, kYellow);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  // The running app is asked here, and BuildChickenRoad gets the answer as a plain argument, so a
  // test can build either kind of road.
  const bool pellwyn = GameConfigs::Instance().TovakApp() == TovakApp::Pellwyn;
  const ChickenRoadBoard board = BuildChickenRoad(root, {0, 100}, pellwyn);
  menu->machine = board.machine;
  menu->characterManager = board.characterManager;
  menu->effectAttractor = topBar->transform();
  BuildCharacterSelectionButton(topBar, {-290, 0}, board);
  // The panel is built under the root that carries the menu, so the raw menu pointer in these
  // callbacks belongs to the same object tree as the buttons that use it.
  ChickenRoadGameControlGroup* panel = BuildLaneGamePanel(root, {.playName = kChickenRoadPlayButtonName,
                                                                 .goName = kChickenRoadGoButtonName,
                                                                 .goCaption = "GO",
                                                                 .collectName = kChickenRoadCollectButtonName,
                                                                 .optionFace = kOption,
                                                                 .onPlay = [menu] { menu->OnPlayButtonClick(false); },
                                                                 .onGo = [menu] { menu->OnMoveButtonClick(); },
                                                                 .onCollect = [menu] { menu->OnCollectButtonClick(); }});
  menu->controlGroups.push_back(panel);
  Tutorials(root, board, panel);
  // Comes last, so that the references between the parts are filled in by then.
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
