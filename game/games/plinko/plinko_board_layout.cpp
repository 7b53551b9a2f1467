/*
 * Builds the Plinko board's objects and prefabs in code. BuildPlinkoBoardFrame makes the
 * containers and controllers and gives them their prefabs; LayPlinkoPegs then fills the board
 * container from the frame's peg prefab, at points worked out by PegBoardUtils. The two functions
 * in detail dress an object as a chip and, on top of that, as an egg, in that order, since the egg
 * step looks up the chip's image and rigid body. Builders create child parts first and wire them
 * into the owning component afterwards.
 */
#include "game/games/plinko/plinko_board_layout.h"

#include <string>

#include "engine/physics/physics2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "game/games/plinko/peg_board_utils.h"
#include "game/games/plinko/plinko_module.h"
#include "game/games/plinko/shield.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/animations/width_driven_rotation.h"
#include "game/shell/widgets/rewarded_video_button.h"
#include "game/shell/widgets/sound_library.h"

namespace tovak::game {
namespace {

constexpr engine::Color kPegColor{0.93f, 0.93f, 1.0f, 1};
// Alpha zero keeps the glow out of sight until the peg's flash sets its own start colour.
constexpr engine::Color kKnobColor{1, 1, 1, 0};
constexpr engine::Color kChipColor{1.0f, 0.35f, 0.55f, 1};
constexpr engine::Color kEggColor{0.98f, 0.93f, 0.80f, 1};
constexpr engine::Color kEggShadowColor{0, 0, 0, 0.35f};
constexpr engine::PhysicsMaterial2D kPegMaterial{0.05f, 0.45f};
constexpr engine::PhysicsMaterial2D kChipMaterial{0.05f, 0.45f};

// Gives a rect to an object that already exists, so prefab roots and the children from MakeChild
// get their size and place the same way.
engine::RectTransform* AddRect(engine::GameObject* object, engine::Vector2 size, engine::Vector2 position = {}) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  rect->SetAnchoredPosition(position);
  return rect;
}

engine::RectTransform* MakeChild(engine::GameObject* parent, const std::string& name, engine::Vector2 size,
                                 engine::Vector2 position = {}) {
  return AddRect(engine::GameObject::Create(name, parent), size, position);
}

// An image of `color` showing the picture `picture`.
engine::Image* AddImage(engine::GameObject* object, engine::Color color, std::string_view picture) {
  auto* image = object->AddComponent<engine::Image>();
  image->color = color;
  // Pictures are decoration and must not catch presses meant for something else; a picture that
  // serves as a button turns this back on.
  image->raycastTarget = false;
  engine::ShowPicture(image, picture);
  return image;
}

engine::Prefab<Peg> MakePegPrefab() {
  return engine::Prefab<Peg>::Make("Peg", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Peg", parent);
    object->SetTag(std::string(Peg::TagName));
    AddRect(object, {20, 20});
    AddImage(object, kPegColor, "peg");
    auto* collider = object->AddComponent<engine::CircleCollider2D>();
    // This is the ratio Peg::Setup uses, 20 * 0.45 = 9. Setup replaces both the size and the
    // radius when the peg is laid.
    collider->SetRadius(9);
    collider->SetSharedMaterial(kPegMaterial);
    engine::RectTransform* knob = MakeChild(object, "EffectKnob", {0, 0});
    // Stretched to the peg, the knob follows its size while it grows in and needs no size of its
    // own.
    RectTransformUtils::Stretch(knob);
    knob->SetLocalScale(engine::Vector3::zero());
    engine::Image* knobImage = AddImage(knob->gameObject(), kKnobColor, "glow");
    Peg* peg = object->AddComponent<Peg>();
    peg->effectKnob = knobImage;
    // If the sound can't be loaded the list stays empty, and the peg then flashes without a sound.
    if (engine::AudioClipPtr tick = LoadSound(sounds::kPegTick)) peg->soundFxs = {tick};
    return peg;
  });
}

