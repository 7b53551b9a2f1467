/*
 * Builds the wheel's object tree in code and wires the references into the wheel and the returned
 * parts. Sibling order decides what draws on top, so the order of the calls matters: rim, turning
 * controller, lights, hub and pin within the disc, then the state groups, the button and finally
 * the chance panel over the page. Only the controller's children rotate; the rest of the disc
 * stands still.
 */
#include "game/meta/wheels/wheel_spin_layout.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/layout_group.h"
#include "game/meta/wheels/disc_image.h"
#include "game/meta/wheels/upright_transform.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/widgets/sound_library.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kRim{0.16f, 0.1f, 0.25f, 1};
constexpr Color kBulbOff{0.3f, 0.25f, 0.15f, 1};
constexpr Color kBulbOn{1, 0.92f, 0.55f, 0};  // starts dark: the ring fades it in
constexpr Color kDimFilter{0, 0, 0, 0.55f};
constexpr Color kSplitter{1, 1, 1, 0.8f};
constexpr Color kPin{0.95f, 0.95f, 0.95f, 1};
constexpr Color kButton{0.95f, 0.7f, 0.15f, 1};
constexpr Color kBackdrop{0, 0, 0, 0.6f};

// The button looks' default texts, by SpinButtonState; wheel kinds write their own where they need to.
constexpr const char* kLookTexts[] = {"BUY", "SPIN", "", "...", "...", "GOOD LUCK"};

// A new child that fills its parent's rect.
engine::RectTransform* Stretched(GameObject* parent, std::string name) {
  auto* rect = GameObject::Create(std::move(name), parent)->AddComponent<engine::RectTransform>();
  RectTransformUtils::Stretch(rect);
  return rect;
}

// A round picture: the disc inscribed in a new element's rect.
DiscImage* Disc(GameObject* parent, std::string name, Vector2 size, Vector2 position, Color color) {
  auto* image = CenteredElement(parent, std::move(name), size, position)->gameObject()->AddComponent<DiscImage>();
  image->color = color;
  // Decoration only: it must not catch presses meant for what lies behind it.
  image->raycastTarget = false;
  return image;
}

// Slice and filter share this setup, so the same fill amount covers the same sector in both. A
// fill of 0.125 from the top is a 45-degree sector.
engine::Image* RadialDisc(GameObject* object, Color color) {
  auto* image = object->AddComponent<DiscImage>();
  image->raycastTarget = false;
  image->type = engine::Image::Type::Filled;
  image->fillMethod = engine::Image::FillMethod::Radial360;
  image->fillOrigin = static_cast<int>(engine::Image::Origin360::Top);
  image->fillClockwise = true;
  image->color = color;
  return image;
}

// One slice: a sector of the disc filled clockwise from the top, so slice i, turned by -(angle x i),
// covers the clockwise sector from angle x i to angle x (i + 1); the splitter marks its starting edge.
// Its amount stays upright on the screen as the wheel turns.
engine::Prefab<FortuneWheelItem> SlicePrefab(float radius) {
  // The radius is captured by value, because the builder may run after this function has returned.
  return engine::Prefab<FortuneWheelItem>::Make("WheelSlice", [radius](GameObject* parent) {
    GameObject* slice = CenteredElement(parent, "Slice", {radius * 2, radius * 2})->gameObject();
    RadialDisc(slice, Color::white());
    auto* item = slice->AddComponent<FortuneWheelItem>();
    // A zero-size pivot at the disc's centre: turning it by half a slice swings its children,
    // placed straight up from it, onto the centre line. At radius 380 the amount sits about 220
    // units out and the icon 304.
    GameObject* pivot = CenteredElement(slice, "ValuePivot", {0, 0})->gameObject();
    item->valueItemsPivot = pivot->transform();
    item->valueText = PlainText(pivot, "Value", {200, 60}, {0, radius * 0.58f}, 36);
    item->valueText->enableWordWrapping = false;
    item->valueText->gameObject()->AddComponent<UprightTransform>();
    item->rewardIconDefaultPos = {0, radius * 0.8f};
    engine::Image* rewardIcon = Picture(pivot, "RewardIcon", {56, 56}, item->rewardIconDefaultPos, Color::white());
    engine::ShowPicture(rewardIcon, "gem");
    item->rewardIcon = rewardIcon->transform();
    // Same size and centre as the slice, so the filter still matches it after moving to the shared
    // parent.
    GameObject* filter = CenteredElement(slice, "BlackFilter", {radius * 2, radius * 2})->gameObject();
    item->blackFilter = RadialDisc(filter, kDimFilter);
    engine::RectTransform* splitter = CenteredElement(slice, "Splitter", {6, radius});
    // The pivot at the bottom middle puts the line's foot on the disc's centre, so it reaches out
    // to the rim and turns about the centre.
    splitter->SetPivot({0.5f, 0});
    item->splitterImage = splitter->gameObject()->AddComponent<engine::Image>();
    item->splitterImage->color = kSplitter;
    return item;
  });
}

