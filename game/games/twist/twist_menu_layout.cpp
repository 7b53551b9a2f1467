/*
 * Creates the Twist screen's object tree and ties it to one TwistMenu. BuildTwistMenu makes the
 * root and the menu, then runs one helper per region; each helper adds its children under the
 * root, and what the menu, panel or machine must reach later is stored in their public layout
 * fields. Click handlers capture the menu as a raw pointer and call straight into it. The order
 * counts: the board is built before the tutorials, because they take their highlights from the
 * machine's reel and rings.
 */
#include "game/games/twist/twist_menu_layout.h"

#include <functional>
#include <string>
#include <utility>

#include "engine/core/math.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/games/shared/game_screen_layouts.h"
#include "game/games/shared/hyper_drive_offer.h"
#include "game/games/twist/twist_board_layout.h"
#include "game/games/twist/twist_tutorials.h"
#include "game/mainmenu/button_group_selectors.h"
#include "game/mainmenu/selection_controller.h"
#include "game/shell/animations/rect_transform_utils.h"
#include "game/shell/menus/menu_manager.h"
#include "game/shell/menus/resource_display.h"
#include "game/shell/menus/shell_menu_layouts.h"
#include "game/shell/scrollviews/paging_controller.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;

constexpr Color kBackdrop{0.06f, 0.05f, 0.16f, 1};  // deep space
constexpr Color kBar{0.1f, 0.08f, 0.25f, 1};
constexpr Color kButtonFace{0.45f, 0.35f, 0.95f, 1};
// Also the face of the selected board and risk option in RowLook, so a change here recolours both.
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kCollectFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kRewindFace{0.9f, 0.3f, 0.6f, 1};

using screen_layout::FaceButton;

GameObject* TopBar(GameObject* root, TwistMenu* menu) {
  engine::Image* bar = Picture(root, "TopBar", {1080, 160}, {0, 880}, kBar);
  engine::ShowPicture(bar, "bar");
  GameObject* object = bar->gameObject();
  // Lets the whole bar be blocked at once: BuildTwistMenu fetches this group for
  // blockedPanelsWhilePlaying, so it must be added before TopBar returns.
  object->AddComponent<engine::CanvasGroup>();
  auto* balance = CenteredElement(object, "Balance", {380, 100}, {0, 0})->gameObject()->AddComponent<GemDisplay>();
  engine::ShowPicture(Picture(balance->gameObject(), "Gem", {76, 76}, {-150, 0}, Color::white()), "gem");
  balance->displayText = PlainText(balance->gameObject(), "Amount", {380, 100}, {}, 56);
  FaceButton(object, "Store Button", {120, 100}, {-470, 0}, kButtonFace, "STORE", 22, [] { MenuManager::Navigate(MenuType::Store); });
  FaceButton(object, "Settings Button", {120, 100}, {470, 0}, kButtonFace, "SETTINGS", 20, [] { MenuManager::Navigate(MenuType::Settings); });
  FaceButton(object, "Fortune Wheel Button", {120, 100}, {-340, 0}, kButtonFace, "WHEEL", 22, [menu] { menu->OnFortuneWheelBtnClicked(); });
  return object;
}

// The board and risk options: small, side by side in two rows of their own.
screen_layout::OptionRowLook RowLook() {
  screen_layout::OptionLook option;
  option.size = {150, 90};
  option.face = kButtonFace;
  option.selected = kPlayFace;
  option.nameSize = {140, 56};
  option.namePosition = {0, 0};
  option.nameFontSize = 36;
  option.unlockPosition = {55, 25};
  // The badge and the padlock share the lower left corner, opposite the unlock mark.
  option.badgePosition = {-55, -25};
  option.padlockSize = {30, 30};
  option.padlockPosition = {-55, -25};
  return {.height = 100, .spacing = 16, .option = option};
}