// The slot's root carries the collider and the Slot component. The label and the fill overlay are
// children of the background, so its canvas group fades them along with it, while the lights,
// shield badge, battery and video button hang on the root and are not affected by that group.
engine::Prefab<Slot> MakeSlotPrefab() {
  return engine::Prefab<Slot>::Make("Slot", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("Slot", parent);
    object->SetTag(std::string(Slot::TagName));
    AddRect(object, {60, kPlinkoSlotRowHeight});
    auto* collider = object->AddComponent<engine::BoxCollider2D>();
    // The collider covers 85 percent of the slot in both directions: at a width of 60 it is 51
    // wide, which leaves 4.5 free on each side.
    collider->SetSize(engine::Vector2{60, kPlinkoSlotRowHeight} * 0.85f);
    engine::RectTransform* body = MakeChild(object, "Background", {0, 0});
    RectTransformUtils::Stretch(body);
    engine::Image* image = AddImage(body->gameObject(), engine::Color::white(), "slot");
    auto* group = body->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::RectTransform* label = MakeChild(body->gameObject(), "Text", {0, 0});
    RectTransformUtils::Stretch(label);
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->enableWordWrapping = false;  // a long multiplier stays one line
    text->raycastTarget = false;
    // The multiplier's size follows the slot's width: readable on the 8-row board, "1000" still inside
    // a slot of the 16-row one.
    auto* fit = object->AddComponent<WidthDrivenRotation>();
    fit->referenceRect = body;
    fit->targetRect = label;
    fit->tmpText = text;
    fit->widthAtMin = 55;
    fit->widthAtMax = 105;
    // With no turn at the narrow end, a narrow slot keeps its label level and relies on the
    // smaller font alone.
    fit->angleAtMinWidth = 0;
    fit->minFontSize = 20;
    fit->maxFontSize = 30;
    text->fontSize = fit->maxFontSize;
    // The jackpot's fill overlay and lights, and the shield badge, each hidden until used.
    engine::RectTransform* overlay = MakeChild(body->gameObject(), "FillOverlay", {0, 0});
    RectTransformUtils::Stretch(overlay);
    engine::Image* overlayImage = AddImage(overlay->gameObject(), engine::Color{1, 0.85f, 0.3f, 0.45f}, "slot");
    overlayImage->type = engine::Image::Type::Filled;
    overlayImage->fillMethod = engine::Image::FillMethod::Vertical;
    // A filled image at amount zero draws nothing, so the overlay is hidden while its object stays
    // active, and raising the amount is enough to show it.
    overlayImage->SetFillAmount(0);
    engine::RectTransform* lights = MakeChild(object, "Lights", {0, 0});
    RectTransformUtils::Stretch(lights);
    AddImage(lights->gameObject(), engine::Color{1, 0.95f, 0.5f, 0.6f}, "glow");
    lights->gameObject()->SetActive(false);
    engine::RectTransform* badgeRect = MakeChild(object, "ShieldBadge", {56, 56});
    AddImage(badgeRect->gameObject(), engine::Color{0.35f, 0.75f, 1, 1}, "glow");
    engine::RectTransform* ring = MakeChild(badgeRect->gameObject(), "Fill", {0, 0});
    RectTransformUtils::Stretch(ring);
    engine::Image* ringImage = AddImage(ring->gameObject(), engine::Color{0.2f, 0.5f, 1, 0.8f}, "glow");
    ringImage->type = engine::Image::Type::Filled;
    engine::RectTransform* badgeLabel = MakeChild(badgeRect->gameObject(), "Text", {0, 0});
    RectTransformUtils::Stretch(badgeLabel);
    auto* badgeText = badgeLabel->gameObject()->AddComponent<engine::Text>();
    badgeText->alignment = engine::TextAnchor::MiddleCenter;
    badgeText->fontSize = 22;
    badgeText->raycastTarget = false;
    auto* badge = badgeRect->gameObject()->AddComponent<ShieldBadge>();
    badge->multiplierText = badgeText;
    badge->fillImage = ringImage;
    // Unlike the overlay, the badge is hidden by deactivating its object, so it has to be
    // activated before it can show anything.
    badgeRect->gameObject()->SetActive(false);
    // A basket's charge meter above the slot (shown while it charges) and, once full, the video button
    // over the slot that boosts it.
    engine::RectTransform* battery = MakeChild(object, "Battery", {50, 16}, {0, kPlinkoSlotRowHeight * 0.5f + 14});
    auto* batteryGroup = battery->gameObject()->AddComponent<engine::CanvasGroup>();
    // The meter is hidden twice, by alpha and by scale, while its object stays active. Code that
    // shows it has to raise both.
    batteryGroup->alpha = 0;
    battery->SetLocalScale(engine::Vector3::zero());
    AddImage(battery->gameObject(), engine::Color{0, 0, 0, 0.45f}, "bar");
    engine::RectTransform* charge = MakeChild(battery->gameObject(), "Charge", {0, 0});
    RectTransformUtils::Stretch(charge);
    engine::Image* chargeImage = AddImage(charge->gameObject(), engine::Color{0.35f, 0.95f, 0.45f, 1}, "bar");
    chargeImage->type = engine::Image::Type::Filled;
    chargeImage->fillMethod = engine::Image::FillMethod::Horizontal;
    chargeImage->SetFillAmount(0);
    engine::RectTransform* video = MakeChild(object, kPlinkoSlotVideoButtonName, {52, 52});
    engine::Image* videoImage = AddImage(video->gameObject(), engine::Color::white(), "video-badge");
    // AddImage switched this off, but the button needs its picture to receive presses.
    videoImage->raycastTarget = true;
    video->gameObject()->AddComponent<engine::Button>();
    auto* videoButton = video->gameObject()->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
    videoButton->adPlace = PlinkoAdPlaces::slot_rewarded;
    videoButton->btnIcon = videoImage;
    video->gameObject()->SetActive(false);
    Slot* slot = object->AddComponent<Slot>();
    slot->battery = battery;
    slot->batteryCanvasGroup = batteryGroup;
    slot->chargeFillImage = chargeImage;
    slot->rewardedBtn = videoButton;
    using ChargeGroup = ItemsBy<Slot::ChargeState, engine::Transform>;
    // ChargeCompleted is the only state with an object of its own, the video button; the other
    // charge states list nothing here.
    slot->chargeStates = StateBy<Slot::ChargeState, engine::Transform>({ChargeGroup(Slot::ChargeState::ChargeCompleted, {video})});
    slot->shieldRect = badgeRect;
    slot->fillOverlay = overlayImage;
    slot->lights = lights->gameObject();
    slot->background = image;
    slot->backgroundRect = body;
    slot->backgroundCanvasGroup = group;
    slot->text = text;
    slot->widthDrivenRotation = fit;
    return slot;
  });
}

