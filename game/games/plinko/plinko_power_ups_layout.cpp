/*
 * Builds the object trees of the Plinko power-ups in code and wires their components together.
 * AddPlinkoPowerUps puts the controllers on one "PowerUps" object under the board, gives them the
 * slot controller, machine and containers they work with, and returns pointers to them. The gate
 * and bonus-item templates are handed to their controllers as prefabs, while the bonus bar is
 * built directly on the screen. Buttons and offer popups are made by separate functions that share
 * nothing with the controllers here. Each builder opens an engine::ConstructionScope before
 * creating objects and holds it until the references are set.
 */
#include "game/games/plinko/plinko_power_ups_layout.h"

#include <string>

#include "engine/core/prefab.h"
#include "engine/physics/collider2d.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/plinko/free_balls_menu.h"
#include "game/games/plinko/plinko_machine.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/shared/hyper_drive_offer.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

// The gate's parts derive their heights and offsets from this: with 80 the bar is 20 high and
// centred 20 below the middle, and the shine is 40 high around the same line.
constexpr float kGateHeight = 80;

// The root starts with width 0, and everything visible is anchored to stretch with it, so setting
// the root's width later resizes the bar, fill and shine together.
engine::Prefab<MultiplyGateSpawner> MakeGatePrefab() {
  return engine::Prefab<MultiplyGateSpawner>::Make("MultiplyGate", [](GameObject* parent) {
    engine::ConstructionScope scope;
    GameObject* object = GameObject::Create("MultiplyGate", parent);
    auto* rect = object->AddComponent<engine::RectTransform>();
    rect->SetSizeDelta({0, kGateHeight});
    auto* strip = object->AddComponent<engine::BoxCollider2D>();
    strip->SetIsTrigger(true);
    engine::RectTransform* visuals = CenteredElement(object, "Container", {0, kGateHeight});
    visuals->SetAnchorMin({0, 0});
    visuals->SetAnchorMax({1, 1});
    // Once the anchors span the parent, the size delta is added to the parent's size. Leaving the
    // 80 from CenteredElement would make the container 160 high.
    visuals->SetSizeDelta({0, 0});
    engine::Image* bar = Picture(visuals->gameObject(), "Bar", {0, kGateHeight * 0.25f}, {0, -0.25f * kGateHeight},
                                 Color{0.55f, 0.35f, 0.9f, 0.9f});
    engine::ShowPicture(bar, "bar");
    // The anchors stretch sideways only: the width of 0 now means the full parent width, while the
    // height stays as given.
    bar->rectTransform()->SetAnchorMin({0, 0.5f});
    bar->rectTransform()->SetAnchorMax({1, 0.5f});
    // Centred at -20 - 14 = -34 and 6 high, the fill runs from -37 to -31, just under the bar,
    // which ends at -30, and inside the gate's lower edge at -40.
    engine::Image* fill = Picture(visuals->gameObject(), "Fill", {0, 6}, {0, -0.25f * kGateHeight - 14}, Color{1, 1, 1, 0.8f});
    fill->rectTransform()->SetAnchorMin({0, 0.5f});
    fill->rectTransform()->SetAnchorMax({1, 0.5f});
    fill->type = engine::Image::Type::Filled;
    fill->fillMethod = engine::Image::FillMethod::Horizontal;
    // An alpha of 0 keeps the shine invisible until its colour is changed.
    engine::Image* shine = Picture(visuals->gameObject(), "Shine", {0, kGateHeight * 0.5f}, {0, -0.25f * kGateHeight},
                                   Color{1, 1, 1, 0});
    engine::ShowPicture(shine, "glow");
    shine->rectTransform()->SetAnchorMin({0, 0.5f});
    shine->rectTransform()->SetAnchorMax({1, 0.5f});
    engine::Text* text = PlainText(visuals->gameObject(), "Multiplier", {120, 40}, {0, 18}, 32);
    auto* gate = object->AddComponent<MultiplyGateSpawner>();
    // The gate gets its own chip template with a physical body, unlike the deterministic chips
    // that follow a given path.
    gate->chip = MakePlinkoChipPrefab<PhysicalPlinkoChip>(PlinkoChipBody::Physical);
    gate->container = visuals;
    gate->boxCollider2D = strip;
    gate->multiplierText = text;
    gate->fillImage = fill;
    gate->shineImage = shine;
    return gate;
  });
}

