/*
 * Runs the page markers against a real ScrollPaging in a small UI scene. The fixture builds the
 * pager, the preview and both side buttons, then steps the world once so that each test starts on
 * the first page. Tests drive either the preview or the pager and read back the marker sprites,
 * the buttons' active state and the page index.
 */
#include "game/shell/scrollviews/scroll_paging_preview.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/ui/ui_test_util.h"
#include "game/shell/scrollviews/scroll_paging.h"

namespace tovak::game {
namespace {

engine::Prefab<PreviewItem> MarkerPrefab() {
  return engine::Prefab<PreviewItem>::Make("Marker", [](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("Marker", parent);
    go->AddComponent<engine::RectTransform>();
    auto* item = go->AddComponent<PreviewItem>();
    // SetSprite skips a marker without an image, and Selected dereferences it, so the template has
    // to fill this field.
    item->image = go->AddComponent<engine::Image>();
    return item;
  });
}

struct Preview {
  engine::testing::UiScene ui{1000, 1000};
  ScrollPaging* paging = nullptr;
  ScrollPagingPreview* preview = nullptr;
  engine::GameObject* left = nullptr;
  engine::GameObject* right = nullptr;
  // Two separate sprites, because Selected recognises the current marker by comparing sprite
  // pointers.
  engine::SpritePtr on = engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, "on");
  engine::SpritePtr off = engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, "off");

  Preview(int pages, bool wraps, bool clickable = false) {
    engine::RectTransform* view = engine::testing::Element(ui.world, "View", ui.root->gameObject(), {0, 0, 1000, 1000});
    engine::RectTransform* content =
        engine::testing::Element(ui.world, "Content", view->gameObject(), {0, 0, 1000.0f * pages, 1000});
    engine::RectTransform* markers = engine::testing::Element(ui.world, "Markers", view->gameObject(), {0, 0, 100, 10});
    left = ui.world.Create("Left", ui.root->gameObject());
    right = ui.world.Create("Right", ui.root->gameObject());
    {
      // The preview's Awake reads previewItem and itemParent and looks up the pager, so the scope
      // spans the creation of both components and the filling of their fields.
      engine::ConstructionScope scope;
      paging = view->gameObject()->AddComponent<ScrollPaging>();
      paging->content = content;
      paging->vertical = false;
      preview = view->gameObject()->AddComponent<ScrollPagingPreview>();
      preview->previewItem = MarkerPrefab();
      preview->itemParent = markers;
      preview->selected = on;
      preview->deselected = off;
      preview->canChangePageOnExtremities = wraps;
      preview->isPreviewClickable = clickable;
      preview->leftBtn = left;
      preview->rightBtn = right;
    }
    // The same content object is repeated once per page: these tests need only the right number of
    // entries.
    paging->Setup(std::vector<engine::GameObject*>(static_cast<size_t>(pages), content->gameObject()));
    ui.world.Step();
  }

  std::vector<bool> Selected() const {
    std::vector<bool> marks;
    for (PreviewItem* item : preview->PreviewItems()) marks.push_back(item->image->overrideSprite() == on);
    return marks;
  }
};

TEST(ScrollPagingPreviewTest, MarksTheCurrentPageAndShowsOnlyTheUsableSideButtons) {
  Preview p(3, false);
  EXPECT_EQ(p.Selected(), (std::vector<bool>{true, false, false}));
  EXPECT_FALSE(p.left->activeSelf());
  EXPECT_TRUE(p.right->activeSelf());

  // One step through the button's handler and one direct, from page 0 to page 2. No time passes in
  // between, since the index changes at once.
  p.preview->ChangePageButtonClick(+1);
  p.preview->ChangePage(+1);
  EXPECT_EQ(p.Selected(), (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(p.left->activeSelf());
  EXPECT_FALSE(p.right->activeSelf());

  p.preview->ChangePage(+1);  // the last page stops without wrapping
  EXPECT_EQ(p.paging->CurrentPageIndex(), 2);
}

TEST(ScrollPagingPreviewTest, WrappingPreviewsStepPastTheLastPageAndKeepBothButtons) {
  Preview p(3, true);
  // Starts on the last page, so +1 has to wrap to 0 and -1 back to 2.
  p.paging->ChangeCurrentPage(2, true);
  p.preview->ChangePage(+1);
  EXPECT_EQ(p.paging->CurrentPageIndex(), 0);
  p.preview->ChangePage(-1);
  EXPECT_EQ(p.paging->CurrentPageIndex(), 2);
  EXPECT_TRUE(p.left->activeSelf());
  EXPECT_TRUE(p.right->activeSelf());
}

TEST(ScrollPagingPreviewTest, TheAutomaticAdvanceWaitsFourSecondsAfterThePlayersStep) {
  Preview p(3, true);
  // Gets past the pause that counts from time 0, so that what holds back the next advance is the
  // click alone.
  p.ui.world.StepFor(4100);
  p.preview->ChangePageButtonClick(+1);
  p.preview->ChangePageAnim();
  EXPECT_EQ(p.paging->CurrentPageIndex(), 1);
  // 3.9 seconds after the click is still under the pause of 4; the further 200 ms make it 4.1 and
  // the page turns.
  p.ui.world.StepFor(3900);
  p.preview->ChangePageAnim();
  EXPECT_EQ(p.paging->CurrentPageIndex(), 1);
  p.ui.world.StepFor(200);
  p.preview->ChangePageAnim();
  EXPECT_EQ(p.paging->CurrentPageIndex(), 2);
}

TEST(ScrollPagingPreviewTest, MoreThanTenPagesReuseTheOldestMarkers) {
  Preview p(12, false);
  const std::vector<PreviewItem*>& items = p.preview->PreviewItems();
  ASSERT_EQ(items.size(), 12u);
  // The pool stops at 10 markers, so pages 10 and 11 get markers already in use, page 10 the one
  // of page 0.
  EXPECT_EQ(std::set<PreviewItem*>(items.begin(), items.end()).size(), 10u);
  EXPECT_EQ(items[10], items[0]);
}

TEST(ScrollPagingPreviewTest, AClickableMarkerSelectsItsPage) {
  Preview p(4, false, true);
  // GetButtonComponent returns the button that UpdateItems subscribed to, so invoking its event
  // acts as a click on the third marker.
  p.preview->PreviewItems()[2]->GetButtonComponent()->onClick.Invoke();
  EXPECT_EQ(p.paging->CurrentPageIndex(), 2);
  // Called directly because UpdatePreview skips the rebuild while the page count stays at 4.
  p.preview->UpdateItems(4);  // rebuilt markers keep a single listener each
  int heard = 0;
  engine::Subscription count = p.paging->OnPageChanged.Subscribe([&](int32_t, int32_t) { ++heard; });
  p.preview->PreviewItems()[1]->GetButtonComponent()->onClick.Invoke();
  EXPECT_EQ(p.paging->CurrentPageIndex(), 1);
  EXPECT_EQ(heard, 1);
}

}  // namespace
}  // namespace tovak::game
