/*
 * Runs the notification queue in a simulated world and checks order, timing, merging by id,
 * removal, failing callbacks and localized texts. The fixture writes a small string table, adds a
 * feedback service with a tooltip sound and takes the queue from Instance(). Tests add messages
 * through the static operations, then move the world's time forward, because waiting and sliding
 * out only progress as it steps. Results are read from the queue's list, its current message, the
 * snack bar and the recorded sound requests.
 */
#include "game/shell/widgets/in_game_notification.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/localization/localization.h"
#include "engine/resources/resources_test_util.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/runtime/service_manager.h"
#include "game/shell/widgets/feedback_manager.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using ArgsPtr = InGameNotification::ArgsPtr;

// ShowTime stays at its default of 5 seconds unless the test changes it on the returned handle.
ArgsPtr Note(std::string text, int32_t priority = 1, std::optional<std::string> uniqueId = std::nullopt) {
  auto arg = std::make_shared<InGameNotification::Args>(std::move(text), std::move(uniqueId));
  arg->Priority = priority;
  return arg;
}

// The queue with its default snack bar, a string table and the feedback service with a tooltip sound.
class InGameNotificationTest : public ::testing::Test {
 protected:
  InGameNotificationTest() {
    assets.Write("StringTable/en.json", R"json({"SHOW_AD.UNAVAILABLE": "No video now ({0})", "KEY.NOT_COLLECTED": "Find the key"})json");
    // Static state left by an earlier test is reset before the scene objects are made; resetting
    // afterwards could also wipe what they had set up.
    engine::Localization::ResetForTests();
    ServiceManager::ClearForTests();
    feedback = world.Create("Feedback")->AddComponent<FeedbackManager>();
    feedback->feedbacks = {{Feedback::Tooltip, FeedbackType::Audio, tooltip, engine::HapticPreset::SoftImpact, nullptr, 1}};
    queue = InGameNotification::Instance();
  }
  ~InGameNotificationTest() override {
    // This body runs before the members are destroyed, so the static state is reset while the
    // world still exists.
    ServiceManager::ClearForTests();
    engine::Localization::ResetForTests();
  }

  // Steps until `count` notifications have been on screen (or the queue is empty); their texts in order.
  std::vector<std::string> Shown(size_t count) {
    std::vector<std::string> texts;
    ArgsPtr last;
    world.StepUntil([&] {
      const ArgsPtr& current = queue->CurrentNotification();
      // Compares handles, not texts, so two messages with equal wording count as two. Holding the
      // last handle also keeps its address from being reused by a new message. The text comes from
      // the Args, which may be newer than what the snack bar displays.
      if (current && current != last) texts.push_back(current->Text);
      last = current;
      // Ends as soon as the last wanted message appears, without waiting for it to leave. The
      // empty queue check lets a test ask for more than it expects and so prove that nothing extra
      // is shown.
      return texts.size() >= count || (queue->Notifications().empty() && !current);
    });
    return texts;
  }
  InfoNotificationController* View() const { return queue->NotificationController(); }
  size_t TooltipsPlayed() const {
    size_t played = 0;
    // Counts requests over all audio sources, by the name given to the tooltip clip below.
    for (const auto& source : feedback->AudioSources())
      for (const auto& request : source->requests()) played += request.clip == "tooltip" ? 1 : 0;
    return played;
  }

  // Members are destroyed in reverse order, so the asset files outlive the world that may read
  // them. The two raw pointers at the end refer to objects in the world and own nothing.
  engine::resources_test::TempAssets assets;
  engine::testing::World world;
  engine::testing::LogCapture log;
  engine::AudioClipPtr tooltip = std::make_shared<engine::AudioClip>(engine::AudioClip{"tooltip", 0.2f, {}});
  FeedbackManager* feedback = nullptr;
  InGameNotification* queue = nullptr;
};

TEST_F(InGameNotificationTest, TheHighestPriorityGoesFirstAndTheEarliestAmongEquals) {
  // Shown within this call, as the screen is free; the two messages of priority 3 come too late to
  // overtake it and follow in the order they were added.
  InGameNotification::AddNotification(Note("one", 1));
  InGameNotification::AddNotification(Note("first three", 3));
  InGameNotification::AddNotification(Note("second three", 3));
  ASSERT_TRUE(queue->CurrentNotification());
  EXPECT_EQ(queue->CurrentNotification()->Text, "one");  // nothing was on screen
  EXPECT_EQ(View()->notificationText->text, "one");
  EXPECT_EQ(Shown(3), (std::vector<std::string>{"one", "first three", "second three"}));
  EXPECT_EQ(TooltipsPlayed(), 3u);
}