engine::Prefab<BonusItem> MakeBonusItemPrefab() {
  return engine::Prefab<BonusItem>::Make("BonusItem", [](GameObject* parent) {
    engine::ConstructionScope scope;
    GameObject* object = GameObject::Create("BonusItem", parent);
    object->AddComponent<engine::RectTransform>()->SetSizeDelta({40, 40});
    auto* collider = object->AddComponent<engine::BoxCollider2D>();
    collider->SetIsTrigger(true);
    // The trigger is 2 units larger than the 40-unit item, so it reaches 1 unit past the picture
    // on each side.
    collider->SetSize({42, 42});
    auto* group = object->AddComponent<engine::CanvasGroup>();
    engine::RectTransform* icon = CenteredElement(object, "Icon", {40, 40});
    icon->SetAnchorMin({0, 0});
    icon->SetAnchorMax({1, 1});
    icon->SetSizeDelta({0, 0});
    auto* image = icon->gameObject()->AddComponent<engine::Image>();
    // The picture takes no pointer hits, so an item lying over the board does not swallow taps.
    image->raycastTarget = false;
    engine::ShowPicture(image, "gem");
    auto* item = object->AddComponent<BonusItem>();
    item->icon = icon;
    item->iconImage = image;
    item->canvasGroup = group;
    return item;
  });
}

// Returns the bar with its progress at 0. The icon serves both as the reward picture and as the
// root for reward displays, and AddPlinkoPowerUps also makes it the point that collected items are
// drawn to.
BonusBarView* AddBonusBar(GameObject* screen) {
  engine::ConstructionScope scope;
  engine::Image* back = Picture(screen, "BonusBarView", {420, 56}, {250, 700}, Color{0.14f, 0.11f, 0.26f, 0.9f});
  engine::ShowPicture(back, "bar");
  GameObject* object = back->gameObject();
  engine::Image* fill = Picture(object, "Progress", {300, 30}, {-40, 0}, Color{0.45f, 0.85f, 0.45f, 1});
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  engine::Image* icon = Picture(object, "RewardIcon", {44, 44}, {150, 0}, Color::white());
  engine::ShowPicture(icon, "gem");
  engine::Text* amount = PlainText(object, "Amount", {120, 40}, {150, -30}, 24);
  auto* bar = object->AddComponent<BonusBarView>();
  bar->rewardIcon = icon;
  bar->amountText = amount;
  bar->progressFill = fill;
  bar->rewardDisplayRoot = icon->transform();
  for (ProductType type : {ProductType::Gem, ProductType::RemoveAds, ProductType::SpecialWheel, ProductType::LuckyChest}) {
    // Gems and ad removal have their own pictures; the last branch covers both the wheel and the
    // chest. A type added to the list above without a branch here would silently get the wheel
    // picture as well.
    const std::string_view name = type == ProductType::Gem ? "gem" : type == ProductType::RemoveAds ? "icon-no-ads" : "icon-wheel";
    bar->rewardDisplayInfos.emplace_back(type, engine::PictureSprite(name));
  }
  return bar;
}

}  // namespace

