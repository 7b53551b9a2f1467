/*
 * Checks the bubble's choice of shape, its placement, and the course of a sequence from typing to
 * completion. Each test builds a BubbleScene, drives the bubble directly through its public
 * methods and reads back the side, the text and the active shape. Tests that care about completion
 * call Listen before they play, since an empty list completes within PlaySequence. Typing moves on
 * only when the test steps the world, so a tap made right after PlaySequence still finds the entry
 * typing.
 */
#include "game/tutorial/dialogue_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/ui_test_util.h"

namespace tovak::game {
namespace {

using engine::Vector2;

// A bubble with all six shapes under a 1000 x 800 parent centred on the screen.
struct BubbleScene {
  engine::testing::UiScene ui{1080, 1920};
  // Half the width is 500, so an anchored x maps to (500 + x) / 1000 when the bubble picks its
  // side.
  engine::RectTransform* parent = engine::testing::Element(ui.world, "Parent", ui.root->gameObject(), {40, 560, 1000, 800});
  DialogueController* bubble = nullptr;
  int completed = 0;
  // Declared last and so destroyed first, while the counter and the scene its handler belongs to
  // still exist.
  engine::Subscription subscription;

  BubbleScene() {
    engine::ConstructionScope scope;
    engine::GameObject* go = ui.world.Create("Bubble", parent->gameObject());
    go->AddComponent<engine::RectTransform>()->SetSizeDelta({300, 150});
    bubble = go->AddComponent<DialogueController>();
    bubble->charsPerSecond = 60;
    auto* text = engine::testing::Element(ui.world, "Text", go, {0, 0, 300, 150});
    bubble->dialogueText = text->gameObject()->AddComponent<engine::Text>();
    // All six pairs are needed, because Activate throws for a pair without a shape. Awake builds
    // its lookup from this list, so the list has to be filled before Awake runs.
    for (const auto side : {DialogueBubbleSide::Left, DialogueBubbleSide::Mid, DialogueBubbleSide::Right}) {
      for (const auto type : {DialogueBubbleType::Standard, DialogueBubbleType::Long}) {
        auto* root = engine::testing::Element(ui.world, "Shape", go, {0, 0, 300, 150});
        auto* content = engine::testing::Element(ui.world, "Content", root->gameObject(), {10, 10, 280, 130});
        bubble->dialogueBubbleVariants.push_back({side, type, root->gameObject(), content});
      }
    }
  }

  // The handler captures this, so the scene must stay where it is once Listen has been called.
  void Listen() { subscription = bubble->SequenceCompleted.Subscribe([this] { ++completed; }); }

