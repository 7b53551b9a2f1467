/*
 * Steps a small world and counts the fills of a custom mesh, to pin down what causes a refill: an
 * explicit mark, a new colour and a new size each cause one, idle steps none.
 */
#include "engine/ui/graphic.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_test_scene.h"

namespace tovak::engine {
namespace {

using testing::Element;
using testing::UiScene;

// A triangle over its rect, refilled only when marked.
class Wedge : public Graphic {
 public:
  int fills = 0;

 protected:
  void OnPopulateMesh(VertexHelper& vh) override {
    ++fills;
    vh.Clear();
    const Rect r = rectTransform()->rect();
    vh.AddVert({r.xMin(), r.yMin(), 0}, color, {0, 0});
    vh.AddVert({r.xMax(), r.yMin(), 0}, color, {1, 0});
    vh.AddVert({r.center().x, r.yMax(), 0}, color, {0.5f, 1});
    vh.AddTriangle(0, 2, 1);
    vh.AddTriangle(0, 1, 7);  // out of range: ignored
  }
};

TEST(GraphicTest, ACustomMeshIsRefilledOnlyWhenDirty) {
  UiScene ui;
  auto* wedge = Element(ui.world, "Wedge", ui.root->gameObject(), {0, 0, 100, 50})->gameObject()->AddComponent<Wedge>();
  ui.world.Step();
  EXPECT_EQ(wedge->fills, 1);
  EXPECT_EQ(wedge->mesh().vertices.size(), 3u);
  // The triangle that names vertex 7 is missing here, because only vertices 0 to 2 exist.
  EXPECT_EQ(wedge->mesh().indices, (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(wedge->mesh().vertices[2].position, Vector3(50, 50, 0));
  ui.world.Step(5);
  EXPECT_EQ(wedge->fills, 1);

  wedge->SetVerticesDirty();
  ui.world.Step();
  EXPECT_EQ(wedge->fills, 2);
  // Writing the field marks nothing by itself; during the step the base PollChanges finds that it
  // differs from the colour of the last fill.
  wedge->color = {1, 0, 0, 1};
  ui.world.Step();
  EXPECT_EQ(wedge->fills, 3);
  EXPECT_EQ(wedge->mesh().vertices[0].color, (Color{1, 0, 0, 1}));
  // A new size refills it through the size-change notification.
  wedge->rectTransform()->SetSizeDelta({200, 50});
  ui.world.Step();
  EXPECT_EQ(wedge->fills, 4);
  EXPECT_EQ(wedge->mesh().vertices[1].position, Vector3(200, 0, 0));
}

}  // namespace
}  // namespace tovak::engine