PlinkoPowerUps AddPlinkoPowerUps(const PlinkoBoardFrame& board, BasePlinkoMachine* machine, GameObject* screen) {
  engine::ConstructionScope scope;
  PlinkoPowerUps parts;
  GameObject* root = board.root->gameObject();
  GameObject* object = GameObject::Create("PowerUps", root);
  object->AddComponent<engine::RectTransform>();

  // A zero-sized marker 200 units above the slot row, used only as a position.
  engine::RectTransform* center = CenteredElement(root, "ShieldCenter", {0, 0}, {0, kPlinkoSlotRowY + 200});
  parts.shield = object->AddComponent<ShieldController>();
  parts.shield->slotController = board.slotController;
  parts.shield->center = center;

  parts.jackpot = object->AddComponent<JackpotController>();
  parts.jackpot->slotController = board.slotController;

  // Gates and bonus items get containers with the size and position of the board's own container,
  // so a peg position there means the same place here.
  engine::RectTransform* gates = CenteredElement(root, "Gates", kPlinkoBoardContainerSize, {0, kPlinkoBoardContainerY});
  parts.multiplyGate = object->AddComponent<MultiplyGateController>();
  parts.multiplyGate->machine = machine;
  parts.multiplyGate->gate = MakeGatePrefab();
  parts.multiplyGate->container = gates;

  engine::RectTransform* items = CenteredElement(root, "BonusItems", kPlinkoBoardContainerSize, {0, kPlinkoBoardContainerY});
  // The bar has to exist before the item controller is wired, since the controller takes the bar's
  // object and its icon.
  parts.bonusBar = AddBonusBar(screen);
  parts.bonusItems = object->AddComponent<BonusItemController>();
  parts.bonusItems->bonusItem = MakeBonusItemPrefab();
  parts.bonusItems->container = items;
  parts.bonusItems->bonusBar = parts.bonusBar->gameObject();
  parts.bonusItems->bonusAttractor = parts.bonusBar->rewardIcon->transform();
  // Only machines derived from PlinkoMachineCore take the link back to the bonus items; for
  // another machine, or a null one, the cast gives null and the step is skipped.
  if (auto* core = dynamic_cast<PlinkoMachineCore*>(machine)) core->bonusItemController = parts.bonusItems;
  return parts;
}

// The shield and gate buttons share the right-hand column: centres 140 apart with a size of 120
// leave a gap of 20. The jackpot button mirrors the gate button on the left.
void AddPlinkoPowerUpButtons(GameObject* screen) {
  AddTimedFeatureButton<ShieldButton>(screen, kPlinkoShieldButtonName, {120, 120}, {440, 620}, "SHIELD", Color{0.35f, 0.75f, 1, 1});
  AddTimedFeatureButton<MultiplyGateButton>(screen, kPlinkoMultiplyGateButtonName, {120, 120}, {440, 480}, "GATE",
                                            Color{0.55f, 0.35f, 0.9f, 1});
  AddTimedFeatureButton<JackpotButton>(screen, kPlinkoJackpotButtonName, {120, 120}, {-440, 480}, "JACKPOT",
                                       Color{0.95f, 0.7f, 0.15f, 1});
}

// Each popup is paired with the ad place its video is requested for. The order is the one in which
// the module lists the offers after the main menu.
std::vector<GameMenuLayout> PlinkoPowerUpMenuLayouts() {
  return {TimedOfferLayout<ShieldMenu>(MenuType::Shield, PlinkoAdPlaces::shield, "SHIELD"),
          TimedOfferLayout<MultiplyGateMenu>(MenuType::MultiplyGate, PlinkoAdPlaces::multiply_gates_rewarded, "MULTIPLY GATE"),
          TimedOfferLayout<JackpotMenu>(MenuType::Jackpot, PlinkoAdPlaces::jackpot_rewarded, "JACKPOT"),
          TimedOfferLayout<FreeBallsMenu>(MenuType::FreeBalls, PlinkoAdPlaces::free_balls_rewarded, "FREE BALLS"),
          TimedOfferLayout<HyperDriveMenu>(MenuType::HyperDrive, PlinkoAdPlaces::hyper_drive_rewarded, "HYPER DRIVE")};
}

}  // namespace tovak::game