  // The one shape shown, as (side, type); false when not exactly one is active.
  bool Shown(DialogueBubbleSide& side, DialogueBubbleType& type) const {
    int active = 0;
    for (const auto& variant : bubble->dialogueBubbleVariants) {
      // With no active shape the loop leaves both output arguments untouched, and with several
      // they hold the last one, so they mean something only when the result is true.
      if (!variant.root->activeSelf()) continue;
      ++active;
      side = variant.side;
      type = variant.type;
      // The one text component has to have moved into the content of the shape that is shown.
      EXPECT_EQ(bubble->dialogueText->transform()->parent(), variant.content.get());
    }
    return active == 1;
  }
};

TEST(DialogueControllerTest, TextsLongerThanNinetyUtf16UnitsUseTheLongShape) {
  struct Case {
    std::string text;
    DialogueBubbleType type;
  };
  const std::string e = "\xC3\xA9";            // one unit, two bytes
  const std::string clef = "\xF0\x9D\x84\x9E";  // two units (a surrogate pair)
  std::string ninetyAccents;
  for (int i = 0; i < 90; ++i) ninetyAccents += e;
  // The cases sit on both sides of the threshold. Ninety accents are 180 bytes but 90 units, which
  // rules out counting bytes; 89 letters and the clef are 90 code points but 91 units, which rules
  // out counting code points.
  const Case cases[] = {
      {std::string(90, 'a'), DialogueBubbleType::Standard},
      {std::string(91, 'a'), DialogueBubbleType::Long},
      {ninetyAccents, DialogueBubbleType::Standard},
      {std::string(89, 'a') + clef, DialogueBubbleType::Long},
  };
  BubbleScene scene;
  for (const Case& c : cases) {
    EXPECT_EQ(scene.bubble->DecideBubbleType(c.text), c.type);
    scene.bubble->SetDialogue(c.text);
    DialogueBubbleSide side{};
    DialogueBubbleType type{};
    ASSERT_TRUE(scene.Shown(side, type));
    EXPECT_EQ(type, c.type);
  }
}

TEST(DialogueControllerTest, TheSideFollowsThePlaceOnTheParent) {
  struct Case {
    float x;
    DialogueBubbleSide side;
  };
  BubbleScene scene;
  // The positions come to 0.5, 0.3 and 0.7 of the parent's width; -900 lies outside the parent,
  // gives -0.4 and is clamped to 0.
  for (const Case& c : {Case{0, DialogueBubbleSide::Mid}, Case{-200, DialogueBubbleSide::Left},
                        Case{200, DialogueBubbleSide::Right}, Case{-900, DialogueBubbleSide::Left}}) {
    SCOPED_TRACE(c.x);
    scene.bubble->PlaySequence({DialogueEntry("Hi")}, Vector2(c.x, 0));
    EXPECT_EQ(scene.bubble->CurrentSide(), c.side);
  }
  // Reset forgets the place: played again without one, the bubble is a left one wherever it stands.
  scene.bubble->Reset();
  scene.bubble->PlaySequence({DialogueEntry("Hi")});
  EXPECT_EQ(scene.bubble->CurrentSide(), DialogueBubbleSide::Left);
}

TEST(DialogueControllerTest, AnAnchorPresetOffsetPointsInwardsFromItsCorner) {
  BubbleScene scene;
  scene.bubble->ApplyAnchorPreset(ScreenAnchorPreset::TopRight, {20, 30});
  // Played without a place, so the preset's placement stays and its anchor x of 1 selects the
  // right side.
  scene.bubble->PlaySequence({DialogueEntry("Hi")});
  // Corner 2 is the upper right one. The preset puts the pivot there as well, so the distance is
  // the bare offset whatever the bubble's size.
  const auto bubbleCorner = scene.bubble->GetRect()->GetWorldCorners()[2];
  const auto parentCorner = scene.parent->GetWorldCorners()[2];
  EXPECT_NEAR(bubbleCorner.x, parentCorner.x - 20, 1e-3f);
  EXPECT_NEAR(bubbleCorner.y, parentCorner.y - 30, 1e-3f);
  EXPECT_EQ(scene.bubble->CurrentSide(), DialogueBubbleSide::Right);
}

TEST(DialogueControllerTest, TapsCompleteTheTypingThenAdvanceAndTheLastOneCloses) {
  BubbleScene scene;
  scene.Listen();
  scene.bubble->PlaySequence({DialogueEntry("First entry"), DialogueEntry("Second entry")});
  scene.ui.world.Step();
  EXPECT_TRUE(scene.bubble->IsTyping());
  // "First entry" has 11 characters, so fewer visible ones mean that a single step has not typed
  // it out.
  EXPECT_LT(scene.bubble->dialogueText->maxVisibleCharacters, 11);
  scene.bubble->SkipTypingOrAdvance();  // completes the first entry
  EXPECT_FALSE(scene.bubble->IsTyping());
  EXPECT_EQ(scene.bubble->dialogueText->maxVisibleCharacters, 11);
  scene.bubble->SkipTypingOrAdvance();  // the second entry
  EXPECT_EQ(scene.bubble->DialogueIndex(), 1);
  EXPECT_EQ(scene.bubble->dialogueText->text, "Second entry");
  // Twelve characters at 60 per second take 0.2 seconds, which this outlasts.
  scene.ui.world.StepFor(500);  // typed out by itself
  EXPECT_FALSE(scene.bubble->IsTyping());
  EXPECT_EQ(scene.completed, 0);
  // The index goes from 1 to 2, the size of the list, so this tap completes the sequence instead
  // of showing an entry.
  scene.bubble->SkipTypingOrAdvance();
  EXPECT_EQ(scene.completed, 1);
  EXPECT_FALSE(scene.bubble->gameObject()->activeSelf());
  scene.bubble->SkipTypingOrAdvance();  // nothing left to advance
  EXPECT_EQ(scene.completed, 1);
}

TEST(DialogueControllerTest, CompletionComesAtOnceForNoEntriesAndOnACloseMidway) {
  {
    BubbleScene empty;
    empty.Listen();
    empty.bubble->PlaySequence({});
    EXPECT_EQ(empty.completed, 1);
    EXPECT_FALSE(empty.bubble->gameObject()->activeSelf());
  }

  BubbleScene midway;
  midway.Listen();
  midway.bubble->PlaySequence({DialogueEntry("One"), DialogueEntry("Two")});
  // The first entry is still being typed here. Its three characters must all be visible
  // afterwards, and the second entry is never shown.
  midway.bubble->CloseImmediately();
  EXPECT_EQ(midway.completed, 1);
  EXPECT_EQ(midway.bubble->dialogueText->maxVisibleCharacters, 3);
  EXPECT_FALSE(midway.bubble->gameObject()->activeSelf());
}

TEST(DialogueControllerTest, ResetDropsTheCompletionHandlers) {
  BubbleScene scene;
  scene.Listen();
  scene.bubble->Reset();
  // An empty list raises SequenceCompleted at once, so a count of 0 shows that the handler is gone
  // even though the scene still holds its subscription.
  scene.bubble->PlaySequence({});
  EXPECT_EQ(scene.completed, 0);
}

TEST(DialogueControllerTest, AClickOnTheBubbleSkipsOrAdvances) {
  BubbleScene scene;
  scene.Listen();
  scene.bubble->gameObject()->AddComponent<engine::Image>();  // takes raycasts
  scene.bubble->PlaySequence({DialogueEntry("Only")}, Vector2(0, 0));
  engine::Canvas::ForceUpdateCanvases();
  engine::PointerEventData click;
  // No step has run since PlaySequence, so the first click completes the typing and the second
  // uses up the only entry.
  scene.bubble->OnPointerClick(click);
  EXPECT_FALSE(scene.bubble->IsTyping());
  scene.bubble->OnPointerClick(click);
  EXPECT_EQ(scene.completed, 1);
}

}  // namespace
}  // namespace tovak::game
