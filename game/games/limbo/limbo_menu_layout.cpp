#include "game/games/limbo/limbo_menu_layout.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/prefab.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/mainmenu/button_group_selectors.h"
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

constexpr Color kBackdrop{0.1f, 0.12f, 0.3f, 1};  // a night sky
constexpr Color kBar{0.06f, 0.08f, 0.2f, 1};
constexpr Color kButtonFace{0.95f, 0.7f, 0.15f, 1};
constexpr Color kOptionFace{0.2f, 0.25f, 0.5f, 1};
constexpr Color kOptionSelected{0.45f, 0.6f, 0.95f, 1};
constexpr Color kPlayFace{0.3f, 0.8f, 0.35f, 1};
constexpr Color kGround{0.25f, 0.55f, 0.3f, 1};
constexpr Color kSpring{0.75f, 0.75f, 0.8f, 1};
constexpr Color kBall{1, 0.45f, 0.2f, 1};
constexpr Vector2 kOptionSize{170, 90};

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
    item->descriptionTexts = {PlainText(object, "Name", {160, 50}, {0, 10}, 34)};
    GameObject* rewarded = CenteredElement(object, "Unlock", {50, 50}, {70, 22})->gameObject();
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
        engine::ShowPicture(Picture(mark, "VideoBadge", {30, 30}, {-55, -24}, Color::white()), "video-badge");
      if (type == ButtonType::Locked || type == ButtonType::FirstLocked)
        engine::ShowPicture(Picture(mark, "Padlock", {28, 28}, {-62, -24}, Color::white()), "padlock");
      groups.emplace_back(type, std::vector<engine::Ref<GameObject>>{mark});
    }
    item->stateTransforms = StateBy<ButtonType, GameObject>(std::move(groups));
    return item;
  });
}

class LimboBoardSelector final : public BoardSelector {
 protected:
  BoardSelectionItem* SetItem(BoardSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    BoardSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName("Board " + DescriptionAt(index));
    return item;
  }
};

class LimboRiskSelector final : public RiskSelector {
 protected:
  RiskFactorSelectionItem* SetItem(RiskFactorSelectionItem* item, int32_t index, int32_t selectedIndex) override {
    RiskSelector::SetItem(item, index, selectedIndex);
    item->gameObject()->SetName("Risk " + std::to_string(index));
    return item;
  }
};