// Stacks three rows around the panel's centre: options at 150, bet and play at 10, collect buttons
// at -140. With a height of 420 around y -740 the panel spans -950 to -530, which stays on a
// 1920-high screen whose lower edge is at -960.
TwistGameControlGroup* ControlPanel(GameObject* root, TwistMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 420}, {0, -740})->gameObject();
  auto* panel = object->AddComponent<TwistGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 100}, {0, 150})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->boardSelector = screen_layout::OptionRow<BoardSelector, BoardSelectionItem>(
      options, "BoardSelector", {-270, 0}, 500, AdPlaces::board_selection_rewarded, RowLook());
  selection->riskSelector = screen_layout::OptionRow<RiskSelector, RiskFactorSelectionItem>(
      options, "RiskSelector", {270, 0}, 500, AdPlaces::risk_factor_selection_rewarded, RowLook());
  panel->selectionController = selection;

  // 640 wide around x -200, so it spans -520 to 120; the play button spans 160 to 500, which
  // leaves a gap of 40 between them.
  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, 10})->gameObject();
  // One group over minus, plus and amount, so that the single entry in blockWhilePlaying covers
  // all three.
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  // Unlike play and collect, the two bet buttons get no click handler here; the panel reaches them
  // through prevBetButton and nextBetButton.
  panel->prevBetButton = FaceButton(betArea, kTwistBetMinusName, {120, 110}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, kTwistBetPlusName, {120, 110}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 110}, {0, 0}, 56);

  panel->playButton = FaceButton(object, kTwistPlayButtonName, {340, 130}, {330, 10}, kPlayFace, "SPIN", 44,
                                 [menu] { menu->OnPlayButtonClick(false); })->gameObject();
  // Sits directly on the play button's upper edge: the button ends at 10 + 65 = 75, and this line,
  // 30 high around 90, begins there.
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, 90}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);

  // The label starts empty because its amount depends on the rings; it is written later through
  // the text lists filled below. At 500 wide around -260 and 260, the two collect buttons leave 20
  // free between them.
  engine::Button* all = FaceButton(object, kTwistAllPayoutName, {500, 110}, {-260, -140}, kCollectFace, "", 36, [menu] { menu->OnAllPayoutClicked(); });
  panel->allPayoutTexts = {all->GetComponentInChildren<engine::Text>(true)};
  panel->allPayoutButton = all->gameObject();
  engine::Button* partial =
      FaceButton(object, kTwistPartialPayoutName, {500, 110}, {260, -140}, kCollectFace, "", 36, [menu] { menu->OnPartialPayoutClicked(); });
  panel->partialPayoutTexts = {partial->GetComponentInChildren<engine::Text>(true)};
  panel->partialPayoutButton = partial->gameObject();
  // Neither button shows at first, in step with the panel's initial PayoutButtonState::Awaiting.
  all->gameObject()->SetActive(false);
  partial->gameObject()->SetActive(false);
  // The bet and the board stay as they are while the rings hold progress.
  panel->blockWhilePlaying = {selection->boardSelector->GetComponent<engine::CanvasGroup>(),
                              selection->riskSelector->GetComponent<engine::CanvasGroup>(), betGroup};
  return panel;
}

// The menu receives both the object, to show and hide the offer, and the video component, so that
// a finished video can be matched to this very button and not just to its ad place.
void RewindButton(GameObject* root, TwistMenu* menu) {
  engine::Button* rewind = FaceButton(root, kTwistRewindButtonName, {300, 110}, {330, 420}, kRewindFace, "REWIND", 36);
  engine::ShowPicture(Picture(rewind->gameObject(), "VideoBadge", {50, 50}, {-120, 0}, Color::white()), "video-badge");
  auto* video = rewind->gameObject()->AddComponent<BaseRewardedVideoBtn>();  // after the button: its press runs the video
  video->adPlace = kTwistRewindRewarded;
  menu->rewindButton = rewind->gameObject();
  menu->rewindVideoButton = video;
  rewind->gameObject()->SetActive(false);
}