LightBlinkerV2* BuildLights(GameObject* disc, float radius, int32_t count) {
  engine::RectTransform* ring = CenteredElement(disc, "Lights", {0, 0});
  for (int32_t i = 0; i < count; ++i) {
    // Ring order runs clockwise from the top.
    const float turn = 2 * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(count);
    // Sine for x and cosine for y start at the top and go clockwise: with 16 bulbs and radius 380,
    // bulb 0 is at (0, 402) and bulb 4 at (402, 0), on the right.
    const Vector2 at{std::sin(turn) * (radius + 22), std::cos(turn) * (radius + 22)};
    DiscImage* bulb = Disc(ring->gameObject(), "Bulb" + std::to_string(i), {26, 26}, at, kBulbOff);
    // The lit disc is a child of the unlit one and the same size, so fading its alpha alone
    // switches the bulb's look.
    Disc(bulb->gameObject(), "On", {26, 26}, {}, kBulbOn);
  }
  // Added after the bulbs exist, so the ring is complete when the blinker is attached.
  auto* lights = ring->gameObject()->AddComponent<LightBlinkerV2>();
  lights->lightsParent = ring->transform();
  return lights;
}

engine::Prefab<ChanceInfoListItem> ChanceRowPrefab() {
  return engine::Prefab<ChanceInfoListItem>::Make("ChanceRow", [](GameObject* parent) {
    engine::RectTransform* row = CenteredElement(parent, "ChanceRow", {700, 80});
    auto* item = row->gameObject()->AddComponent<ChanceInfoListItem>();
    item->backgroundImage = row->gameObject()->AddComponent<engine::Image>();
    item->rowColors = {{0.2f, 0.17f, 0.3f, 1}, {0.26f, 0.22f, 0.38f, 1}};
    item->amountText = PlainText(row->gameObject(), "Amount", {340, 70}, {-170, 0}, 36);
    item->chanceText = PlainText(row->gameObject(), "Chance", {340, 70}, {170, 0}, 36);
    return item;
  });
}

ChanceInfoPanel* BuildChancePanel(GameObject* page) {
  engine::RectTransform* root = Stretched(page, "ChancePanel");
  root->gameObject()->AddComponent<engine::Image>()->color = kBackdrop;
  engine::Image* panel = Picture(root->gameObject(), "Panel", {800, 1000}, {}, Color::white());
  engine::ShowPicture(panel, "popup-frame");
  PlainText(panel->gameObject(), "Title", {700, 100}, {0, 420}, 48, "CHANCES");
  engine::RectTransform* content = CenteredElement(panel->gameObject(), "Content", {700, 720}, {0, -10});
  auto* rows = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  rows->SetSpacing(8);
  // The layout group only stacks the rows and leaves their height of 80 alone. With the spacing of
  // 8, eight rows take 8 x 80 + 7 x 8 = 696 of the 720 units; a ninth would run past the content's
  // rect.
  rows->SetChildControlHeight(false);
  rows->SetChildForceExpandHeight(false);
  auto* chances = root->gameObject()->AddComponent<ChanceInfoPanel>();
  chances->listItemTemplate = ChanceRowPrefab();
  chances->contentParent = content;
  engine::Image* close = Picture(panel->gameObject(), "CloseButton", {300, 100}, {0, -430}, kButton);
  engine::ShowPicture(close, "button");
  PlainText(close->gameObject(), "Text", {280, 90}, {}, 40, "CLOSE");
  // The click handler holds a Ref and checks it, so a press after the panel is gone does nothing.
  engine::Ref<GameObject> panelObject(root->gameObject());
  OnClick(close->gameObject()->AddComponent<engine::Button>(), [panelObject] {
    if (GameObject* object = panelObject.get()) object->SetActive(false);
  });
  // Hidden only once everything is built and wired; the page starts without the panel showing.
  root->gameObject()->SetActive(false);
  return chances;
}

}  // namespace

