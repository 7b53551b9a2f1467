/*
 * Exercises what a tutorial script changes on screen and how it is undone: highlights, activity
 * objects, the description line and the shared pointers. The highlight fixture drives a tutorial
 * directly, without starting a run, so StopTutorial there does nothing but clean up. Component
 * removal is deferred to the end of the frame, which is why several tests step the world before
 * they look for what should be gone. The step sequence is tested by itself with a small coroutine,
 * and the pointer test starts a real run through the service, because pointers are acquired and
 * released through the run's context.
 */
#include "game/tutorial/base_tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/tutorial/dialogue_types.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/tutorial/tutorial_test_util.h"
#include "game/shell/widgets/shell_sorting_layers.h"

namespace tovak::game {
namespace {

using tutorial_test::ListedTutorial;

class HighlightTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ServiceManager::ClearForTests();
    RegisterShellSortingLayers();
  }

  // The object gets no canvas or raycaster of its own, so each test decides what a highlight finds
  // already there.
  engine::GameObject* Ui(const std::string& name) {
    engine::GameObject* object = world.Create(name, canvas);
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::Image>();
    return object;
  }

  // The order of these fields matters: the world must exist before the canvas and the tutorial are
  // created in it, and the log must be capturing before the tutorial is enabled.
  engine::testing::World world;
  engine::testing::LogCapture log;  // the tutorial warns that no service is there to register with
  engine::GameObject* canvas = [this] {
    engine::GameObject* c = world.Create("Canvas");
    c->AddComponent<engine::RectTransform>();
    c->AddComponent<engine::Canvas>();
    return c;
  }();
  ListedTutorial* tutorial = world.Create("Tutorial")->AddComponent<ListedTutorial>();
};

