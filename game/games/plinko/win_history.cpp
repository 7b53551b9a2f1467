/*
 * Builds the strip of win tiles and feeds it from chip landings. BuildWinHistory wires the strip
 * while it is inactive; activating it runs Awake, which creates the tile pool, and then OnEnable,
 * which subscribes to landings. Each landing takes a tile from the pool, moves it to the end of
 * the strip and restarts its look and entrance through Setup. The pool's limit of kMaxItems is
 * what makes old tiles come round again.
 */
#include "game/games/plinko/win_history.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/tween/tweens.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/layout_group.h"
#include "game/foundation/text/culture.h"
#include "game/foundation/text/format.h"
#include "game/games/plinko/number_text_cache.h"
#include "game/games/plinko/slot.h"

namespace tovak::game {

namespace {

constexpr float kEntranceOffsetX = -50;
constexpr float kFadeSeconds = 0.6f;
constexpr float kSlideSeconds = 0.5f;
// Twenty tiles and their gaps fill the reference canvas's 1080 units of width.
constexpr engine::Vector2 kTileSize{50, 36};
constexpr float kTileSpacing = 4;
constexpr float kTileFontSize = 17;  // "1000x" fits a tile

engine::RectTransform* AddRect(engine::GameObject* object, engine::Vector2 size) {
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta(size);
  return rect;
}

// Anchors at opposite corners with a zero size delta make the child exactly as large as its
// parent, and it follows when the parent is resized.
engine::RectTransform* AddStretchedChild(engine::GameObject* parent, const char* name) {
  engine::RectTransform* rect = AddRect(engine::GameObject::Create(name, parent), {0, 0});
  rect->SetAnchorMin({0, 0});
  rect->SetAnchorMax({1, 1});
  return rect;
}

engine::Prefab<WinHistoryItem> MakeWinHistoryItemPrefab() {
  return engine::Prefab<WinHistoryItem>::Make("WinHistoryItem", [](engine::GameObject* parent) {
    engine::GameObject* object = engine::GameObject::Create("WinHistoryItem", parent);
    AddRect(object, kTileSize);
    // The visible part is a child of the tile because the layout group sets the position of the
    // tile itself; a slide applied to the tile would compete with it.
    engine::RectTransform* body = AddStretchedChild(object, "Background");
    auto* image = body->gameObject()->AddComponent<engine::Image>();
    image->raycastTarget = false;
    auto* group = body->gameObject()->AddComponent<engine::CanvasGroup>();
    engine::RectTransform* label = AddStretchedChild(body->gameObject(), "Multiplier");
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->fontSize = kTileFontSize;
    text->enableWordWrapping = false;
    text->raycastTarget = false;
    auto* item = object->AddComponent<WinHistoryItem>();
    item->background = image;
    item->backgroundRect = body;
    item->canvasGroup = group;
    item->multiplierText = text;
    return item;
  });
}

}  // namespace

void WinHistoryItem::Setup(engine::Color color, float multiplier) {
  if (background) background->color = color;
  if (multiplierText) {
    // The few multipliers of a board are formatted once for all the items.
    static NumberTextCache texts;
    // The culture goes into the lookup with the value, since the same 0.3 reads "0.3x" in one
    // culture and "0,3x" in another.
    multiplierText->text = texts.Get(multiplier, Culture::Current(), [](float value, const Culture& culture) {
      return Format("{0}x", {value}, culture);
    });
    multiplierText->SetVerticesDirty();
  }
  if (canvasGroup) {
    // A reused tile may still be fading in. Without the kill, the old tween and the new one would
    // both write the alpha.
    engine::tween::Kill(canvasGroup.get());
    canvasGroup->alpha = 0;
    engine::tween::FadeTo(canvasGroup.get(), 1, kFadeSeconds).SetEase(engine::Ease::OutSine);
  }
  if (backgroundRect) {
    engine::tween::Kill(backgroundRect.get());
    // Only x is replaced, so the height at which the background sits is kept.
    engine::Vector2 position = backgroundRect->anchoredPosition();
    position.x = kEntranceOffsetX;
    backgroundRect->SetAnchoredPosition(position);
    // OutBack runs slightly past 0 before it settles there, which gives the slide a small bounce.
    engine::tween::AnchoredXTo(backgroundRect.get(), 0, kSlideSeconds).SetEase(engine::Ease::OutBack);
  }
}

void WinHistory::Awake() {
  TovakBehaviour::Awake();
  engine::Transform* parent = winHistoryContainer ? winHistoryContainer->transform() : transform();
  // Without a template no pool is made, and landings are then ignored. With all 20 tiles in use,
  // the pool hands out the oldest one again.
  if (winHistoryItem) pool_.emplace(winHistoryItem, parent, 1, kMaxItems, true);
}

void WinHistory::OnEnable() { subscription_ = Subscribe<SlotCollectedChipEvent>(&WinHistory::OnSlotCollectedChip); }

void WinHistory::OnDisable() { subscription_.Reset(); }

void WinHistory::OnDestroy() {
  // The subscription goes first, so no landing can reach the strip once its pool is disposed of.
  subscription_.Reset();
  if (pool_) pool_->Dispose();
}

void WinHistory::OnSlotCollectedChip(const SlotCollectedChipEvent& e) {
  if (!pool_) return;
  WinHistoryItem* item = pool_->GetObject();
  if (!item) return;
  // A tile from the pool keeps its former place among the children, and the layout follows child
  // order, so it has to be moved to the end to appear as the newest.
  item->transform()->SetAsLastSibling();
  item->Setup(e.Landing.Color, e.Landing.Multiplier);
}

WinHistory* BuildWinHistory(engine::RectTransform* parent) {
  engine::GameObject* object = engine::GameObject::Create("WinHistory", parent ? parent->gameObject() : nullptr);
  // 20 tiles of 50 units and 19 gaps of 4 come to 1076 units.
  constexpr float kWidth = kTileSize.x * WinHistory::kMaxItems + kTileSpacing * (WinHistory::kMaxItems - 1);
  engine::RectTransform* container = AddRect(object, {kWidth, kTileSize.y});
  auto* layout = object->AddComponent<engine::HorizontalLayoutGroup>();
  layout->SetSpacing(kTileSpacing);
  layout->SetChildAlignment(engine::TextAnchor::MiddleLeft);
  // With child control and forced expansion off, the group only positions the tiles and leaves
  // their 50 by 36 size alone, whether there is one or twenty.
  layout->SetChildControlWidth(false);
  layout->SetChildControlHeight(false);
  layout->SetChildForceExpandWidth(false);
  layout->SetChildForceExpandHeight(false);
  // The strip is built inactive so the template and container are in place when it wakes.
  object->SetActive(false);
  auto* history = object->AddComponent<WinHistory>();
  history->winHistoryItem = MakeWinHistoryItemPrefab();
  history->winHistoryContainer = container;
  object->SetActive(true);
  return history;
}

}  // namespace tovak::game