void HyperDrive(GameObject* root, TwistMenu* menu) {
  AddTimedFeatureButton<HyperDriveButton>(root, kTwistHyperDriveButtonName, {130, 130}, {-440, 700}, "HYPER", Color{0.2f, 0.75f, 0.95f, 1});
  // Same centre as the button but 170 wide against 130, so it shows as a rim of 20 around it.
  engine::Image* ring = Picture(root, "Hyper Drive Ring", {170, 170}, {-440, 700}, Color{0.2f, 0.95f, 1, 0.8f});
  engine::ShowPicture(ring, "chip");
  // A radial fill turns fillAmount into an arc: with 2 of 3 plays left, two thirds of the circle
  // remain.
  ring->type = engine::Image::Type::Filled;
  ring->fillMethod = engine::Image::FillMethod::Radial360;
  // The ring covers the button, so as a raycast target it could take the presses meant for the
  // button beneath.
  ring->raycastTarget = false;
  ring->gameObject()->SetActive(false);
  menu->hyperDriveRingImage = ring;
}

// Makes a holder stretched over its parent, puts a tutorial of type T on it and gives it the
// localized text of `entry` and a hidden line to show it in. The machine and the highlights are
// left to the caller.
template <class T>
T* TutorialObject(GameObject* root, std::string name, std::string_view entry) {
  GameObject* object = CenteredElement(root, std::move(name), {1080, 1920}, {})->gameObject();
  RectTransformUtils::Stretch(object->GetComponent<engine::RectTransform>());
  auto* tutorial = object->AddComponent<T>();
  tutorial->description = LocalizedString{std::string(LocalizationUtils::Table), std::string(entry), {}};
  engine::Text* line = PlainText(object, "Description", {1000, 220}, {}, 44);
  tutorial->descriptionText = line;
  line->gameObject()->SetActive(false);
  return tutorial;
}

// Needs a built machine, since it is dereferenced at once; a missing reel or ring is tolerated.
void Tutorials(GameObject* root, TwistMachine* machine) {
  GameObject* reel = machine->twister ? machine->twister->gameObject() : nullptr;
  // Highlights the reel and, for a ring number from 0 up, that ring too: Saturn passes 1 and gets
  // the reel and rings[1]. Rocket and black hole pass -1 because they belong to no single ring. A
  // number beyond the board's rings adds nothing.
  auto element = [&]<class T>(T* tutorial, int32_t ring) {
    tutorial->twistMachine = machine;
    if (reel) tutorial->highlightObjects.emplace_back(reel);
    if (ring >= 0 && static_cast<size_t>(ring) < machine->rings.size() && machine->rings[static_cast<size_t>(ring)])
      tutorial->highlightObjects.emplace_back(machine->rings[static_cast<size_t>(ring)]->gameObject());
  };
  element(TutorialObject<EarthTutorial>(root, "EarthTutorial", "TWIST.TUTORIAL.EARTH"), 0);
  element(TutorialObject<SaturnTutorial>(root, "SaturnTutorial", "TWIST.TUTORIAL.SATURN"), 1);
  element(TutorialObject<MarsTutorial>(root, "MarsTutorial", "TWIST.TUTORIAL.MARS"), 2);
  element(TutorialObject<RocketTutorial>(root, "RocketTutorial", "TWIST.TUTORIAL.ROCKET"), -1);
  element(TutorialObject<BlackHoleTutorial>(root, "BlackHoleTutorial", "TWIST.TUTORIAL.BLACK_HOLE"), -1);
  auto* instant = TutorialObject<InstantRewardTutorial>(root, "InstantRewardTutorial", "TWIST.TUTORIAL.INSTANT_REWARD");
  instant->twistMachine = machine;
  // A missing ring still gets an entry, with a null object, so that an index into highlightsByRing
  // stays equal to the ring's number.
  for (const engine::Ref<Ring>& ring : machine->rings)
    instant->highlightsByRing.push_back({{engine::Ref<GameObject>(ring ? ring->gameObject() : nullptr)}});
}

}  // namespace

TwistMenu* BuildTwistMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  // Inactive while it is being filled, so that the components come alive only at the end, when the
  // fields that refer to each other are set.
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kBackdrop;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<TwistMenu>();
  menu->isRoot = true;
  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};
  menu->machine = BuildTwistBoard(root, {0, 60});
  HyperDrive(root, menu);
  RewindButton(root, menu);
  menu->controlGroups.push_back(ControlPanel(root, menu));
  Tutorials(root, menu->machine.get());
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
