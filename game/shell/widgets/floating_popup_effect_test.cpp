/*
 * Checks the win animations at two levels: first the timelines alone, for length, accepted
 * parameters and final position, then whole popups made by a creator with its pool, a UI scene and
 * the feedback service. An item's path is followed from request to completion, where it is
 * deactivated and so returns to the pool; that is why many tests look at activeSelf or at the
 * pool's active list. World steps are in milliseconds and timelines in seconds. Most popups start
 * at x 540, the middle of the 1080-wide screen, so that the clamping at the edges does not disturb
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_test_util.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/feedback_manager.h"
#include "game/shell/widgets/floating_popup_effect_creator.h"
#include "game/shell/animations/slot_win_animation.h"

namespace tovak::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// A popup of 100 x 40 with an icon, an amount text and one decoration per effect kind (Default on).
engine::Prefab<FloatingPopupEffectItem> PopupPrefab() {
  return engine::Prefab<FloatingPopupEffectItem>::Make("Popup", [](engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create("Popup", parent);
    // The width matters: half of it, 50, is what the edge margin is computed from.
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({100, 40});
    auto* item = go->AddComponent<FloatingPopupEffectItem>();
    item->icon = go->AddComponent<engine::Image>();
    engine::GameObject* text = engine::GameObject::Create("Text", go);
    // Not at zero, so a text put back to its own start can be told from one put at the origin.
    text->AddComponent<engine::RectTransform>()->SetLocalPosition({0, 12, 0});
    item->displayText = text->AddComponent<engine::Text>();
    engine::GameObject* decorations = engine::GameObject::Create("Decorations", go);
    decorations->AddComponent<engine::RectTransform>();
    // The group sits on the decorations' parent, so its alpha fades them without touching the text
    // or the icon.
    item->canvasGroup = decorations->AddComponent<engine::CanvasGroup>();
    // The index is the EffectType value: 1 small, 2 medium and 3 big win. The order must follow
    // the enum, because Setup indexes the list directly.
    for (int i = 0; i <= 5; ++i) {
      engine::GameObject* win = engine::GameObject::Create("Win" + std::to_string(i), decorations);
      win->AddComponent<engine::RectTransform>();
      // They start inactive, since Setup only switches on the chosen one and does not switch the
      // others off.
      win->SetActive(false);
      item->winObjects.emplace_back(win);
    }
    return item;
  });
}

engine::AudioClipPtr Clip(const std::string& name) {
  return std::make_shared<engine::AudioClip>(engine::AudioClip{name, 0.2f, {}});
}

class FloatingPopupTest : public ::testing::Test {
 protected:
  FloatingPopupTest() {
    // Cleared before the feedback service is made, which registers itself on creation.
    ServiceManager::ClearForTests();
    feedback = ui.world.Create("Feedback")->AddComponent<FeedbackManager>();
    engine::GameObject* go = ui.world.Create("Popups", ui.root->gameObject());
    go->AddComponent<engine::RectTransform>();
    // Awake builds the pool from itemTemplate, so the members below must be set before it runs;
    // the scope stays open until the constructor body ends, past the last of them.
    engine::ConstructionScope scope;
    creator = go->AddComponent<FloatingPopupEffectCreator>();
    creator->itemTemplate = PopupPrefab();
    // With a single entry the random pick is predictable.
    creator->sounds = {Clip("any")};
    // Entry 0 only fills the place of Default, so that 1 to 3 line up with the slot wins.
    creator->effectSounds = {nullptr, Clip("small"), Clip("medium"), Clip("big")};
  }
  ~FloatingPopupTest() override { ServiceManager::ClearForTests(); }

  // Names come grouped by source. They match the order of play only while each sound took a source
  // of its own, as when no time passes between them.
  std::vector<std::string> Played() const {
    std::vector<std::string> names;
    for (const auto& source : feedback->AudioSources())
      for (const auto& request : source->requests()) names.emplace_back(request.clip);
    return names;
  }

  engine::testing::UiScene ui{1080, 1920};
  engine::testing::LogCapture log;
  FeedbackManager* feedback = nullptr;
  FloatingPopupEffectCreator* creator = nullptr;
};

TEST(SlotWinAnimationTest, EachKindBuildsItsTimelineAndRefusesParametersOfTheWrongKind) {
  engine::testing::World world;
  engine::GameObject* popup = world.Create("Popup");
  engine::GameObject* win = world.Create("Win", popup);
  auto* group = win->AddComponent<engine::CanvasGroup>();
  auto* text = world.Create("Text", popup)->AddComponent<engine::Text>();
  engine::GameObject* attractor = world.Create("Attractor");
  const SlotTextAnimationParams slot(popup->transform(), win, group, text, {0, 0}, Vector3::one());
  const AttractedAnimationParams attracted(popup->transform(), attractor->transform(), {0, 0}, Vector3::one());

  struct Case {
    EffectType type;
    // A reference keeps the derived kind intact; a copy would slice it to the base and the slot
    // animations would refuse it.
    const AnimationParams& param;
    float seconds;
  };
  // Default appears with both kinds because it accepts either; the others need their own.
  const Case cases[] = {
      {EffectType::Default, slot, 1.05f},           {EffectType::Default, attracted, 1.05f},
      {EffectType::SlotSmallWin, slot, 1.0f},       {EffectType::SlotMediumWin, slot, 0.91f},
      {EffectType::SlotBigWin, slot, 2.15f},        {EffectType::ReactiveAttractMove, attracted, 1.0f},
      {EffectType::AttractedArcMove, attracted, 0.84f},
  };
  for (const Case& c : cases) {
    engine::Sequence sequence = WinAnimationFactory::Create(c.type)->GetAnimationSequence(c.param);
    EXPECT_NEAR(sequence.Duration(), c.seconds, 1e-4f) << EffectTypeName(c.type);
    // The cases share one popup, so a finished check must not leave its timeline moving it.
    sequence.Kill();
  }

  struct Refusal {
    EffectType type;
    const AnimationParams& param;
    const char* message;
  };
  const Refusal refusals[] = {
      {EffectType::SlotSmallWin, attracted, "Invalid parameters for SmallSlotAnimation"},
      {EffectType::SlotMediumWin, attracted, "Invalid parameters for MediumSlotAnimation"},
      {EffectType::SlotBigWin, attracted, "Invalid parameters for BigSlotAnimation"},
      {EffectType::ReactiveAttractMove, slot, "Invalid parameters for AttractedAnimation"},
      {EffectType::AttractedArcMove, slot, "Invalid parameters for AttractedAnimation"},
  };
  for (const Refusal& r : refusals) {
    // Caught by hand because the message is compared too; it tells which animation refused, though
    // the two attractor types share one.
    try {
      WinAnimationFactory::Create(r.type)->GetAnimationSequence(r.param);
      // Reached only when nothing was thrown.
      ADD_FAILURE() << EffectTypeName(r.type);
    } catch (const std::invalid_argument& error) {
      EXPECT_STREQ(error.what(), r.message);
    }
  }
  // A type without an animation gives null instead of throwing; PlayAnimation treats that as a
  // popup that completes at once.
  EXPECT_EQ(WinAnimationFactory::Create(EffectType::None), nullptr);
  EXPECT_EQ(WinAnimationFactory::Create(static_cast<EffectType>(6)), nullptr);
}

TEST(SlotWinAnimationTest, TheDefaultParametersRiseByUpToOneDropByATenthFifthAndShrinkAway) {
  engine::testing::World world;
  engine::GameObject* popup = world.Create("Popup");
  // The rise is drawn at random for each set of parameters, so the bounds are tried on twenty of
  // them.
  for (int i = 0; i < 20; ++i) {
    const AnimationParams param(popup->transform(), {0, 0}, Vector3::one());
    EXPECT_GE(param.UpMove, 0.6f);
    EXPECT_LE(param.UpMove, 1.0f);
  }
  const AnimationParams param(popup->transform(), {0, 0}, Vector3::one());
  EXPECT_EQ(param.DownMove, -0.2f);
  EXPECT_EQ(param.FinalScale, Vector3::zero());
  // The returned sequence is not kept; it runs on its own as the world steps, and 1.2 s outlasts
  // its 1.05 s.
  WinAnimationFactory::Create(EffectType::Default)->GetAnimationSequence(param);
  world.StepFor(1200);
  // The popup starts at height 0, so it ends at rise plus drop: a rise of 0.8 would end at 0.6.
  EXPECT_NEAR(popup->transform()->position().y, param.UpMove - 0.2f, 1e-4f);
  EXPECT_EQ(popup->transform()->localScale(), Vector3::zero());
}

TEST_F(FloatingPopupTest, ASlotWinPlaysItsDecorationAndSoundThenCompletesAndGoesBackToThePool) {
  int completions = 0;
  FloatingPopupEffectItem* item =
      creator->Create(EffectType::SlotMediumWin, "+250", engine::Color::white(), {540, 900}, Vector3::one());
  ASSERT_NE(item, nullptr);
  // Subscribing after the start is early enough, as a medium win completes only once time has
  // passed.
  engine::Subscription counted = item->onAnimationComplete.Subscribe([&] { ++completions; });
  engine::GameObject* decoration = item->winObjects[2].get();
  EXPECT_EQ(item->CurrentWinObject(), decoration);
  EXPECT_TRUE(decoration->activeSelf());
  EXPECT_EQ(Played(), std::vector<std::string>{"medium"});
  const Vector3 textStart = item->displayText->transform()->localPosition();

  // 0.3 s into a timeline of 0.91 s, so it still runs; the next 0.7 s take it past the end.
  ui.world.StepFor(300);
  EXPECT_TRUE(creator->IsPlaying());
  EXPECT_EQ(item->displayText->text, "+250");
  ui.world.StepFor(700);
  // Each slid in from 300 units to one side and back.
  EXPECT_NEAR(decoration->transform()->localPosition().x, 0, 1e-3f);
  EXPECT_NEAR(item->displayText->transform()->localPosition().x, textStart.x, 1e-3f);
  EXPECT_FALSE(creator->IsPlaying());
  EXPECT_FALSE(item->gameObject()->activeSelf());
  EXPECT_FALSE(decoration->activeSelf());
  EXPECT_EQ(item->displayText->text, "");
  EXPECT_EQ(completions, 1);
}

TEST_F(FloatingPopupTest, SoundsComeFromTheSlotWinsOwnClipElseAtRandomFromTheList) {
  // Three entries end at index 2, so the big win's index 3 is outside the list and uses the common
  // sounds.
  creator->effectSounds = {nullptr, Clip("small"), Clip("medium")};  // no big-win entry
  creator->Create(EffectType::SlotBigWin, "x", engine::Color::white(), {540, 900}, Vector3::one());
  creator->Create(EffectType::SlotSmallWin, "x", engine::Color::white(), {540, 900}, Vector3::one());
  FloatingPopupEffectItem* none =
      creator->Create(EffectType::None, "x", engine::Color::white(), {540, 900}, Vector3::one());
  // The big win and None both fall back to the common list; only the small win has its own clip.
  EXPECT_EQ(Played(), (std::vector<std::string>{"any", "small", "any"}));
  // None has no animation: the popup is done at once.
  EXPECT_FALSE(none->gameObject()->activeSelf());
  EXPECT_EQ(none->displayText->text, "");

  // An empty list has nothing to pick from: no sound, no fault.
  creator->sounds.clear();
  creator->Create(EffectType::None, "x", engine::Color::white(), {540, 900}, Vector3::one());
  creator->PlaySoundByEffectType(EffectType::Default);
  // Still the three sounds from before: the last two calls added none.
  EXPECT_EQ(Played().size(), 3u);
}

TEST_F(FloatingPopupTest, AFullPoolHandsOutItsOldestPopupWhichCompletesItsOldAnimationOnce) {
  std::vector<int> callbacks(FloatingPopupEffectCreator::kMaxPoolSize + 1, 0);
  FloatingPopupEffectItem* first = nullptr;
  int firstCompletions = 0;
  engine::Subscription counted;
  for (int i = 0; i < FloatingPopupEffectCreator::kMaxPoolSize; ++i) {
    // The index is captured by value, so each popup counts in its own slot; the null sprite merely
    // hides the icon.
    FloatingPopupEffectItem* item = creator->Create(nullptr, ui.root, {540, 900}, Vector3::one(),
                                                    EffectType::ReactiveAttractMove, [&callbacks, i] { ++callbacks[i]; });
    if (i == 0) {
      first = item;
      counted = item->onAnimationComplete.Subscribe([&] { ++firstCompletions; });
    }
  }
  // One step is far short of the one-second flight, so all hundred are still in use when the next
  // popup is asked for.
  ui.world.Step();
  FloatingPopupEffectItem* reused =
      creator->Create(EffectType::SlotSmallWin, "+7", engine::Color::white(), {540, 900}, Vector3::one());
  EXPECT_EQ(reused, first);
  // The old flight is completed inside Create, so its callback has already run here, before any
  // further step.
  EXPECT_EQ(callbacks[0], 1);
  EXPECT_EQ(firstCompletions, 1);
  // The new popup keeps what it was set up with.
  EXPECT_TRUE(reused->gameObject()->activeSelf());
  // Completing the old flight empties the text, so this shows that the new setup was put back
  // afterwards.
  EXPECT_EQ(reused->displayText->text, "+7");
  EXPECT_TRUE(reused->winObjects[1]->activeSelf());
  EXPECT_TRUE(reused->IsPlaying());

  // Long enough for the slot win and the 99 remaining flights, which last 1 s each.
  ui.world.StepFor(1100);
  EXPECT_EQ(callbacks[0], 1);
  EXPECT_EQ(firstCompletions, 2);  // once more, for the slot win
  // Starts at 1 because the first popup's callback was checked above.
  for (int i = 1; i < FloatingPopupEffectCreator::kMaxPoolSize; ++i) EXPECT_EQ(callbacks[i], 1) << i;
  EXPECT_FALSE(creator->IsPlaying());
  EXPECT_EQ(creator->Pool().GetActiveObjects().size(), 0u);
}

TEST_F(FloatingPopupTest, AnEffectAskedThroughTheWrongFormFailsAndItsPopupGoesBackToThePool) {
  engine::GameObject* counter = ui.world.Create("Counter", ui.root->gameObject());
  counter->AddComponent<engine::RectTransform>();
  // This form passes attractor parameters, which the big win refuses. PlayAnimation deactivates
  // the item before passing the exception on, so the pool has it back.
  EXPECT_THROW(creator->Create(nullptr, counter->transform(), {540, 900}, Vector3::one(), EffectType::SlotBigWin),
               std::invalid_argument);
  EXPECT_EQ(creator->Pool().GetActiveObjects().size(), 0u);
}

TEST_F(FloatingPopupTest, AKeptAnimationIsRewoundAndReplayedByTheItemsOwner) {
  FloatingPopupEffectItem* item = creator->Create(nullptr, "+1", engine::Color::white(), {540, 900}, Vector3::one(),
                                                  Vector3::one(), 0.5f, -0.25f, Vector3::zero());
  // Lets the creator's own run end first; that one was started without being kept.
  ui.world.StepFor(1100);
  int completions = 0;
  engine::Subscription counted = item->onAnimationComplete.Subscribe([&] { ++completions; });
  for (int round = 0; round < 2; ++round) {
    // Completion deactivated the item and emptied its text, so the owner has to activate it and
    // set it up again before a replay.
    item->gameObject()->SetActive(true);
    item->Setup("+2", engine::Color::white());
    // The first round builds a sequence that is kept when it ends; the second rewinds and replays
    // it.
    item->PlayAnimation(EffectType::Default, AnimationParams(item->transform(), {300, 500}, Vector3::one(), Vector3::one(),
                                                             0.5f, -0.25f, Vector3::zero()),
                        true);
    EXPECT_TRUE(item->IsPlaying()) << round;
    ui.world.StepFor(1100);
    EXPECT_EQ(completions, round + 1);
    EXPECT_FALSE(item->gameObject()->activeSelf());
    // 500 + 0.5 - 0.25 = 500.25 in both rounds, so the replay begins from the start position and
    // does not add to the last run.
    EXPECT_NEAR(item->transform()->position().y, 500.25f, 1e-3f);
  }
}

TEST_F(FloatingPopupTest, AttractedIconsArriveAndTheArcRisesAboveBothEnds) {
  engine::GameObject* counter = ui.world.Create("Counter", ui.root->gameObject());
  // Five units to the right of the start and one below it, so a straight path would never rise
  // above 900.
  counter->AddComponent<engine::RectTransform>()->SetPosition({545, 899, 0});
  bool arrived = false;
  FloatingPopupEffectItem* item = creator->Create(nullptr, counter->transform(), {540, 900}, Vector3::one(),
                                                  EffectType::AttractedArcMove, [&] { arrived = true; });
  float highest = 0;
  // The peak is sampled at each step until the callback reports arrival, since the height at the
  // end says nothing about the arc.
  ui.world.StepUntil([&] {
    highest = std::max(highest, item->transform()->position().y);
    return arrived;
  });
  EXPECT_GT(highest, 900.3f);  // rose first, though the counter is below
  EXPECT_NEAR(item->transform()->position().x, 545, 1e-3f);
  EXPECT_NEAR(item->transform()->position().y, 899, 1e-3f);

  // Reset so that the second flight has to report its own arrival.
  arrived = false;
  item = creator->Create(nullptr, counter->transform(), {540, 900}, Vector3::one(), EffectType::ReactiveAttractMove,
                         [&] { arrived = true; });
  ui.world.StepFor(1000);
  EXPECT_TRUE(arrived);
  EXPECT_NEAR(item->transform()->position().x, 545, 1e-3f);
}

TEST_F(FloatingPopupTest, PopupsAtTheScreensEdgeKeepAMarginOfTheirHalfWidth) {
  struct Case {
    EffectType type;
    float expectedX;
  };
  // The popup is 100 wide: a margin of 4.5 x 50 for the big win, 2 x 50 for the others.
  for (const Case c : {Case{EffectType::SlotBigWin, 225}, Case{EffectType::SlotSmallWin, 100}}) {
    // The position is read before any step: the clamp is applied as the popup starts. From x 5 it
    // moves to 225 or to 100.
    FloatingPopupEffectItem* item = creator->Create(c.type, "1", engine::Color::white(), {5, 900}, Vector3::one());
    EXPECT_NEAR(item->transform()->position().x, c.expectedX, 1e-3f) << EffectTypeName(c.type);
  }
}

TEST_F(FloatingPopupTest, TheIconAndTextPopupRisesByItsFiguresAndShrinks) {
  FloatingPopupEffectItem* item = creator->Create(nullptr, "+1", engine::Color::white(), {540, 900}, Vector3::zero(),
                                                  Vector3::one(), 0.5f, -0.25f, Vector3::zero());
  // This form has no sound, even though the common list has a clip.
  EXPECT_TRUE(Played().empty());
  // By now the rise is done and the drop has not begun, so the popup stands at its peak.
  ui.world.StepFor(760);
  EXPECT_NEAR(item->transform()->position().y, 900.5f, 1e-3f);
  ui.world.StepFor(400);
  EXPECT_FALSE(item->gameObject()->activeSelf());
  // 900 + 0.5 - 0.25, read after completion, which leaves the position alone.
  EXPECT_NEAR(item->transform()->position().y, 900.25f, 1e-3f);
}

TEST_F(FloatingPopupTest, ACreatorWithoutATemplatePoolsTheBuiltInPopupAndHidesAnIconWithoutPicture) {
  engine::GameObject* go = ui.world.Create("Plain", ui.root->gameObject());
  go->AddComponent<engine::RectTransform>();
  // No construction scope and no template here, so Awake runs with the member unset and picks the
  // built-in popup.
  auto* plain = go->AddComponent<FloatingPopupEffectCreator>();
  // The pool is already filled, but waiting items do not count as active.
  EXPECT_EQ(plain->Pool().GetActiveObjects().size(), 0u);
  FloatingPopupEffectItem* item = plain->Create(EffectType::SlotBigWin, "+1.000", engine::Color::white(), {540, 900},
                                                Vector3::one());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->CurrentWinObject(), item->winObjects[3].get());
  EXPECT_TRUE(plain->IsPlaying());
  item->Setup(nullptr);
  EXPECT_FALSE(item->icon->enabled());
  item->Setup(engine::Sprite::Create(nullptr, {}, {0.5f, 0.5f}, 100, "gem"));
  EXPECT_TRUE(item->icon->enabled());
  // Just past the big win's 2.15 s.
  ui.world.StepFor(2200);
  EXPECT_FALSE(plain->IsPlaying());
}

}  // namespace
}  // namespace tovak::game
