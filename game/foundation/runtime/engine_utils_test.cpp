/*
 * Exercises the EngineUtils helpers in three settings: a World with real scene objects for object
 * lists, paths, bounds and animation, overwritten device facts for the screen and model questions,
 * and plain values for colours and gradients. Expected errors are read back through LogCapture.
 * Tests that change the device facts run on DeviceFactsFixture, which restores them, and the test
 * that replaces the clock resets it itself, so such changes do not leak into later tests.
 */
#include "game/foundation/runtime/engine_utils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/application.h"
#include "engine/core/random.h"
#include "engine/render/clipboard.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/renderer.h"
#include "game/foundation/text/date_utils.h"

namespace tovak::game {
namespace {

using engine::Color;
using engine::testing::LogCapture;
using engine::testing::World;

// A minimal Behaviour that gives CreateObjects a component type to find on each copy.
class Marker : public engine::Behaviour {
 public:
  int awakened = 0;

 protected:
  void Awake() override { ++awakened; }
};

// The builder returns the component, so the prefab type is Marker even where the list under test
// holds GameObject entries; CreateObjects reaches the object through gameObject().
engine::Prefab<Marker> MarkerPrefab() {
  return engine::Prefab<Marker>::Make("Marker", [](engine::GameObject* parent) {
    return engine::GameObject::Create("Marker", parent)->AddComponent<Marker>();
  });
}

// Gives the expected colours a type: a bare braced list cannot be an operand of the comparison
// inside the matchers.
Color Rgba(float r, float g, float b, float a) { return {r, g, b, a}; }

// Keeps the device facts of the test and puts them back afterwards.
class DeviceFactsFixture : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = engine::Application::facts(); }
  void TearDown() override { engine::Application::SetFacts(saved_); }
  // Hands out the live facts, so a change made through it is seen by the next EngineUtils call.
  engine::DeviceFacts& facts() { return engine::Application::MutableFacts(); }

 private:
  engine::DeviceFacts saved_;
};

TEST(EngineUtilsTest, CreateObjectsOnlyGrowsAndShowsTheFirstItemCount) {
  World world;
  engine::GameObject* parent = world.Create("parent");
  std::vector<engine::Ref<Marker>> total, active;
  int instantiated = 0;
  // Runs once for each newly built copy, which makes the counter show whether a later call reused
  // the list or built more.
  auto count = [&](engine::GameObject* copy) {
    EXPECT_EQ(copy->parent(), parent);
    ++instantiated;
  };
  // Both lists start empty, so all five copies are built in this call.
  EngineUtils::CreateObjects<Marker>(5, MarkerPrefab(), parent->transform(), total, active, count);
  EXPECT_EQ(total.size(), 5u);
  EXPECT_EQ(active.size(), 5u);
  // Asking for fewer builds and destroys nothing: the total stays at 5, the counter stays at 5,
  // and entries 3 and 4 are only deactivated.
  EngineUtils::CreateObjects<Marker>(3, MarkerPrefab(), parent->transform(), total, active, count);
  ASSERT_EQ(total.size(), 5u);
  EXPECT_EQ(instantiated, 5);
  ASSERT_EQ(active.size(), 3u);
  for (size_t i = 0; i < total.size(); ++i) EXPECT_EQ(total[i]->gameObject()->activeSelf(), i < 3) << i;
  // The active list refers to the same objects in the same order, not to further copies.
  EXPECT_TRUE(active[2] == total[2]);

  // A copy destroyed elsewhere is replaced; scene objects themselves can be listed too.
  engine::Object::Destroy(total[0]->gameObject());
  // Lets the requested destruction go through before the children are counted below.
  world.Step();
  // The dead entry is dropped first, leaving four, so one copy is built. The parent then has 4 + 1
  // = 5 children. The callback is left out, which is allowed.
  EngineUtils::CreateObjects<Marker>(5, MarkerPrefab(), parent->transform(), total, active);
  EXPECT_EQ(total.size(), 5u);
  EXPECT_EQ(parent->childCount(), 5);
  std::vector<engine::Ref<engine::GameObject>> objects, shown;
  // These lists are new and empty, so two more copies are made; the five Marker entries are not
  // reused.
  EngineUtils::CreateObjects<engine::GameObject>(2, MarkerPrefab(), parent->transform(), objects, shown);
  EXPECT_EQ(shown.size(), 2u);
  EXPECT_EQ(objects[0]->name(), "Marker");
}

