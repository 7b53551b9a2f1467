/*
 * Checks the interpolation as a plain function and the mesh that a component builds in a test
 * scene. The mesh tests change the component's settings, make sure it is marked dirty, and compare
 * what mesh() returns. Their expected numbers rest on the default thickness of 2 and smoothness of
 * 10 unless a test sets its own.
 */
#include "game/shell/widgets/line_renderer.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;

TEST(UILineRendererTest, InterpolationGivesSmoothnessPointsPerSegmentThroughEveryInputPoint) {
  struct Case {
    std::vector<Vector2> input;
    int32_t smoothness;
    size_t count;
  };
  const std::vector<Vector2> four{{0, 0}, {10, 5}, {20, -5}, {30, 0}};
  const Case cases[] = {
      {{{0, 0}, {10, 0}}, 10, 11}, {four, 10, 31}, {four, 1, 4}, {four, 0, 1}, {{{3, 4}}, 10, 1}, {{}, 10, 0},
  };
  for (const Case& c : cases) {
    const std::vector<Vector2> smooth = UILineRenderer::InterpolatePoints(c.input, c.smoothness);
    ASSERT_EQ(smooth.size(), c.count) << c.input.size() << " x " << c.smoothness;
    // Input point k lands at index k x smoothness. With a smoothness of 0 just the last point is
    // left, so there is nothing to match.
    if (c.smoothness > 0)
      for (size_t k = 0; k < c.input.size(); ++k) {
        EXPECT_NEAR(smooth[k * static_cast<size_t>(c.smoothness)].x, c.input[k].x, 1e-4f);
        EXPECT_NEAR(smooth[k * static_cast<size_t>(c.smoothness)].y, c.input[k].y, 1e-4f);
      }
  }
  // A straight segment stays straight and goes forward.
  const std::vector<Vector2> line = UILineRenderer::InterpolatePoints({{0, 0}, {10, 0}}, 10);
  for (size_t i = 1; i < line.size(); ++i) {
    EXPECT_EQ(line[i].y, 0);
    EXPECT_GT(line[i].x, line[i - 1].x);
  }
  // The curve between two inner points bends as Catmull-Rom says.
  const Vector2 mid = UILineRenderer::CatmullRom({0, 0}, {10, 5}, {20, -5}, {30, 0}, 0.5f);
  // At t = 0.5 the weights are -1/16, 9/16, 9/16 and -1/16, so x is (90 + 180 - 30) / 16 = 15, and
  // the 5 and -5 cancel in y.
  EXPECT_NEAR(mid.x, 15, 1e-4f);
  EXPECT_NEAR(mid.y, 0, 1e-4f);
}

// ui is declared before line because members are initialised in that order and line is created
// inside the scene.
struct Curve {
  engine::testing::UiScene ui{1080, 1920};
  UILineRenderer* line = engine::testing::Element(ui.world, "Curve", ui.root->gameObject(), {0, 0, 500, 500})
                             ->gameObject()
                             ->AddComponent<UILineRenderer>();
};

TEST(UILineRendererTest, TheLineIsOneQuadPerSmoothSegmentOverTheArea) {
  Curve c;
  c.line->color = engine::Color{1, 0, 0, 1};
  c.line->SetPoints({{0, 0}, {100, 0}});
  const engine::UIMesh& mesh = c.line->mesh();
  ASSERT_EQ(mesh.vertices.size(), 40u);  // 10 quads
  EXPECT_EQ(mesh.indices.size(), 60u);
  // Half of the thickness of 2 puts the edges at y = -1 and y = 1 around a line along y = 0.
  EXPECT_EQ(mesh.vertices[0].position, (engine::Vector3{0, -1, 0}));
  EXPECT_EQ(mesh.vertices[1].position, (engine::Vector3{0, 1, 0}));
  EXPECT_EQ(mesh.vertices[0].color, (engine::Color{1, 0, 0, 1}));
  EXPECT_EQ((std::vector<int32_t>(mesh.indices.begin(), mesh.indices.begin() + 6)),
            (std::vector<int32_t>{0, 1, 2, 2, 1, 3}));

  c.line->fillArea = true;
  c.line->fillGradient = true;
  c.line->SetFillBaseY(-50);
  // Comes last because it marks the mesh dirty, while the two fields and SetFillBaseY do not; the
  // next mesh() then picks up all four changes.
  c.line->SetFillColor(engine::Color{0, 0, 1, 0.3f});
  const engine::UIMesh& filled = c.line->mesh();
  ASSERT_EQ(filled.vertices.size(), 80u);  // the area first, the line over it
  // The gradient's 0.8 and 0.1 stand in place of the fill colour's 0.3.
  EXPECT_EQ(filled.vertices[0].color.a, 0.8f);
  EXPECT_EQ(filled.vertices[1].color.a, 0.1f);
  EXPECT_EQ(filled.vertices[1].position, (engine::Vector3{0, -50, 0}));
  EXPECT_EQ((std::vector<int32_t>(filled.indices.begin(), filled.indices.begin() + 6)),
            (std::vector<int32_t>{0, 1, 2, 0, 2, 3}));
  // The area's 10 quads take vertices 0 to 39, so the line starts at 40.
  EXPECT_EQ(filled.vertices[40].color, (engine::Color{1, 0, 0, 1}));

  c.line->fillGradient = false;
  // fillGradient is a plain field, so the rebuild has to be asked for.
  c.line->SetVerticesDirty();
  EXPECT_EQ(c.line->mesh().vertices[0].color.a, 0.3f);
}

TEST(UILineRendererTest, TooFewPointsDrawNothingAndEqualPointsGiveAQuadOfNoWidth) {
  Curve c;
  for (const std::vector<Vector2>& points : {std::vector<Vector2>{}, std::vector<Vector2>{{5, 5}}}) {
    c.line->SetPoints(points);
    EXPECT_TRUE(c.line->mesh().vertices.empty());
  }
  // A smoothness of 0 leaves one smoothed point, hence no pair to draw.
  c.line->lineSmoothness = 0;
  c.line->SetPoints({{0, 0}, {100, 0}});
  EXPECT_TRUE(c.line->mesh().vertices.empty());

  c.line->lineSmoothness = 1;
  // Equal points have no direction, so the normal is zero and all four corners fall on (5, 5).
  c.line->SetPoints({{5, 5}, {5, 5}});
  const engine::UIMesh& mesh = c.line->mesh();
  ASSERT_EQ(mesh.vertices.size(), 4u);
  for (const engine::UIVertex& vertex : mesh.vertices) EXPECT_EQ(vertex.position, (engine::Vector3{5, 5, 0}));
}

}  // namespace
}  // namespace tovak::game
