// The list a painter hands its renderer while moving physics bodies carry graphics (a board's chips and
// what hangs under them, drawn where each body glides between its fixed steps) is exactly the list a new
// painter makes of the same frame, over seeded frames: chips walking and stopping, taken from and put back
// into their pool, scaled, turned, recoloured and faded, their pictures swapped, what hangs under them moved
// and its text changed, and the frame's length changed so the glide falls anywhere between two steps.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/listed_frames_test_util.h"
#include "engine/render/render_test_util.h"
#include "engine/render/scene_painter.h"
#include "engine/ui/picture_sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::engine::render {
namespace {

using engine::testing::Element;
using engine::testing::ImageElement;
using engine::testing::UiScene;

using testing::Draws;
using testing::Listed;
using testing::Paint;
using testing::PictureRoot;
using testing::SameList;
using testing::SoftwareTarget;

// Walks by `step` at every fixed step, turning back at the screen's edges, as a falling chip moves.
class Walker final : public Behaviour {
 public:
  Vector2 step{10, 0};

 protected:
  void FixedUpdate() override {
    auto* rect = static_cast<RectTransform*>(transform());
    const Vector2 at = rect->anchoredPosition() + step;
    if (at.x < 0 || at.x > 180) step.x = -step.x;
    if (at.y < 0 || at.y > 180) step.y = -step.y;
    rect->SetAnchoredPosition(at);
  }
};

TEST(KeptMovingListTest, AKeptPainterListsGraphicsOnMovingBodiesAsANewOne) {
  PhysicsWorld2D::SetKeepsDrawnMotion(true);
  PictureRoot root;
  const std::vector<std::string> words{"x2", "+15", "<color=#ffcc00>50</color>"};
  for (const bool rasterised : {false, true}) {
    SCOPED_TRACE(rasterised ? "drawn" : "listed");
    UiScene ui{200, 200};
    Draws draws{std::mt19937(rasterised ? 20261229u : 20261228u)};
    std::vector<Image*> chips, hanging;
    std::vector<Walker*> walkers;
    std::vector<Text*> texts;
    for (int i = 0; i < 10; ++i) {
      Image* chip = ImageElement(ui.world, "Chip", ui.root->gameObject(), {8.0f + 16 * i, 12.0f + 15 * i, 16, 16});
      if (i % 3 != 2) ShowPicture(chip, i % 3 ? "checker" : "disc");
      chip->gameObject()->AddComponent<CircleCollider2D>()->SetRadius(8);
      chip->gameObject()->AddComponent<Rigidbody2D>()->SetBodyType(RigidbodyType2D::Kinematic);
      Walker* walker = chip->gameObject()->AddComponent<Walker>();
      walker->step = {draws.Unit() * 12 - 6, draws.Unit() * 12 - 6};
      Image* badge = ImageElement(ui.world, "Badge", chip->gameObject(), {2, -10, 8, 8});
      if (i % 2) ShowPicture(badge, "disc");
      if (i % 4 == 0) {
        Text* text = Element(ui.world, "Label", badge->gameObject(), {0, 0, 30, 14})->gameObject()->AddComponent<Text>();
        text->text = words[static_cast<size_t>(i / 4) % words.size()];
        text->fontSize = 10;
        texts.push_back(text);
      }
      chips.push_back(chip);
      walkers.push_back(walker);
      hanging.push_back(badge);
    }
    ShowPicture(ImageElement(ui.world, "Beside", ui.root->gameObject(), {150, 20, 30, 30}), "disc");

    SoftwareTarget keptTarget(200, 200), freshTarget(200, 200);
    ASSERT_TRUE(keptTarget.renderer() && freshTarget.renderer()) << SDL_GetError();
    ScenePainter kept(keptTarget.renderer());
    for (int frame = 0; frame < 200; ++frame) {
      SCOPED_TRACE("frame " + std::to_string(frame));
      // Most frames only let the chips walk; the others change one or two things.
      for (int change = draws.Pick(6) - 3; change > 0; --change) {
        const size_t i = static_cast<size_t>(draws.Pick(static_cast<int>(chips.size())));
        Image* chip = chips[i];
        switch (draws.Pick(9)) {
          case 0: walkers[i]->SetEnabled(!walkers[i]->enabled()); break;
          case 1: chip->gameObject()->SetActive(!chip->gameObject()->activeSelf()); break;  // the pool
          case 2: chip->rectTransform()->SetLocalScale({0.5f + draws.Unit(), 0.5f + draws.Unit(), 1}); break;
          case 3: chip->rectTransform()->SetLocalEulerAngles({0, 0, draws.Unit() * 360}); break;
          case 4: chip->color = {draws.Unit(), draws.Unit(), draws.Unit(), 0.2f + 0.8f * draws.Unit()}; break;
          case 5: ShowPicture(chip, draws.Pick(2) ? "checker" : "disc"); break;
          case 6: hanging[i]->rectTransform()->SetAnchoredPosition({draws.Unit() * 20 - 10, draws.Unit() * 20 - 10}); break;
          case 7: texts[i % texts.size()]->text = words[static_cast<size_t>(draws.Pick(static_cast<int>(words.size())))]; break;
          case 8: ui.world.SetFrameMs(4 + draws.Unit() * 30); break;
        }
      }
      ui.world.Step();
      const Listed keptList = Paint(kept, rasterised);
      ScenePainter fresh(freshTarget.renderer());
      ASSERT_TRUE(SameList(keptList, Paint(fresh, rasterised)));
    }
  }
  PhysicsWorld2D::SetKeepsDrawnMotion(false);
}

}  // namespace
}  // namespace tovak::engine::render
