/*
 * Builds the board's object tree in code and connects its components to each other. The root is
 * switched off first, the layers, crane, labels and managers are created and given their
 * references, and the root is switched on last. Children are added from back to front. The
 * scrolling layers hold scenery and blocks, while the crane and labels hang directly from the root
 * and so keep their place in the view.
 */
#include "game/games/towerblock/tower_block_board.h"

#include <string>
#include <utility>

#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/mask.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/towerblock/cloud_spawner.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

engine::Image* Shown(engine::Image* image, std::string_view picture) {
  engine::ShowPicture(image, picture);
  return image;
}

// The face and the TowerBlock share one object, so the block's Rect() is the picture's rect and
// the landing geometry measures exactly what the player sees.
engine::Prefab<TowerBlock> BlockPrefab() {
  return engine::Prefab<TowerBlock>::Make("TowerBlock", [](GameObject* parent) {
    engine::Image* face = Shown(Picture(parent, "Block", kTowerBlockSize, {}, Color::white()), "tower-block");
    GameObject* object = face->gameObject();
    auto* block = object->AddComponent<TowerBlock>();
    block->blockImage = face;
    return block;
  });
}

engine::Prefab<Cloud> CloudPrefab() {
  return engine::Prefab<Cloud>::Make("Cloud", [](GameObject* parent) {
    engine::Image* face = Picture(parent, "Cloud", {230, 106}, {}, Color{1, 1, 1, 0.9f});
    auto* cloud = face->gameObject()->AddComponent<Cloud>();
    cloud->image = face;
    cloud->sprites = {"cloud"};
    engine::ShowPicture(face, "cloud");
    return cloud;
  });
}

engine::Prefab<engine::Text> EffectTextPrefab() {
  return engine::Prefab<engine::Text>::Make("EffectText", [](GameObject* parent) { return PlainText(parent, "EffectText", {260, 80}, {}, 56); });
}

// The item goes on the parent, not on the text's object. Both slots therefore put their items on
// the same scroll object, and only the returned pointers tell them apart.
MultiplierItem* Slot(GameObject* parent, std::string name, Vector2 position, float fontSize, Color color) {
  engine::Text* text = PlainText(parent, std::move(name), {260, 80}, position, fontSize);
  text->color = color;
  auto* item = parent->AddComponent<MultiplierItem>();
  item->text = text;
  return item;
}

}  // namespace