// Transform is neither a Behaviour nor a base of GameObject, so the branch chosen at compile time
// only logs and returns, before the prefab is ever built.
TEST(EngineUtilsTest, CreateObjectsRefusesTypesThatAreNoBehaviourOrSceneObject) {
  World world;
  LogCapture log;
  std::vector<engine::Ref<engine::Transform>> total, active;
  EngineUtils::CreateObjects<engine::Transform>(2, MarkerPrefab(), nullptr, total, active);
  EXPECT_TRUE(total.empty());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "You can't instantiate object which type non derived Behaviour or is not type SceneObject!"));
  EXPECT_EQ(world.GetEngine().ActiveScene().rootCount(), 0);
}

TEST(EngineUtilsTest, ObjectPathGoesFromTheHighestAncestorReached) {
  World world;
  engine::GameObject* canvas = world.Create("Canvas");
  engine::GameObject* menu = world.Create("Menu", canvas);
  engine::GameObject* button = world.Create("Button", menu);
  EXPECT_EQ(EngineUtils::GetObjectPathInScene(button->transform(), 10), "Canvas/Menu/Button");
  // Levels are counted from the button upwards, so the limit cuts off the top of the path, here
  // the canvas.
  EXPECT_EQ(EngineUtils::GetObjectPathInScene(button->transform(), 2), "Menu/Button");
  EXPECT_EQ(EngineUtils::GetObjectPathInScene(button->transform(), 0), "");
  EXPECT_EQ(EngineUtils::GetObjectPathInScene(nullptr, 3), "");
  // The details follow each name directly, before the next slash. Every object here is the only
  // one on its level, hence index 0 throughout.
  auto index = [](const engine::Transform* t) { return "[" + std::to_string(t->GetSiblingIndex()) + "]"; };
  EXPECT_EQ(EngineUtils::GetObjectPathInScene(button->transform(), 10, index), "Canvas[0]/Menu[0]/Button[0]");
}

using EngineUtilsDeviceTest = DeviceFactsFixture;

TEST_F(EngineUtilsDeviceTest, TabletAndEmulatorTests) {
  facts().screenWidth = 1536;
  facts().screenHeight = 2048;
  facts().screenDpi = 320;  // 2560 px / 320 = 8 inches
  EXPECT_TRUE(EngineUtils::IsTablet());
  facts().screenDpi = 420;  // 6.1 inches
  EXPECT_FALSE(EngineUtils::IsTablet());
  // No density means no size in inches, so the answer is false rather than the result of a
  // division by zero.
  facts().screenDpi = 0;
  EXPECT_FALSE(EngineUtils::IsTablet());

  // The rows show that both conditions are needed: "phone sdk" fails on its device name, "Handset
  // 7" on its model, and "<Unknown>" on its capital letter, while the case of the model does not
  // matter.
  struct Case {
    const char* model;
    const char* name;
    bool emulator;
  };
  const Case cases[] = {
      {"Phone SDK built for x86", "unknown", true},
      {"phone sdk", "Handset", false},
      {"Reference build on SdK", "unknown", true},
      {"GENERIC EMULATOR", "<unknown>", true},
      {"Handset 7", "unknown", false},
      {"sdk_phone64", "<Unknown>", false},
  };
  for (const Case& c : cases) {
    facts().deviceModel = c.model;
    facts().deviceName = c.name;
    // The streamed texts tell which row failed.
    EXPECT_EQ(EngineUtils::IsEmulator(), c.emulator) << c.model << " / " << c.name;
  }
}

TEST_F(EngineUtilsDeviceTest, CanvasSizeAfterScaleKeepsOneSide) {
  facts().screenWidth = 1080;
  facts().screenHeight = 2400;  // aspect 0.45
  // The reference is relatively wider than the screen, so the width is kept and the height grows
  // by 0.5625 / 0.45 = 1.25 to 2400.
  const engine::Vector2 tall = EngineUtils::GetCanvasWidthHeightAfterScale({1080, 1920});  // ref aspect 0.5625
  EXPECT_FLOAT_EQ(tall.x, 1080);
  EXPECT_FLOAT_EQ(tall.y, 1920 * 0.5625f / 0.45f);
  facts().screenWidth = 1536;
  facts().screenHeight = 2048;  // aspect 0.75
  // Now the screen is relatively wider, so the height is kept and the width grows to 1080 * 0.75 /
  // 0.5625 = 1440.
  const engine::Vector2 wide = EngineUtils::GetCanvasWidthHeightAfterScale({1080, 1920});
  EXPECT_FLOAT_EQ(wide.x, 1080 * 0.75f / 0.5625f);
  EXPECT_FLOAT_EQ(wide.y, 1920);
  // A screen without height has no aspect ratio, so the reference comes back unchanged.
  facts().screenHeight = 0;
  EXPECT_EQ(EngineUtils::GetCanvasWidthHeightAfterScale({1080, 1920}), engine::Vector2(1080, 1920));
}