TEST_F(HighlightTest, OwnCanvasGetsItsLayerBackAndKeepsOverriding) {
  engine::GameObject* target = Ui("Target");
  auto* own = target->AddComponent<engine::Canvas>();
  own->SetSortingLayerName("Popover");
  tutorial->ApplyHighlight(target);
  // The first call saved "Popover" as the layer to restore. The second finds that entry and saves
  // nothing, or "Tutorial" would be taken for the earlier layer and clearing would leave the
  // canvas there.
  tutorial->ApplyHighlight(target);  // nothing further
  EXPECT_TRUE(own->overrideSorting());
  EXPECT_EQ(own->sortingLayerName(), "Tutorial");
  EXPECT_EQ(target->GetComponents<engine::Canvas>().size(), 1u);
  ASSERT_EQ(target->GetComponents<engine::GraphicRaycaster>().size(), 1u);

  tutorial->ClearHighlight(target);
  EXPECT_EQ(own->sortingLayerName(), "Popover");
  // Clearing gives back the layer name alone; the override flag set by the highlight stays on a
  // canvas the object already had.
  EXPECT_TRUE(own->overrideSorting());
  // The added raycaster is only marked for destruction until the frame ends, so its absence can be
  // checked only after a step.
  world.Step();
  EXPECT_EQ(target->GetComponent<engine::Canvas>(), own);
  EXPECT_EQ(target->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_FALSE(tutorial->IsHighlighted(target));
}

TEST_F(HighlightTest, AddedComponentsGoAndAReHighlightInTheSameFrameStays) {
  engine::GameObject* plain = Ui("Plain");
  engine::GameObject* shown = Ui("ShownOnly");
  engine::GameObject* hadRaycaster = Ui("HadRaycaster");
  hadRaycaster->AddComponent<engine::Canvas>();
  auto* ownRaycaster = hadRaycaster->AddComponent<engine::GraphicRaycaster>();
  // The second object already has both components, so its highlight entry stays empty and clearing
  // has nothing to destroy on it.
  tutorial->ApplyHighlight(std::vector<engine::GameObject*>{plain, hadRaycaster});
  tutorial->ApplyHighlight(shown, false);
  ASSERT_NE(plain->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(plain->GetComponent<engine::Canvas>()->sortingLayerName(), "Tutorial");
  EXPECT_NE(plain->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_NE(shown->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(shown->GetComponent<engine::GraphicRaycaster>(), nullptr) << "not clickable: no raycaster added";
  EXPECT_EQ(hadRaycaster->GetComponents<engine::GraphicRaycaster>().size(), 1u);

  tutorial->ClearAllHighlights();
  // The canvas of the first highlight is still attached but marked for destruction. ApplyHighlight
  // counts it as absent and adds a second one, so after the step exactly one canvas is left, on
  // the "Tutorial" layer.
  tutorial->ApplyHighlight(shown, false);  // the next step lifts it again before the frame ends
  world.Step();
  EXPECT_EQ(plain->GetComponent<engine::Canvas>(), nullptr);
  EXPECT_EQ(plain->GetComponent<engine::GraphicRaycaster>(), nullptr);
  EXPECT_EQ(hadRaycaster->GetComponent<engine::GraphicRaycaster>(), ownRaycaster) << "only what it added goes";
  ASSERT_EQ(shown->GetComponents<engine::Canvas>().size(), 1u);
  EXPECT_EQ(shown->GetComponent<engine::Canvas>()->sortingLayerName(), "Tutorial");
  EXPECT_TRUE(shown->GetComponent<engine::Canvas>()->overrideSorting());

  tutorial->StopTutorial();  // every highlight goes with the run
  world.Step();
  EXPECT_EQ(shown->GetComponent<engine::Canvas>(), nullptr);
}

TEST_F(HighlightTest, ActivityObjectsCloseWithTheRun) {
  engine::GameObject* panel = Ui("Panel");
  engine::GameObject* hint = Ui("Hint");
  panel->SetActive(false);
  hint->SetActive(false);
  tutorial->SetActive(panel, true);
  tutorial->SetActive(hint, true);
  // Switching an object off through the tutorial also drops it from the list that StopTutorial
  // closes, which leaves only the panel in it.
  tutorial->SetActive(hint, false);
  hint->SetActive(true);  // switched on again by someone else: no longer the tutorial's
  tutorial->StopTutorial();
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(hint->activeSelf());
}

TEST_F(HighlightTest, TheDescriptionTakesItsPresetPlaceAndHides) {
  engine::GameObject* parent = Ui("DescriptionParent");
  parent->GetComponent<engine::RectTransform>()->SetSizeDelta({1000, 500});
  engine::GameObject* line = world.Create("Description", parent);
  line->AddComponent<engine::RectTransform>();
  tutorial->descriptionText = line->AddComponent<engine::Text>();
  // Starts hidden, so the later activeSelf check shows that setting a description switches the
  // line on.
  line->SetActive(false);

  // With the typewriter off the whole text is there when the call returns, so no step is needed
  // before reading it.
  tutorial->SetDescriptionWithPosition("Tap to drop", ScreenAnchorPreset::LowerCenter, {0, 300}, false);
  const engine::RectTransform* rect = line->GetComponent<engine::RectTransform>();
  EXPECT_EQ(rect->anchorMin(), (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(rect->anchorMax(), (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(rect->pivot(), (engine::Vector2{0.5f, 0}));
  EXPECT_EQ(rect->anchoredPosition(), (engine::Vector2{0, 300})) << "300 up from the bottom centre";
  EXPECT_TRUE(line->activeSelf());
  EXPECT_EQ(tutorial->descriptionText->text, "Tap to drop");

  // 42 matches no preset, so the anchors and the pivot take the fallback point (1, 0).
  tutorial->SetDescriptionWithPosition("Elsewhere", static_cast<ScreenAnchorPreset>(42), {10, 20}, false);
  EXPECT_EQ(rect->pivot(), (engine::Vector2{1, 0})) << "a value outside the presets";
  tutorial->HideDescription();
  EXPECT_FALSE(line->activeSelf());
}

TEST(TutorialActionSequence, RunsTheCodeBetweenStepsOnlyWhenAskedAndUnwindsOnRelease) {
  std::vector<std::string> trace;
  // Its destructor records when the coroutine's locals are destroyed, either because the body
  // ended or because the sequence was released halfway.
  struct Marker {
    std::vector<std::string>* trace;
    ~Marker() { trace->push_back("unwound"); }
  };
  struct Step final : ITutorialAction {
    engine::Task<void> Run(std::shared_ptr<TutorialContext>) override { return engine::Task<void>::CompletedTask(); }
  };
  // The trace comes in as a parameter and not as a capture: a coroutine's frame keeps its
  // parameters, while captures would stay in the lambda object.
  auto build = [](std::vector<std::string>* out) -> TutorialActionSequence {
    Marker marker{out};
    out->push_back("before first");
    co_yield std::make_unique<Step>();
    out->push_back("between");
    co_yield nullptr;  // passed over
    co_yield std::make_unique<Step>();
    out->push_back("after last");
  };
  {
    TutorialActionSequence sequence = build(&trace);
    // Creating the sequence runs none of its body; the first Next does.
    EXPECT_TRUE(trace.empty());
    EXPECT_NE(sequence.Next(), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"before first"}));
    // This call resumes after the first step, records "between", passes over the null and stops at
    // the second step.
    EXPECT_NE(sequence.Next(), nullptr);
    EXPECT_EQ(trace.back(), "between");
    // Runs the rest of the body, so "after last" is recorded before the marker unwinds, and null
    // reports the end.
    EXPECT_EQ(sequence.Next(), nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"before first", "between", "after last", "unwound"}));
    EXPECT_TRUE(sequence.Done());
  }
  trace.clear();
  {
    TutorialActionSequence sequence = build(&trace);
    ASSERT_NE(sequence.Next(), nullptr);
    // The body is suspended at its first step: releasing it destroys the locals without running
    // the code after that step, so "between" never appears.
    sequence.Release();
    EXPECT_EQ(trace, (std::vector<std::string>{"before first", "unwound"}));
    EXPECT_EQ(sequence.Next(), nullptr);
  }
}

TEST(TutorialSharedPointer, ReplacedByKindKeptForNoneAndAllReleasedOnStop) {
  tutorial_test::TutorialWorld world{tutorial_test::Entry(TutorialType::Play, true)};
  ListedTutorial* play = world.AddTutorial(TutorialType::Play);
  // The step's flag is false and nothing here sets it, which gives the run a step to stay on while
  // the pointers are tried.
  play->steps = {[] {
    return std::make_unique<tutorial_test::WaitForFlagStep>(std::make_shared<bool>(false),
                                                            std::make_shared<tutorial_test::StepLog>());
  }};
  ASSERT_TRUE(world.Service().StartTutorial(TutorialSettings(TutorialType::Play)));
  engine::GameObject* panel = engine::GameObject::Create("Panel", world.run.scene.canvas->gameObject());
  panel->AddComponent<engine::RectTransform>();
  engine::GameObject* button = engine::GameObject::Create("Button", panel);
  auto* target = button->AddComponent<engine::RectTransform>();

  play->ShowPointer(target, PointerArgs(TutorialPointerType::Hand));
  BaseTutorialPointer* hand = play->ActivePointer();
  ASSERT_NE(dynamic_cast<TutorialHandPointer*>(hand), nullptr);
  EXPECT_TRUE(hand->gameObject()->activeSelf());
  EXPECT_EQ(hand->transform()->parent(), panel->transform()) << "beside its target";
  EXPECT_EQ(hand->TargetRect(), target);
  play->ShowPointer(target, PointerArgs(TutorialPointerType::None));
  EXPECT_EQ(play->ActivePointer(), hand);
  // Showing another kind releases the hand first, so the arrow is now the only registered pointer.
  play->ShowPointer(target, PointerArgs(TutorialPointerType::Arrow));
  BaseTutorialPointer* arrow = play->ActivePointer();
  ASSERT_NE(dynamic_cast<TutorialArrowPointer*>(arrow), nullptr);
  EXPECT_FALSE(hand->gameObject()->activeSelf()) << "the replaced pointer went back to its pool";

  BaseTutorialPointer* extra = world.Service().AcquirePointer(TutorialPointerType::Hand);
  play->RegisterPointer(extra);
  // The repeat and the null below add nothing: the arrow and this one pointer make the count of 2.
  play->RegisterPointer(extra);
  play->RegisterPointer(nullptr);
  EXPECT_EQ(play->RegisteredPointerCount(), 2u);
  // Stopping releases the pointer that was merely registered as well as the one the tutorial
  // showed itself.
  world.Service().StopTutorial(play);
  EXPECT_EQ(play->ActivePointer(), nullptr);
  EXPECT_EQ(play->RegisteredPointerCount(), 0u);
  EXPECT_FALSE(arrow->gameObject()->activeSelf());
  EXPECT_FALSE(extra->gameObject()->activeSelf());
}

}  // namespace
}  // namespace tovak::game
