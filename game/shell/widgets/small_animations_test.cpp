/*
 * Drives three small widget animations through simulated time and touches, and checks what the
 * player would see at chosen moments. The praise text is sampled between and after its phases, the
 * hovering element once per drift, and the button after each press or release has been delivered.
 * The button test also uses input state and services that outlive a single test, so it clears both
 * at its start and its end.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input.h"
#include "engine/input/input_simulator.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/animations/hover_inside_rect_animation.h"
#include "game/shell/animations/perfect_text_anim.h"
#include "game/shell/animations/simple_button_animation.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// A praise text at (100, 200) with its animation attached. The member order matters: rect is
// created from ui, and text from rect.
struct Praise {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* rect = engine::testing::Element(ui.world, "Praise", ui.root->gameObject(), {100, 200, 300, 80});
  engine::Text* text = rect->gameObject()->AddComponent<engine::Text>();
  PerfectTextAnim* anim = nullptr;

  Praise() {
    // The scope covers both adding the component and giving it its text. Afterwards the tests find
    // the object hidden and the text fully transparent.
    engine::ConstructionScope scope;
    anim = rect->gameObject()->AddComponent<PerfectTextAnim>();
    anim->text = text;
  }
};

TEST(PerfectTextAnimTest, PopsRisesHoldsAndFadesThenHidesAtItsStart) {
  Praise p;
  EXPECT_FALSE(p.rect->gameObject()->activeSelf());
  EXPECT_EQ(p.text->color.a, 0);
  p.anim->Play("PERFECT!");
  EXPECT_EQ(p.text->text, "PERFECT!");
  EXPECT_EQ(p.rect->localScale(), Vector3::zero());
  // At 400 ms the pop and the punch (0.36 s together) are over and the hold has begun: the text
  // has risen 30 from y = 200 and is fully opaque. The whole run lasts 1.03 s, so the 1100 ms
  // reached below lie past its end.
  p.ui.world.StepFor(400);
  EXPECT_NEAR(p.rect->anchoredPosition().y, 230, 1e-3f);
  EXPECT_NEAR(p.text->color.a, 1, 1e-3f);
  // 0.18 in, 0.18 punch, 0.45 hold, 0.22 out.
  p.ui.world.StepFor(700);
  EXPECT_FALSE(p.rect->gameObject()->activeSelf());
  EXPECT_EQ(p.rect->anchoredPosition(), (Vector2{100, 200}));
}

// The first run would end at 1030 ms. The second starts at 800 ms, so at 1300 ms only a leftover
// end of the first could have hidden the object; at 1900 ms the second run, 1100 ms old, has
// finished by itself.
TEST(PerfectTextAnimTest, PlayingAgainRestartsFromNothingWithTheNewTextAndDropsTheOldEnd) {
  Praise p;
  p.anim->Play("GOOD");
  p.ui.world.StepFor(800);
  p.anim->Play("PERFECT!");
  EXPECT_EQ(p.rect->localScale(), Vector3::zero());
  EXPECT_EQ(p.text->color.a, 0);
  p.ui.world.StepFor(500);  // past where the first would have ended
  EXPECT_TRUE(p.rect->gameObject()->activeSelf());
  EXPECT_EQ(p.text->text, "PERFECT!");
  p.ui.world.StepFor(600);
  EXPECT_FALSE(p.rect->gameObject()->activeSelf());
}

TEST(HoverInsideRectAnimationTest, KeepsDriftingInsideItsParentAndStopsWhenDisabled) {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* area = engine::testing::Element(ui.world, "Area", ui.root->gameObject(), {0, 0, 400, 200});
  engine::RectTransform* star = engine::testing::Element(ui.world, "Star", area->gameObject(), {0, 0, 10, 10});
  auto* hover = star->gameObject()->AddComponent<HoverInsideRectAnimation>();
  // The area's pivot is its lower-left corner: points lie in [10, 390] x [10, 190].
  for (int drift = 0; drift < 20; ++drift) {
    // Read at the start of each pass, so twenty successive targets are checked against the bounds
    // and not just the first.
    const Vector2 target = hover->Target();
    EXPECT_GE(target.x, 10);
    EXPECT_LE(target.x, 390);
    EXPECT_GE(target.y, 10);
    EXPECT_LE(target.y, 190);
    ui.world.StepFor(1700);  // the longest drift, so the next one has begun
    EXPECT_TRUE(hover->IsHovering());
  }
  hover->SetEnabled(false);
  const Vector2 stopped = star->anchoredPosition();
  // Longer than any drift, so a movement still running after the disable would show as a changed
  // position.
  ui.world.StepFor(2000);
  EXPECT_EQ(star->anchoredPosition(), stopped);
  EXPECT_FALSE(hover->IsHovering());
}

TEST(SimpleButtonAnimationTest, PressScalesDownWithAFeedbackAndReleaseScalesBackWhileInteractable) {
  engine::Input::ResetInputState();
  ServiceManager::ClearForTests();
  engine::testing::UiScene ui{1080, 1920};
  auto* feedback = ui.world.Create("Feedback")->AddComponent<FeedbackManager>();
  auto click = std::make_shared<engine::AudioClip>(engine::AudioClip{"click", 0.1f, {}});
  // The only entry is the light click, so the single request counted below must come from the
  // press.
  feedback->feedbacks = {{Feedback::ButtonClickLight, FeedbackType::Audio, click, engine::HapticPreset::SoftImpact, nullptr, 1}};
  engine::Image* graphic = engine::testing::ImageElement(ui.world, "Play", ui.root->gameObject(), {100, 100, 200, 100});
  auto* button = graphic->gameObject()->AddComponent<SimpleButtonAnimation>();
  // The button animates its own transform, which is why the scale is read from the graphic.
  button->animatable = graphic->transform();

  engine::InputSimulator finger;
  finger.Press({150, 150});
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step(2);
  EXPECT_EQ(graphic->transform()->localScale(), (Vector3{0.95f, 0.95f, 0.95f}));
  // An assertion that ends the test here, since the next line indexes the first source.
  ASSERT_FALSE(feedback->AudioSources().empty());
  EXPECT_EQ(feedback->AudioSources()[0]->requests().size(), 1u);

  // No longer interactable: the release leaves it pressed-looking.
  button->interactable = false;
  finger.Release();
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step(2);
  EXPECT_EQ(graphic->transform()->localScale(), (Vector3{0.95f, 0.95f, 0.95f}));

  // The scale is still 0.95 from the ignored release. Only a full press and release while
  // interactable brings it back to one.
  button->interactable = true;
  finger.Press({150, 150});
  finger.Release();
  ui.world.StepUntil([&] { return finger.IsIdle(); });
  ui.world.Step(2);
  EXPECT_EQ(graphic->transform()->localScale(), Vector3::one());
  engine::Input::ResetInputState();
  ServiceManager::ClearForTests();
}

}  // namespace
}  // namespace tovak::game