TEST(EngineUtilsTest, ColourTextBothWays) {
  EXPECT_EQ(EngineUtils::ColorToHex({1, 0, 0, 1}), "FF0000FF");
  EXPECT_EQ(EngineUtils::ColorToHex({0, 0.5f, 2.0f, -1}), "0080FF00");  // 127.5 rounds to even, out of range clamps
  // The channels give 51, 102, 153 and 204, which are 33, 66, 99 and CC in hex.
  EXPECT_EQ(EngineUtils::ColorToHex({0.2f, 0.4f, 0.6f, 0.8f}), "336699CC");
  const Color orange = EngineUtils::HexToColor("FF8000");
  EXPECT_FLOAT_EQ(orange.r, 1);
  // Hex 80 is 128, and 128 / 255 is about 0.50196, so the halfway colour does not come back as
  // exactly 0.5.
  EXPECT_NEAR(orange.g, 0.502f, 0.0005f);
  EXPECT_FLOAT_EQ(orange.b, 0);
  EXPECT_FLOAT_EQ(orange.a, 1);
  EXPECT_EQ(EngineUtils::HexToColor("336699CC"), Rgba(0.2f, 0.4f, 0.6f, 1));  // alpha digits are not read
  // "FF80" lacks its blue pair, "#FF8000" fails on the first character, and the space in "FF 000"
  // spoils the green pair.
  for (const char* bad : {"", "FF80", "#FF8000", "GG0000", "FF 000"}) EXPECT_THROW(EngineUtils::HexToColor(bad), std::invalid_argument) << bad;
}

TEST(EngineUtilsTest, GradientPoints) {
  const std::vector<Color> blackWhite{Color::black(), Color::white()};
  // Three steps sample the gradient at 0 / 2, 1 / 2 and 2 / 2, so both end points are included.
  EXPECT_THAT(EngineUtils::GenerateGradientPoints(blackWhite, 3),
              ::testing::ElementsAre(Color::black(), Rgba(0.5f, 0.5f, 0.5f, 1), Color::white()));
  // A single step divides by 1 instead of 0, so its only sample lies at 0.
  EXPECT_THAT(EngineUtils::GenerateGradientPoints(blackWhite, 1), ::testing::ElementsAre(Color::black()));
  EXPECT_TRUE(EngineUtils::GenerateGradientPoints(blackWhite, 0).empty());

  const std::vector<Color> three{{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0}};
  // 0.75 * 2 segments = 1.5: halfway from the second point to the third. Green falls from 1 to
  // 0.5, blue rises from 0 to 0.5, and alpha falls from 1 to 0.5.
  EXPECT_EQ(EngineUtils::GenerateGradientPoint(three, 0.75f), Rgba(0, 0.5f, 0.5f, 0.5f));
  EXPECT_EQ(EngineUtils::GenerateGradientPoint(three, 1.0f), three[2]);
  // Times outside the range stop at the nearest end instead of extending the last segment.
  EXPECT_EQ(EngineUtils::GenerateGradientPoint(three, 7.0f), three[2]);
  EXPECT_EQ(EngineUtils::GenerateGradientPoint(three, -1.0f), three[0]);
  EXPECT_EQ(EngineUtils::GenerateGradientPoint(three, std::nanf("")), three[0]);

  LogCapture log;
  EXPECT_EQ(EngineUtils::GenerateGradientPoint({Color::black()}, 0.5f), Color::white());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "At least two points are required"));
}

TEST(EngineUtilsTest, UniqueIdIsTheTimeAndACompactGuid) {
  ManualUtcClock clock(1700000000123);
  DateUtils::SetClock(&clock);
  engine::Random::InitState(7);
  const std::string id = EngineUtils::CreateUniqueId();
  // The clock is a local object, so the pointer to it must be withdrawn before the test ends.
  DateUtils::SetClock(nullptr);
  EXPECT_THAT(id, ::testing::MatchesRegex("1700000000123_[0-9a-f]{32}"));
  EXPECT_NE(id, EngineUtils::CreateUniqueId());
}