TowerBlockBoard BuildTowerBlockBoard(GameObject* parent, Vector2 position, Vector2 size) {
  TowerBlockBoard board;
  engine::Image* view = Shown(Picture(parent, "TowerView", size, position, Color{0.45f, 0.7f, 0.95f, 1}), "sky");
  GameObject* root = view->gameObject();
  // NOTE: the components read their layout data when created, so the board wakes once it is complete.
  root->SetActive(false);
  // Clips the children to the view; several are placed, or move, beyond its edges.
  root->AddComponent<engine::RectMask2D>();
  board.area = view->rectTransform();

  // The layers, back to front: the far clouds move least, the tower moves with the camera.
  engine::RectTransform* farLayer = CenteredElement(root, "FarLayer", size, {});
  // Gives y 500, 940, -20 and 1200 for the four clouds. In a view 1300 high the upper edge is at
  // 650, so the second and fourth wait above it until the layer moves down.
  for (int i = 0; i < 4; ++i)
    Shown(Picture(farLayer->gameObject(), "Cloud" + std::to_string(i), {260, 120}, {-330.0f + 220 * i, 500.0f - 260 * (i % 3) + 700 * (i % 2)},
                  Color{1, 1, 1, 0.85f}),
          "cloud");
  engine::RectTransform* hills = CenteredElement(root, "HillLayer", size, {});
  // Half the picture's height above the lower edge, so the hills stand exactly on it: with height
  // 1300 they span -650 to -330.
  Shown(Picture(hills->gameObject(), "Hills", {size.x, 320}, {0, -size.y / 2 + 160}, Color{0.35f, 0.62f, 0.36f, 1}), "hills");
  engine::RectTransform* towerLayer = CenteredElement(root, "TowerLayer", size, {});
  engine::Image* foundation =
      Shown(Picture(towerLayer->gameObject(), "Foundation", {kTowerBlockSize.x + 80, 70}, {0, -size.y / 2 + 120}, Color{0.45f, 0.42f, 0.4f, 1}), "bar");

  GameObject* managers = CenteredElement(root, "Managers", {0, 0}, {})->gameObject();
  auto* blocks = managers->AddComponent<BlockManager>();
  blocks->blockTemplate = BlockPrefab();
  // Has to match the size in BlockPrefab: the manager takes the landing limit from this width, and
  // this height stands in whenever no block is pending.
  blocks->blockSize = kTowerBlockSize;
  // The foundation is a child of this same layer, so its anchored position and the blocks' can be
  // added and compared without conversion.
  blocks->towerContainer = towerLayer;
  blocks->sprites = {"tower-block"};
  blocks->foundationBlock = foundation->rectTransform();

  // New clouds appear along a strip near the top of the view and then drift down with the hills' layer.
  engine::RectTransform* cloudStrip = CenteredElement(root, "CloudStrip", {size.x - 260, 10}, {0, size.y / 2 - 260});
  auto* clouds = managers->AddComponent<CloudSpawner>();
  clouds->blockManager = blocks;
  clouds->cloudTemplate = CloudPrefab();
  clouds->cloudContainer = hills;
  // The strip belongs to the root, not to a layer, so the spawn height stays fixed in the view
  // while the clouds' container scrolls.
  clouds->spawnPositionParent = cloudStrip;

  auto* camera = managers->AddComponent<TowerCameraManager>();
  // The tower layer has factor 1 because the heights the machine gives the camera are measured in
  // that layer's own space.
  camera->layers = {ParallaxLayer{farLayer, 0.2f}, ParallaxLayer{hills, 0.5f}, ParallaxLayer{towerLayer, 1}};

  // The crane hangs from the top of the view; its arm sweeps on the arc below the pivot.
  engine::RectTransform* pivot = CenteredElement(root, "CranePivot", {0, 0}, {0, size.y / 2 - 60});
  // Arm, hook and attach point are nested, so a move of the arm carries the hook and the point
  // along.
  engine::RectTransform* arm = CenteredElement(pivot->gameObject(), "CraneArm", {40, 40}, {});
  // Centred 80 up with a height of 160, the cable's lower end meets the arm's origin, where the
  // hook sits.
  Shown(Picture(arm->gameObject(), "Cable", {8, 160}, {0, 80}, Color{0.2f, 0.2f, 0.22f, 1}), "bar");
  engine::RectTransform* hook = CenteredElement(arm->gameObject(), "CraneHook", {60, 60}, {});
  Shown(Picture(hook->gameObject(), "Hook", {70, 60}, {}, Color::white()), "crane-hook");
  // Half of the 60 high hook picture below its centre, which is the picture's lower edge.
  engine::RectTransform* attach = CenteredElement(hook->gameObject(), "AttachPoint", {0, 0}, {0, -30});
  auto* crane = pivot->gameObject()->AddComponent<CraneController>();
  crane->craneHook = hook;
  crane->craneArm = arm;
  crane->blockAttachPoint = attach;
  crane->arcRadius = 260;

  GameObject* scrollObject = CenteredElement(root, "MultiplierScroll", {560, 100}, {0, size.y / 2 - 40})->gameObject();
  auto* scroll = scrollObject->AddComponent<MultiplierScroll>();
  // The text boxes are 260 wide and centred at -130 and 130, so they meet at 0 without
  // overlapping.
  scroll->currentMultiplier = Slot(scrollObject, "CurrentMultiplier", {-130, 0}, 64, Color{1, 0.85f, 0.25f, 1});
  scroll->nextMultiplier = Slot(scrollObject, "NextMultiplier", {130, 0}, 44, Color{1, 1, 1, 0.8f});
  scroll->effectText = EffectTextPrefab();

  // With width 1080 the label is centred at x 370 and ends at 520, 20 units inside the right edge.
  engine::Text* progress = PlainText(root, "Progress", {300, 70}, {size.x / 2 - 170, size.y / 2 - 120}, 44);
  GameObject* praiseObject = CenteredElement(root, "PraiseText", {700, 120}, {0, 80})->gameObject();
  auto* praise = praiseObject->AddComponent<PerfectTextAnim>();
  praise->text = PlainText(praiseObject, "Text", {700, 120}, {}, 80);
  // This flag is the object's own, so switching the root on below does not show the praise.
  praiseObject->SetActive(false);

  auto* machine = managers->AddComponent<TowerBlockMachine>();
  machine->craneController = crane;
  machine->blockManager = blocks;
  machine->cameraManager = camera;
  machine->multiplierScroll = scroll;
  machine->progressText = progress;
  machine->perfectTextAnim = praise;
  board.machine = machine;
  board.clouds = clouds;
  // The machine's OnEnable subscribes only to components already set, and BlockManager's Awake
  // needs its template and foundation. Waking them earlier would leave the machine deaf to its
  // events and the manager without a pool.
  root->SetActive(true);
  return board;
}

}  // namespace tovak::game
