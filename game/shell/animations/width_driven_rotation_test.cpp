/*
 * Sets a slot's width, calls Apply and reads the label's angle and font size back. Label hangs the
 * component on the slot, which is the reference, and turns a child of it. The component's default
 * widths, angles and sizes are left in place, so the expected numbers follow from them.
 */
#include "game/shell/animations/width_driven_rotation.h"

#include <gtest/gtest.h>

#include "engine/testing/log_capture.h"
#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

struct Label {
  engine::testing::UiScene ui{1080, 1920};
  engine::RectTransform* slot = engine::testing::Element(ui.world, "Slot", ui.root->gameObject(), {0, 0, 500, 80});
  engine::RectTransform* label = engine::testing::Element(ui.world, "Label", slot->gameObject(), {0, 0, 100, 40});
  engine::Text* text = label->gameObject()->AddComponent<engine::Text>();
  WidthDrivenRotation* rotation = slot->gameObject()->AddComponent<WidthDrivenRotation>();

  Label() {
    rotation->referenceRect = slot;
    rotation->targetRect = label;
    rotation->tmpText = text;
  }
  void Width(float width) { slot->SetSizeDelta({width, 80}); }
};

TEST(WidthDrivenRotationTest, TheReferenceWidthSetsTheAngleAndTheFontSize) {
  Label l;
  struct Case {
    float width;
    float angle;
    float fontSize;
  };
  // With the defaults, 500 lies halfway from 200 to 800: 45 degrees and size 25. Widths outside
  // that range, such as 100 and 1200, stay at the end values.
  const Case cases[] = {{500, 45, 25}, {200, 90, 14}, {100, 90, 14}, {800, 0, 36}, {1200, 0, 36}, {350, 67.5f, 20}};
  for (const Case& c : cases) {
    l.Width(c.width);
    l.rotation->Apply();
    const float z = l.label->localEulerAngles().z;
    // An angle a hair below zero can read back as nearly 360, so the upper half is folded to
    // negative values.
    EXPECT_NEAR(z > 180 ? z - 360 : z, c.angle, 1e-3f) << c.width;
    EXPECT_EQ(l.text->fontSize, c.fontSize) << c.width;  // 350 gives 19.5, which goes to the even 20
  }

  l.rotation->inverse = true;
  l.Width(200);
  l.rotation->Apply();
  EXPECT_NEAR(l.label->localEulerAngles().z, 0, 1e-3f);
  EXPECT_EQ(l.text->fontSize, 36);
}

TEST(WidthDrivenRotationTest, AnotherAxisTurnsAboutItAndAMissingRectOnlyLogs) {
  Label l;
  // An axis of length 2: unless it is normalised, a width of 500 would not give 45 degrees.
  l.rotation->rotationAxis = {0, 2, 0};
  l.Width(500);
  l.rotation->Apply();
  EXPECT_NEAR(l.label->localEulerAngles().y, 45, 1e-3f);

  engine::testing::LogCapture log;
  l.rotation->referenceRect = nullptr;
  l.rotation->Apply();
  l.rotation->referenceRect = l.slot;
  l.rotation->targetRect = nullptr;
  l.rotation->Apply();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Reference RectTransform is not set in WidthDrivenRotation."));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Target RectTransform is not set in WidthDrivenRotation."));
}

}  // namespace
}  // namespace tovak::game