engine::Prefab<EffectZone> MakeZonePrefab() {
  return engine::Prefab<EffectZone>::Make("EffectZone", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("EffectZone", parent);
    engine::RectTransform* rect = AddRect(object, {10, 10});
    auto* collider = object->AddComponent<engine::BoxCollider2D>();
    // As a trigger the zone reports what enters it without deflecting it, so a chip's course is
    // not changed.
    collider->SetIsTrigger(true);
    auto* zone = object->AddComponent<EffectZone>();
    zone->myRect = rect;
    zone->myCollider = collider;
    return zone;
  });
}

}  // namespace

namespace detail {

// Turns a bare object into a chip with a tag, layer, picture, round collider and rigid body, and
// returns its rect. The object must not have a rect yet, because one is added here. The body
// argument decides whether the chip is moved along a given path or left to the physics.
engine::RectTransform* BuildPlinkoChipObject(engine::GameObject* object, PlinkoChipBody body) {
  // Peg::OnCollisionEnter2D ignores objects without this tag, so a chip lacking it would pass with
  // no flash and no sound.
  object->SetTag(std::string(PlinkoChip::TagName));
  object->SetLayer(kPlinkoChipLayer);
  engine::RectTransform* rect = AddRect(object, {40, 40});
  AddImage(object, kChipColor, "chip");
  auto* collider = object->AddComponent<engine::CircleCollider2D>();
  // 40 * 0.46 = 18.4, a little less than the picture's half width of 20, so contact begins just
  // inside the drawn edge.
  collider->SetRadius(40 * 0.46f);
  collider->SetSharedMaterial(kChipMaterial);
  auto* rigidbody = object->AddComponent<engine::Rigidbody2D>();
  if (body == PlinkoChipBody::FollowsPath) {
    rigidbody->SetBodyType(engine::RigidbodyType2D::Kinematic);
    // Pegs have no rigid body, and a kinematic body does not normally report contacts with such
    // static colliders. Without this setting a chip on a path would never set off a peg.
    rigidbody->SetUseFullKinematicContacts(true);
  } else {
    rigidbody->SetBodyType(engine::RigidbodyType2D::Dynamic);
    // Continuous detection keeps a fast chip from jumping over a small peg between two physics
    // steps.
    rigidbody->SetCollisionDetectionMode(engine::CollisionDetectionMode2D::Continuous);
    // Contacts would otherwise spin the chip and its picture with it.
    rigidbody->SetFreezeRotation(true);
  }
  return rect;
}

void BuildPlinkoEggParts(engine::GameObject* object, EggCollisionAnimator& animator) {
  // The egg is the chip's picture: its own image gives way to the shadow and the egg above it.
  if (auto* own = object->GetComponent<engine::Image>()) own->color = engine::Color::clear();
  // The shadow is created before the egg because later siblings are drawn on top.
  engine::RectTransform* shadow = MakeChild(object, "Shadow", {0, 0}, {3, -3});
  RectTransformUtils::Stretch(shadow);
  AddImage(shadow->gameObject(), kEggShadowColor, "egg");
  engine::RectTransform* egg = MakeChild(object, "Egg", {0, 0});
  RectTransformUtils::Stretch(egg);
  AddImage(egg->gameObject(), kEggColor, "egg");
  animator.egg = egg;
  animator.shadow = shadow;
  // Null if the object has no rigid body, which is why the chip body has to be built first.
  animator.eggRb = object->GetComponent<engine::Rigidbody2D>();
}

}  // namespace detail