TEST_F(InGameNotificationTest, TheSnackBarSlidesInStaysItsShowTimeAndSlidesOutBeforeTheNext) {
  std::vector<std::string> completed;
  ArgsPtr first = Note("first");
  first->ShowComplete = [&] { completed.push_back("first"); };
  InGameNotification::AddNotification(first);
  InGameNotification::AddNotification(Note("second"));
  EXPECT_TRUE(View()->gameObject()->activeSelf());
  world.StepFor(600);
  EXPECT_EQ(View()->rectTransform()->anchoredPosition().y, View()->showPos.y);
  world.StepFor(4300);  // 4.9 s in: still on screen
  EXPECT_EQ(queue->CurrentNotification(), first);
  // 600 + 4300 + 650 makes 5550 ms, just past the 5000 ms shown and 500 ms sliding out, so the
  // second message has only begun.
  world.StepFor(650);  // shown for 5 s, then 0.5 s out
  EXPECT_EQ(completed, std::vector<std::string>{"first"});
  ASSERT_TRUE(queue->CurrentNotification());
  EXPECT_EQ(queue->CurrentNotification()->Text, "second");
  // The first was unlisted when it had slid out; the second remains listed while it is on screen.
  EXPECT_EQ(queue->Notifications().size(), 1u);
}

TEST_F(InGameNotificationTest, AUniqueNotificationIsListedOnce) {
  InGameNotification::AddNotification(Note("on screen", 1, "SCREEN"));
  InGameNotification::AddNotification(Note("waiting", 1, "WAIT"));
  InGameNotification::AddNotification(Note("waiting, newer", 1, "WAIT"));
  InGameNotification::AddNotification(Note("on screen, newer", 1, "SCREEN"));
  ASSERT_EQ(queue->Notifications().size(), 2u);
  EXPECT_EQ(queue->GetArgsByUniqeId("WAIT")->Text, "waiting, newer");
  EXPECT_EQ(View()->notificationText->text, "on screen");  // what is shown stays
  // Asks for three but gets two, since the repeated ids added no entries. The first text is the
  // updated one, read from the Args.
  EXPECT_EQ(Shown(3), (std::vector<std::string>{"on screen, newer", "waiting, newer"}));
  // Changing a listed text plays no sound, so four adds give two plays.
  EXPECT_EQ(TooltipsPlayed(), 2u);
}

TEST_F(InGameNotificationTest, RemovingTakesAWaitingOneOutAndHidesTheOneOnScreen) {
  queue->HideCurrentNotification();  // nothing on screen
  InGameNotification::RemoveNotificationByUniqeId("NONE");
  InGameNotification::AddNotification(Note("shown", 1, "SHOWN"));
  // Priority 5 would put this ahead of "next", so the final check would fail if its removal did
  // not work.
  InGameNotification::AddNotification(Note("dropped", 5, "DROPPED"));
  InGameNotification::AddNotification(Note("next"));
  InGameNotification::RemoveNotificationByUniqeId("NONE");
  InGameNotification::RemoveNotificationByUniqeId("DROPPED");
  EXPECT_EQ(queue->Notifications().size(), 2u);

  InGameNotification::RemoveNotificationByUniqeId("SHOWN");
  EXPECT_EQ(queue->CurrentNotification()->Text, "shown");  // until it has slid out
  // Covers the 0.5 s slide; the rest of the 5 s show time is skipped because removal stops the
  // wait.
  world.StepFor(550);
  ASSERT_TRUE(queue->CurrentNotification());
  EXPECT_EQ(queue->CurrentNotification()->Text, "next");
}

TEST_F(InGameNotificationTest, AZeroShowTimeSlidesStraightOutAndAFailingCallbackDoesNotStopTheQueue) {
  ArgsPtr brief = Note("brief");
  brief->ShowTime = 0;
  brief->ShowComplete = [] { throw std::runtime_error("callback failed"); };
  InGameNotification::AddNotification(brief);
  InGameNotification::AddNotification(Note("after"));
  // No time on screen plus 500 ms sliding out fits within 600 ms, so the callback has thrown and
  // the next message has started.
  world.StepFor(600);
  EXPECT_TRUE(log.ContainsSubstring(LogLevel::Exception, "callback failed"));
  ASSERT_TRUE(queue->CurrentNotification());
  EXPECT_EQ(queue->CurrentNotification()->Text, "after");
}

TEST_F(InGameNotificationTest, LocalizedNotificationsTakeTheirTextsFromTheStringTable) {
  // The parameter 204 fills {0} in the table's text, and the key doubles as the unique id.
  InGameNotification::AddWithLocalizationUnique("SHOW_AD.UNAVAILABLE", NotificationIconType::Regular, {204});
  // The integer selects the show time overload, as a scoped enum does not accept a plain number;
  // it appears below as ShowTime=2.
  InGameNotification::AddWithLocalizationUnique("KEY.NOT_COLLECTED", 2);
  // Same key as the line before but no id, so it is listed separately as a third entry.
  InGameNotification::AddWithLocalization("KEY.NOT_COLLECTED");
  const std::vector<ArgsPtr>& listed = queue->Notifications();
  ASSERT_EQ(listed.size(), 3u);
  EXPECT_EQ(listed[0]->ToString(),
            "[NotificationArgs: Priority=1, Text=No video now (204), ShowTime=5, UniqueId=SHOW_AD.UNAVAILABLE], IconType=Regular");
  EXPECT_EQ(listed[1]->ToString(),
            "[NotificationArgs: Priority=1, Text=Find the key, ShowTime=2, UniqueId=KEY.NOT_COLLECTED], IconType=Regular");
  EXPECT_FALSE(listed[2]->UniqueId.has_value());
}

}  // namespace
}  // namespace tovak::game