template <class TSelector, class TItem>
TSelector* OptionRow(GameObject* parent, std::string name, Vector2 position, AdPlaces place) {
  GameObject* object = CenteredElement(parent, std::move(name), {540, kOptionSize.y}, position)->gameObject();
  object->AddComponent<engine::CanvasGroup>();
  auto* selector = object->AddComponent<TSelector>();
  selector->adPlace = place;
  auto* items = CenteredElement(object, "Options", {540, kOptionSize.y}, {});
  auto* row = items->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  row->SetSpacing(12);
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

GameObject* TopBar(GameObject* root, LimboMenu* menu) {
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

// The scenery, the spring on it and the ball on the spring; the machine moves them.
LimboMachine* Stage(GameObject* root) {
  engine::RectTransform* stage = CenteredElement(root, "Stage", {1080, 1000}, {0, -40});
  auto* machine = stage->gameObject()->AddComponent<LimboMachine>();
  engine::Image* ground = Picture(stage->gameObject(), "Environment", {1000, 260}, {0, -380}, kGround);
  engine::ShowPicture(ground, "panel");
  engine::Image* spring = Picture(stage->gameObject(), "Spring", {220, 60}, {0, -230}, kSpring);
  engine::ShowPicture(spring, "bar");
  engine::Image* ball = Picture(stage->gameObject(), "Ball", {130, 130}, {0, -130}, kBall);
  engine::ShowPicture(ball, "chip");
  machine->environment = ground->transform();
  machine->spring = spring->transform();
  machine->ball = ball->transform();
  return machine;
}

LimboGameControlGroup* ControlPanel(GameObject* root, LimboMenu* menu) {
  GameObject* object = CenteredElement(root, "ControlPanel", {1080, 440}, {0, -730})->gameObject();
  engine::ShowPicture(Picture(object, "Back", {1080, 440}, {}, kBar), "panel");
  auto* panel = object->AddComponent<LimboGameControlGroup>();
  GameObject* options = CenteredElement(object, "Options", {1080, 100}, {0, 160})->gameObject();
  auto* selection = options->AddComponent<SelectionController>();
  selection->riskSelector = OptionRow<LimboRiskSelector, RiskFactorSelectionItem>(options, "RiskSelector", {-270, 0},
                                                                                  AdPlaces::risk_factor_selection_rewarded);
  selection->boardSelector = OptionRow<LimboBoardSelector, BoardSelectionItem>(options, "BoardSelector", {270, 0},
                                                                               AdPlaces::board_selection_rewarded);
  panel->selectionController = selection;

  GameObject* targetArea = CenteredElement(object, "TargetArea", {640, 110}, {0, 40})->gameObject();
  auto* targetGroup = targetArea->AddComponent<engine::CanvasGroup>();
  auto* targets = targetArea->AddComponent<LimboTargetSelectionController>();
  targets->pagingController = targetArea->AddComponent<PagingController>();
  targets->minusButton = FaceButton(targetArea, kLimboTargetMinusName, {110, 100}, {-260, 0}, kButtonFace, "-", 44);
  targets->plusButton = FaceButton(targetArea, kLimboTargetPlusName, {110, 100}, {260, 0}, kButtonFace, "+", 44);
  targets->targetText = PlainText(targetArea, "TargetText", {400, 100}, {0, 0}, 48);
  panel->targetSelectionController = targets;

  GameObject* betArea = CenteredElement(object, "BetArea", {640, 120}, {-200, -120})->gameObject();
  auto* betGroup = betArea->AddComponent<engine::CanvasGroup>();
  panel->betSelector = betArea->AddComponent<PagingController>();
  panel->prevBetButton = FaceButton(betArea, "Bet Minus", {110, 100}, {-250, 0}, kButtonFace, "-", 44);
  panel->nextBetButton = FaceButton(betArea, "Bet Plus", {110, 100}, {250, 0}, kButtonFace, "+", 44);
  panel->betText = PlainText(betArea, "BetText", {360, 100}, {0, 0}, 52);

  FaceButton(object, kLimboPlayButtonName, {340, 130}, {330, -120}, kPlayFace, "PLAY", 44, [menu] { menu->OnPlayButtonClick(false); });
  panel->playLoading = PlainText(object, "PlayLoading", {340, 30}, {330, -40}, 28, "...")->gameObject();
  panel->playLoading->SetActive(false);
  panel->blockWhilePlaying = {selection->riskSelector->GetComponent<engine::CanvasGroup>(),
                              selection->boardSelector->GetComponent<engine::CanvasGroup>(), targetGroup, betGroup};
  return panel;
}

}  // namespace

LimboMenu* BuildLimboMenu(GameObject* parent) {
  GameObject* root = GameObject::Create("Main", parent);
  root->SetActive(false);
  RectTransformUtils::Stretch(root->AddComponent<engine::RectTransform>());
  auto* backdrop = root->AddComponent<engine::Image>();
  backdrop->color = kBackdrop;
  engine::ShowPicture(backdrop, "background");
  auto* menu = root->AddComponent<LimboMenu>();
  menu->isRoot = true;

  GameObject* topBar = TopBar(root, menu);
  menu->blockedPanelsWhilePlaying = {topBar->GetComponent<engine::CanvasGroup>()};

  GameObject* readout = CenteredElement(root, "Readout", {900, 240}, {0, 560})->gameObject();
  auto* counter = readout->AddComponent<LimboMultiplierController>();
  counter->multiplierText = PlainText(readout, "Multiplier", {900, 240}, {}, 180, "x0");
  menu->multiplierController = counter;

  menu->machine = Stage(root);
  menu->effectAttractor = topBar->transform();
  menu->controlGroups.push_back(ControlPanel(root, menu));
  root->SetActive(true);
  return menu;
}

}  // namespace tovak::game
