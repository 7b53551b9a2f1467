/*
 * Drives the click assist through a simulated tutorial world, with stepped time and simulated
 * taps, and checks when the hand appears, when it leaves and at which angle it stands. The fixture
 * supplies a play button and a provider pointing at it; most tests enable the assist and then
 * measure the time until the hand shows. The tolerances allow for time moving in whole steps.
 */
#include "game/tutorial/click_assist.h"

#include <gtest/gtest.h>

#include "engine/input/input_simulator.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "game/tutorial/tutorial_test_util.h"

namespace tovak::game {
namespace {

using tutorial_test::Entry;
using tutorial_test::TutorialWorld;

// A button on the menus' canvas, centred at the screen point (the canvas is 1080 x 1920).
engine::RectTransform* ButtonAt(TutorialWorld& world, const char* name, engine::Vector2 screenCenter) {
  engine::GameObject* object = engine::GameObject::Create(name, world.run.scene.canvas->gameObject());
  auto* rect = object->AddComponent<engine::RectTransform>();
  rect->SetSizeDelta({200, 100});
  // The position is an offset from the canvas centre, so the screen point {540, 1700} becomes {0,
  // 740}.
  rect->SetAnchoredPosition(screenCenter - engine::Vector2{540, 960});
  object->AddComponent<engine::Image>();
  object->AddComponent<engine::Button>();
  return rect;
}

class ClickAssistTest : public ::testing::Test {
 protected:
  void SetUp() override {
    provider = world.run.scene.canvas->gameObject()->AddComponent<MainMenuClickAssistProvider>();
    provider->playButton = play;
    // 5000 ms without use, 10000 ms more after a press on another control, and no suspension
    // during tutorials.
    provider->clickAssistConfig = {5000, 10000, false};
  }
  BaseTutorialPointer* Hand() const { return world.Service().ClickAssist().Pointer(); }
  // Steps until the hand shows; the milliseconds that took.
  double MsUntilHand() {
    const double from = world.run.NowMs();
    EXPECT_TRUE(world.run.StepUntil([&] { return Hand() != nullptr; }, 1000));
    return world.run.NowMs() - from;
  }