WheelSpinParts BuildWheelSpinMachine(BaseWheel* wheel, const WheelSpinLayoutOptions& options) {
  WheelSpinParts parts;
  GameObject* page = wheel->gameObject();
  const float radius = options.radius;
  wheel->canvasGroup = page->AddComponent<engine::CanvasGroup>();
  wheel->sliceColors = options.sliceColors;

  parts.disc = CenteredElement(page, "Disc", {radius * 2, radius * 2}, {0, 180});
  GameObject* disc = parts.disc->gameObject();
  // The rim reaches 40 units past the slices. At radius 380 it ends at 420, which holds the bulbs:
  // centred at 402 with a half size of 13, they end at 415.
  Disc(disc, "Rim", {radius * 2 + 80, radius * 2 + 80}, {}, kRim);

  // Centred on the disc, so its rotation about z keeps the slices in place around the hub.
  // Whatever must turn with the wheel belongs under this object.
  engine::RectTransform* turning = CenteredElement(disc, "Controller", {radius * 2, radius * 2});
  parts.controller = turning->gameObject()->AddComponent<WheelControllerV2>();
  parts.controller->duration = options.turnSeconds;
  parts.controller->tourCount = options.tourCount;
  wheel->wheelController = parts.controller;
  // Made before any slice: slices put themselves first, so these draw above every slice.
  wheel->blackFilterParent = CenteredElement(turning->gameObject(), "Filters", {0, 0})->transform();
  // Filters, splitters, icons: in this order the dimming lies under the lines and the icons stay
  // bright above both.
  wheel->splitterParent = CenteredElement(turning->gameObject(), "Splitters", {0, 0})->transform();
  wheel->rewardIconParent = CenteredElement(turning->gameObject(), "Icons", {0, 0})->transform();
  // Only the template is set here; no slice is created in this function.
  wheel->sliceTemplate = SlicePrefab(radius);
  wheel->splitterSprite = nullptr;  // a plain line

  // After the controller, so the ring draws over the turning slices.
  parts.lights = BuildLights(disc, radius, options.lightCount);
  parts.controller->lightBlinker = parts.lights;
  Disc(disc, "Hub", {90, 90}, {}, kRim);
  engine::RectTransform* pin = CenteredElement(disc, "Pin", {44, 80}, {0, radius + 30});
  // With the pivot at its top, the pin hangs inward from radius + 30: at radius 380 it spans 410
  // down to 330, so its tip lies over the slices' outer edge.
  pin->SetPivot({0.5f, 1});
  pin->gameObject()->AddComponent<engine::Image>()->color = kPin;

  GameObject* sound = GameObject::Create("WheelSpinSfx", page);
  auto* source = sound->AddComponent<engine::AudioSource>();
  // The source stays silent when the page appears.
  source->playOnAwake = false;
  parts.sfx = sound->AddComponent<WheelSpinSfx>();
  parts.sfx->source = source;
  parts.sfx->click = LoadSound(sounds::kWheelTick);
  // The sound gets the standing pin, which lies outside the turning controller.
  parts.sfx->pin = pin->transform();
  wheel->wheelSpinSfx = parts.sfx;

  // The three groups fill the page and come before the button, so the button draws over their
  // content.
  parts.startGroup = Stretched(page, "StartState")->gameObject();
  parts.runningGroup = Stretched(page, "RunningState")->gameObject();
  parts.completeGroup = Stretched(page, "CompleteState")->gameObject();

  engine::Image* button = Picture(page, "SpinButton", {460, 150}, {0, -420}, kButton);
  engine::ShowPicture(button, "button");
  parts.spinButton = button->gameObject()->AddComponent<engine::Button>();
  wheel->spinButton = parts.spinButton;
  std::vector<ItemsBy<BaseWheel::SpinButtonState, GameObject>> looks;
  // The index is at once the SpinButtonState value, the place in kLookTexts and the place in
  // spinButtonTexts. A new state needs all three, and this bound, extended together.
  for (int32_t state = 0; state < 6; ++state) {
    engine::RectTransform* look = Stretched(button->gameObject(), "SpinLook" + std::to_string(state));
    parts.spinButtonTexts[static_cast<size_t>(state)] =
        PlainText(look->gameObject(), "Text", {440, 130}, {}, 52, kLookTexts[state]);
    looks.emplace_back(static_cast<BaseWheel::SpinButtonState>(state), std::vector<engine::Ref<GameObject>>{look->gameObject()});
  }
  wheel->spinButtonStates = StateBy<BaseWheel::SpinButtonState, GameObject>(std::move(looks), BaseWheel::SpinButtonState::Loading);
  // The button serves the start and running states; the complete state shows the wheel kind's claim.
  using StateGroup = ItemsBy<BaseWheel::SpinState, GameObject>;
  // The button's object is listed in two groups, so it belongs to both start and running;
  // completing the spin leaves only completeGroup.
  wheel->uiStates = StateBy<BaseWheel::SpinState, GameObject>(
      {StateGroup(BaseWheel::SpinState::Start, {parts.startGroup, button->gameObject()}),
       StateGroup(BaseWheel::SpinState::Running, {parts.runningGroup, button->gameObject()}),
       StateGroup(BaseWheel::SpinState::Complete, {parts.completeGroup})});

  auto* assist = button->gameObject()->AddComponent<WheelSpinAssistProvider>();
  // The assist works on the button's own rect, so it follows the button's size and place.
  assist->spinButton = button->rectTransform();
  assist->clickAssistConfig = {5000, 10000, true};
  assist->pointerRadiusOffset = 40;
  wheel->spinAssistProvider = assist;

  engine::Image* info = Picture(page, "InfoButton", {100, 100}, {400, 700}, kButton);
  engine::ShowPicture(info, "button");
  PlainText(info->gameObject(), "Text", {90, 90}, {}, 56, "i");
  parts.infoButton = info->gameObject()->AddComponent<engine::Button>();
  // Held as a Ref and checked on each press, since the handler must not rely on the wheel
  // outliving the button.
  engine::Ref<BaseWheel> owner(wheel);
  OnClick(parts.infoButton, [owner] {
    if (BaseWheel* target = owner.get()) target->OnInfoButtonClicked();
  });
  // Built last, so that once opened its backdrop covers the disc and the buttons.
  parts.chancePanel = BuildChancePanel(page);
  wheel->chanceInfoPanel = parts.chancePanel;
  return parts;
}

}  // namespace tovak::game