PlinkoBoardFrame BuildPlinkoBoardFrame(engine::RectTransform* parent) {
  // This applies to the whole physics world, not just to this board. Chips pass through each
  // other, so one chip can't push another off its course.
  engine::Physics2D::IgnoreLayerCollision(kPlinkoChipLayer, kPlinkoChipLayer);
  PlinkoBoardFrame board;
  // Holds back the hooks of the new components until the function returns, so the controllers wake
  // with their slot prefab, zone container and zone template already set.
  engine::ConstructionScope scope;
  // Without a parent the board becomes a root object of its own.
  board.root = MakeChild(parent ? parent->gameObject() : nullptr, "PlinkoBoard", kPlinkoBoardRootSize);
  engine::GameObject* root = board.root->gameObject();

  board.boardContainer = MakeChild(root, "BoardContainer", kPlinkoBoardContainerSize, {0, kPlinkoBoardContainerY});
  board.peg = MakePegPrefab();

  engine::RectTransform* slots = MakeChild(root, "SlotController", {0, kPlinkoSlotRowHeight}, {0, kPlinkoSlotRowY});
  board.slotController = slots->gameObject()->AddComponent<SlotController>();
  board.slotController->slot = MakeSlotPrefab();

  board.chipLayer = MakeChild(root, "ChipLayer", {kPlinkoBoardContainerSize.x, 40}, {0, kPlinkoChipLayerY});

  engine::RectTransform* zones = MakeChild(root, "EffectZones", {kPlinkoBoardContainerSize.x, 0});
  engine::RectTransform* zoneContainer =
      MakeChild(zones->gameObject(), "ZoneContainer", {kPlinkoBoardContainerSize.x, 150}, {0, -390});
  board.effectZoneController = zones->gameObject()->AddComponent<EffectZoneController>();
  board.effectZoneController->zoneContainer = zoneContainer;
  board.effectZoneController->zoneTemplate = MakeZonePrefab();
  return board;
}

// Lays the whole board at once, with no delay between pegs, and returns them row by row from the
// top. Despite its name, pegRadius is used as the full width and height: 22 gives a peg 22 wide
// with a collider radius of 9.9. The row count must be at least two, because the vertical spacing
// divides by rowCount - 1.
std::vector<Peg*> LayPlinkoPegs(const PlinkoBoardFrame& board, int32_t rowCount, float pegRadius) {
  std::vector<Peg*> pegs;
  const engine::Vector2 spacing =
      PegBoardUtils::CalculateSpacing(kPlinkoStartPegCount, rowCount, kPlinkoBoardContainerSize);
  // Peg i of a row lands at CalculatePegCount(start, row) + i in the result: with 3 pegs at the
  // top, peg 1 of row 2 is at 7 + 1 = 8. A peg that fails to instantiate is left out, which moves
  // the later ones forward.
  for (int32_t row = 0; row < rowCount; ++row) {
    for (int32_t i = 0; i < kPlinkoStartPegCount + row; ++i) {
      Peg* peg = engine::Instantiate(board.peg, board.boardContainer);
      if (!peg) continue;
      peg->Setup({pegRadius, pegRadius}, PegBoardUtils::PegPosition(row, i, spacing, rowCount, kPlinkoStartPegCount), 0);
      pegs.push_back(peg);
    }
  }
  return pegs;
}

}  // namespace tovak::game