  TutorialWorld world{Entry(TutorialType::Play, true)};
  // Built from world, so it must be declared after it: members are initialised in the order of
  // their declaration.
  engine::RectTransform* play = ButtonAt(world, "Play", {540, 1700});
  MainMenuClickAssistProvider* provider = nullptr;
};

TEST_F(ClickAssistTest, ShowsAfterTheInactivityDelayAndComesBackAfterTheTargetReturns) {
  TutorialController& service = world.Service();
  service.EnableClickAssist(provider);
  // 4900 is just short of the 5000 delay, and the 200 that follow pass it.
  world.run.StepFor(4900);
  EXPECT_EQ(Hand(), nullptr);
  world.run.StepFor(200);
  ASSERT_NE(Hand(), nullptr);
  EXPECT_TRUE(Hand()->gameObject()->activeInHierarchy());
  EXPECT_EQ(Hand()->TargetRect(), play);
  EXPECT_EQ(Hand()->transform()->parent(), service.pointerParent.get());

  // The control goes: the hand goes with it, and the next check is a plain delay later.
  play->gameObject()->SetActive(false);
  world.run.Step();
  EXPECT_EQ(Hand(), nullptr);
  world.run.StepFor(1000);
  play->gameObject()->SetActive(true);
  // The new wait of 5000 began when the hand went, and 1000 of it has passed, which leaves 4000.
  // Bringing the control back does not restart it.
  EXPECT_NEAR(MsUntilHand(), 4000, 150);

  // Enabling again restarts the wait from nothing.
  service.EnableClickAssist(provider);
  EXPECT_EQ(Hand(), nullptr);
  world.run.StepFor(3000);
  service.EnableClickAssist(provider);
  // Had the first wait simply gone on, only 2000 would be left.
  EXPECT_NEAR(MsUntilHand(), 5000, 150);

  service.DisableClickAssist();
  EXPECT_EQ(Hand(), nullptr);
  // Longer than even the 15000 that follows a press on another control, so a wait left running
  // would show itself.
  world.run.StepFor(20000);
  EXPECT_EQ(Hand(), nullptr);
  EXPECT_FALSE(service.ClickAssist().IsRunning());
}

TEST_F(ClickAssistTest, APressOnAnotherControlHidesTheHandForTheLongerDelay) {
  TutorialController& service = world.Service();
  ButtonAt(world, "Other", {300, 400});
  engine::GameObject* picture = engine::GameObject::Create("Plain", world.run.scene.canvas->gameObject());
  auto* pictureRect = picture->AddComponent<engine::RectTransform>();
  // The picture has an image but neither button nor toggle, so a tap hits it without counting as a
  // press on a control.
  pictureRect->SetSizeDelta({200, 100});
  pictureRect->SetAnchoredPosition(engine::Vector2{540, 200} - engine::Vector2{540, 960});
  picture->AddComponent<engine::Image>();
  service.EnableClickAssist(provider);
  ASSERT_NEAR(MsUntilHand(), 5000, 150);
  BaseTutorialPointer* hand = Hand();

  engine::InputSimulator finger;
  finger.Tap({540, 200});  // a plain picture is no control: the hand stays
  world.run.StepFor(500);
  EXPECT_EQ(Hand(), hand);
  EXPECT_FALSE(service.ClickAssist().IsConsumed());

  finger.Tap({300, 400});
  ASSERT_TRUE(world.run.StepUntil([&] { return Hand() == nullptr; }, 5));
  EXPECT_TRUE(service.ClickAssist().IsConsumed());
  EXPECT_FALSE(hand->gameObject()->activeSelf()) << "back in its pool";
  // The inactivity delay of 5000 plus the repeat delay of 10000.
  EXPECT_NEAR(MsUntilHand(), 15000, 250);

  // The play button itself is expected: pressing it leaves the hand to the screen, which disables.
  finger.Tap({540, 1700});
  world.run.StepFor(500);
  EXPECT_NE(Hand(), nullptr);
}

TEST_F(ClickAssistTest, ABackgroundTapRestartsOnlyTheWait) {
  TutorialController& service = world.Service();
  service.BackgroundFadeIn(180, 0.25f, true);
  service.EnableClickAssist(provider);
  world.run.StepFor(3000);
  engine::InputSimulator finger;
  // Well away from the play button at {540, 1700}, so the tap lands on the background.
  finger.Tap({540, 400});
  // The tap has to be finished before the measurement starts, since the restarted wait counts from
  // it; without a restart about 2000 would remain.
  ASSERT_TRUE(world.run.StepUntil([&] { return finger.IsIdle(); }, 10));
  EXPECT_NEAR(MsUntilHand(), 5000, 150) << "counted from the tap";
  BaseTutorialPointer* hand = Hand();
  finger.Tap({540, 400});
  world.run.StepFor(1000);
  EXPECT_EQ(Hand(), hand) << "a tap while the hand shows changes nothing";
}

TEST_F(ClickAssistTest, ARunningTutorialSuspendsWhenTheConfigSaysSo) {
  TutorialController& service = world.Service();
  provider->clickAssistConfig.suspendWhenTutorialActive = true;
  tutorial_test::ListedTutorial* tutorial = world.AddTutorial(TutorialType::Play);
  auto flag = std::make_shared<bool>(false);
  // The step lasts until the flag is set, which keeps the tutorial active for as long as the test
  // needs.
  tutorial->steps = {[flag] { return std::make_unique<tutorial_test::WaitForFlagStep>(flag, std::make_shared<tutorial_test::StepLog>()); }};
  ASSERT_TRUE(service.StartTutorial(TutorialSettings(TutorialType::Play)));
  service.EnableClickAssist(provider);
  // Covers the checks due at about 5000 and 10000, both of which find the tutorial active and
  // start another wait.
  world.run.StepFor(12000);
  EXPECT_EQ(Hand(), nullptr);
  EXPECT_TRUE(service.ClickAssist().IsWaiting());
  *flag = true;
  world.run.Step();
  EXPECT_FALSE(service.IsTutorialActive());
  // The wait under way is not cut short when the tutorial ends; the hand comes when it runs out,
  // which is at most one delay later.
  EXPECT_LE(MsUntilHand(), 5000);
}

// A provider with the base's angles and radius.
class PlainAssist final : public BaseClickAssist {
 public:
  engine::Ref<engine::RectTransform> target;
  engine::RectTransform* GetHintTarget() const override { return target.get(); }
};

TEST_F(ClickAssistTest, TheHandStandsOnTheSideFacingTheMiddle) {
  auto* plain = world.run.scene.canvas->gameObject()->AddComponent<PlainAssist>();
  struct Row {
    float screenX;
    float plainAngle;
  };
  // 539 and 540 lie on either side of the switch, as half of the 1080 width is 540 and only a
  // smaller x takes the right-hand angle.
  for (const Row row : {Row{200, 70}, Row{539, 70}, Row{540, 280}, Row{900, 280}}) {
    plain->target = ButtonAt(world, "Target", {row.screenX, 960});
    // Both providers point at the same button, so the rows also show that the main menu's angle
    // stays at 90 on either half of the screen.
    provider->playButton = plain->target;
    const PointerArgs args = plain->GetPointerArgs();
    EXPECT_EQ(args.PointerType(), TutorialPointerType::Hand);
    EXPECT_FLOAT_EQ(args.Angle(), row.plainAngle) << row.screenX;
    EXPECT_FLOAT_EQ(args.RadiusOffset(), 70);
    EXPECT_TRUE(args.FaceCenter());
    EXPECT_EQ(args.GetArrowPointerColor(), ArrowPointerColor::Blue);
    EXPECT_FLOAT_EQ(provider->GetPointerArgs().Angle(), 90) << row.screenX;
    EXPECT_FLOAT_EQ(provider->GetPointerArgs().RadiusOffset(), -100);
  }
}

}  // namespace
}  // namespace tovak::game
