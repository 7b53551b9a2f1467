/*
 * Builds the Twist board in code: a reel of element items above a row of rings, joined by the
 * machine component. BuildTwistBoard makes the reel first, gives it one item template per element,
 * then adds the machine and hands it the reel and the rings. Pictures and tints come from the
 * switches here, so an item and the ring of its element look alike.
 */
#include "game/games/twist/twist_board_layout.h"

#include <string>

#include "engine/core/prefab.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "game/shell/menus/shell_menu_layouts.h"

namespace tovak::game {

namespace {

constexpr float kCellHeight = 170;
constexpr float kRingSize = 330;

const char* ElementName(ElementType element) {
  switch (element) {
    case ElementType::Gray: return "Rocket";
    case ElementType::Black: return "Black Hole";
    case ElementType::Blue: return "Earth";
    case ElementType::Green: return "Saturn";
    case ElementType::Red: return "Mars";
  }
  return "Element";
}

// The lambda captures the element by value, so it does not depend on this call's parameter once
// the prefab is returned.
engine::Prefab<TwistItem> ItemPrefab(ElementType element) {
  return engine::Prefab<TwistItem>::Make(std::string("Twist Item ") + ElementName(element), [element](engine::GameObject* parent) {
    engine::RectTransform* rect = CenteredElement(parent, std::string(ElementName(element)), {150, 150});
    engine::Image* face = Picture(rect->gameObject(), "Face", {150, 150}, {}, TwistElementColor(element));
    engine::ShowPicture(face, TwistElementPicture(element));
    auto* item = rect->gameObject()->AddComponent<TwistItem>();
    item->elementType = element;
    return item;
  });
}

Ring* BuildRing(engine::GameObject* parent, ElementType element, engine::Vector2 position) {
  engine::ConstructionScope scope;  // every member below is set before the ring wakes
  engine::RectTransform* rect = CenteredElement(parent, std::string(ElementName(element)) + " Ring", {kRingSize, kRingSize}, position);
  engine::Image* track = Picture(rect->gameObject(), "Track", {kRingSize - 70, kRingSize - 70}, {}, engine::Color{1, 1, 1, 0.12f});
  engine::ShowPicture(track, "chip");
  engine::Image* fill = Picture(rect->gameObject(), "Fill", {kRingSize - 70, kRingSize - 70}, {}, TwistElementColor(element));
  engine::ShowPicture(fill, "chip");
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Radial360;
  // Starts empty, matching a new ring at index 0; later fills animate from whatever amount is
  // shown.
  fill->SetFillAmount(0);
  engine::Image* planet = Picture(rect->gameObject(), "Planet", {130, 130}, {}, TwistElementColor(element));
  engine::ShowPicture(planet, TwistElementPicture(element));
  engine::RectTransform* items = CenteredElement(rect->gameObject(), "Items", {kRingSize, kRingSize});
  auto* ring = rect->gameObject()->AddComponent<Ring>();
  ring->elementType = element;
  ring->fillHandler = fill;
  ring->itemsContainer = items;
  // Items is 330 wide, so the labels' radius is 165 - 22 = 143, just outside the track, whose half
  // width is 130.
  ring->itemsRadiusOffset = 22;
  ring->labelFontSize = 24;
  return ring;
}

}  // namespace

const char* TwistElementPicture(ElementType element) {
  switch (element) {
    case ElementType::Gray: return "rocket";
    case ElementType::Black: return "glow";
    // Blue, Green and Red share one picture; the tint from TwistElementColor tells them apart.
    default: return "chip";
  }
}

engine::Color TwistElementColor(ElementType element) {
  switch (element) {
    case ElementType::Gray: return {0.75f, 0.76f, 0.8f, 1};
    case ElementType::Black: return {0.12f, 0.08f, 0.2f, 1};
    case ElementType::Blue: return {0.25f, 0.55f, 0.95f, 1};
    case ElementType::Green: return {0.35f, 0.8f, 0.45f, 1};
    case ElementType::Red: return {0.92f, 0.35f, 0.28f, 1};
  }
  return engine::Color::white();
}

TwistMachine* BuildTwistBoard(engine::GameObject* parent, engine::Vector2 position) {
  engine::ConstructionScope scope;
  engine::RectTransform* board = CenteredElement(parent, kTwistBoardName, {1080, 1000}, position);
  // The reel: three cells, the middle one framed.
  engine::Image* frame = Picture(board->gameObject(), "Reel Frame", {220, kCellHeight * 3 + 20}, {0, 250}, engine::Color{0.1f, 0.1f, 0.2f, 0.9f});
  engine::ShowPicture(frame, "panel");
  // Frame, marker and cells share the centre (0, 250), so the marker, one cell high, lines up with
  // the middle of the three cells.
  engine::Image* marker = Picture(board->gameObject(), "Middle Cell", {230, kCellHeight}, {0, 250}, engine::Color{1, 0.85f, 0.3f, 0.35f});
  engine::ShowPicture(marker, "slot");
  engine::RectTransform* cells = CenteredElement(board->gameObject(), "Reel Cells", {200, kCellHeight * 3}, {0, 250});
  auto* reel = cells->gameObject()->AddComponent<Twister>();
  reel->gameObject()->SetName(kTwistReelName);
  reel->container = cells;
  reel->cellHeight = kCellHeight;
  reel->cellCount = 3;
  // Gray and Black get items though no ring is theirs: a drawn Black moves the rings back and Gray
  // leaves them where they are.
  for (ElementType element : {ElementType::Gray, ElementType::Black, ElementType::Blue, ElementType::Green, ElementType::Red})
    reel->twistItemTemplates.push_back({element, ItemPrefab(element)});
  auto* machine = board->gameObject()->AddComponent<TwistMachine>();
  machine->twister = reel;
  // One x per ring, so the array must grow with kTwistRingCount. Rings 330 wide, set 355 apart,
  // leave gaps of 25 and reach 520 from the centre, inside the board's half width of 540.
  const float xs[] = {-355, 0, 355};
  // The order matters: the machine configures rings[i] with the risk's Rings[i].
  for (int32_t i = 0; i < kTwistRingCount; ++i)
    machine->rings.emplace_back(BuildRing(board->gameObject(), kTwistRingElements[i], {xs[i], -300}));
  return machine;
}

}  // namespace tovak::game