TEST(EngineUtilsTest, CombinedBoundsSpanActiveRenderersAndTheOrigin) {
  World world;
  auto texture = std::make_shared<engine::Texture2D>(engine::Texture2D{"chip", 100, 50});
  engine::GameObject* parent = world.Create("Board");
  // Without a renderer the result is still the box it started from.
  EXPECT_EQ(EngineUtils::CalculateCombinedBound(*parent), engine::Bounds{});

  engine::GameObject* a = world.Create("A", parent);
  a->transform()->SetLocalPosition({3, 2, 0});
  a->AddComponent<engine::SpriteRenderer>()->sprite = EngineUtils::GetSprite(texture);  // 1 x 0.5 units
  engine::GameObject* hidden = world.Create("Hidden", parent);
  // Far out on the negative side, so that counting this inactive object would pull the minimum
  // below zero.
  hidden->transform()->SetLocalPosition({-10, -10, 0});
  hidden->AddComponent<engine::SpriteRenderer>()->sprite = EngineUtils::GetSprite(texture);
  hidden->SetActive(false);
  engine::GameObject* c = world.Create("C", a);
  c->transform()->SetLocalPosition({1, 0, 0});
  c->transform()->SetLocalScale({2, 2, 1});
  c->AddComponent<engine::SpriteRenderer>()->sprite = EngineUtils::GetSprite(texture);  // at (4, 2), 2 x 1

  const engine::Bounds b = EngineUtils::CalculateCombinedBound(*parent);
  // A alone would start at x = 3 - 0.5 = 2.5; the minimum is 0 because the box begins at the
  // origin.
  EXPECT_EQ(b.min(), engine::Vector3(0, 0, 0));
  // C sets the maximum: 4 + 1 = 5 and 2 + 0.5 = 2.5, while A reaches only 3.5 and 2.25. C's
  // position adds A's (3, 2) to its own (1, 0).
  EXPECT_EQ(b.max(), engine::Vector3(5, 2.5f, 0));
}

TEST(EngineUtilsTest, SpriteOverTheWholeTexture) {
  auto texture = std::make_shared<engine::Texture2D>(engine::Texture2D{"flag", 64, 32});
  const engine::SpritePtr sprite = EngineUtils::GetSprite(texture);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->texture, texture);
  // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
  EXPECT_EQ(sprite->rect, (engine::Rect{0, 0, 64, 32}));
  EXPECT_EQ(sprite->pivot, engine::Vector2(0.5f, 0.5f));
  EXPECT_EQ(EngineUtils::GetSprite(nullptr), nullptr);
}

// Headless, the copied text is kept where the engine's clipboard reads it back.
TEST(EngineUtilsTest, CopyToClipboardPutsTheTextOnTheClipboard) {
  EngineUtils::CopyToClipboard("ref-1234");
  EXPECT_EQ(engine::Clipboard::GetText(), "ref-1234");
  EngineUtils::CopyToClipboard("");
  EXPECT_EQ(engine::Clipboard::GetText(), "");
}

// Uses two states with different clips, so that a replacement reaching only one of them would
// show.
TEST(EngineUtilsTest, AnimationOverridePlaysTheClipInEveryState) {
  World world;
  auto idle = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Idle", 1, true});
  auto laugh = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Laugh", 2, false});
  auto controller = std::make_shared<engine::RuntimeAnimatorController>("Character");
  controller->AddState({"idle", idle});
  controller->AddState({"laugh", laugh});
  auto* animator = world.Create("Character")->AddComponent<engine::Animator>();
  EngineUtils::OverrideAnimation(animator, laugh);  // no controller yet: nothing
  EXPECT_EQ(animator->runtimeAnimatorController(), nullptr);
  animator->SetRuntimeAnimatorController(controller);
  auto dance = std::make_shared<engine::AnimationClip>(engine::AnimationClip{"Dance", 3, false});
  EngineUtils::OverrideAnimation(animator, dance);
  auto* overrides = dynamic_cast<engine::AnimatorOverrideController*>(animator->runtimeAnimatorController().get());
  ASSERT_NE(overrides, nullptr);
  // The original controller is kept inside the override and remains the same object.
  EXPECT_EQ(overrides->runtimeAnimatorController(), controller);
  // Both originals now map to the same clip, which is listed once.
  EXPECT_EQ(overrides->animationClips(), std::vector<engine::AnimationClipPtr>{dance});
  animator->Play("laugh");
  // The state's own clip has length 2, so 3 shows that the replacement is playing.
  EXPECT_FLOAT_EQ(animator->GetCurrentAnimatorStateInfo().length, 3);
}

TEST(EngineUtilsTest, SmallConstants) {
  // With reverse set the result is the negation of source; without it, source itself.
  EXPECT_EQ(EngineUtils::ToInt(true, true), 0);
  EXPECT_EQ(EngineUtils::ToInt(true, false), 1);
  EXPECT_EQ(EngineUtils::ToInt(false, true), 1);
  EXPECT_EQ(EngineUtils::ToInt(false, false), 0);
}

}  // namespace
}  // namespace tovak::game
