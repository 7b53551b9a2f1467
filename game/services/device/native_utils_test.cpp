/*
 * Runs the facade and DeviceUtils against a DeviceBridge that writes to a memory sink, so tests
 * can compare the recorded lines with the expected ones. Each test has its own preferences, world
 * and bridge, and calls Create when it needs the component. Answers, failures and installed
 * packages are set on the bridge beforehand, and the world is stepped to let the review routines
 * finish.
 */
#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/prefs/prefs.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "game/foundation/persistence/prefs_utils.h"
#include "game/services/device/native_utils_device.h"
#include "game/services/common/memory_prefs_test_util.h"
#include "game/services/device/native_utils_factory.h"
#include "sdk/analytics/analytics_test_util.h"

namespace tovak::game {
namespace {

using engine::LogLevel;
using sdk::device::PermissionState;

constexpr const char* kStoreLink = "https://store.tovak.example/app/plinko";

class NativeUtilsTest : public ::testing::Test {
 protected:
  // Declared before the world, so the statics are reset after the world (and its routines) are gone.
  struct Statics {
    testing::MemoryPrefs prefs;
    // Statics outlive a single test, so without this reset the next one would start with this
    // test's utility, dialog setting and listeners.
    ~Statics() {
      NativeUtilsFactory::ResetForTests();
      sdk::device::DeviceBridge::SetDefaultInstance(nullptr);
    }
  } statics;
  engine::testing::World world;
  std::shared_ptr<sdk::analytics::MemorySink> sink = std::make_shared<sdk::analytics::MemorySink>();
  std::shared_ptr<sdk::device::DeviceBridge> bridge = std::make_shared<sdk::device::DeviceBridge>(sink);

  NativeUtilsTest() { sdk::device::DeviceBridge::SetDefaultInstance(bridge); }

  // The step after creation gives Start its turn to read the baseline permission before a test
  // changes it.
  void Create() {
    NativeUtilsFactory::Instance();
    world.Step();
  }

  std::vector<std::string> Records() const { return sdk::analytics::testing::RecordLines(*sink); }
  // Built through the Record type instead of by hand, so the expected text is formatted by the
  // same dump.
  static std::string Opened(const std::string& url) {
    return sdk::analytics::Record{{"open_url", url}, {"launched", false}}.dump();
  }
  static bool NativeReviewUsed() { return PrefsUtils::GetValue<bool>(DeviceUtils::nativeReviewKey, false); }
};

TEST_F(NativeUtilsTest, EveryOperationFailsBeforeTheComponentExists) {
  // Catching std::logic_error is enough for both kinds of failure, since std::invalid_argument
  // derives from it.
  const auto failure = [](auto&& call) {
    try {
      call();
    } catch (const std::logic_error& e) {
      return std::string(e.what());
    }
    return std::string("no failure");
  };
  EXPECT_EQ(failure([] { NativeUtilsFactory::HasMicrophonePermission(); }), "NativeUtilsFactory not initialized yet!");
  // The url is empty on purpose: the missing component must be reported ahead of the bad argument.
  EXPECT_EQ(failure([] { NativeUtilsFactory::OpenUrl(""); }), "NativeUtilsFactory not initialized yet!");
  EXPECT_EQ(failure([] { NativeUtilsFactory::OpenReview(kStoreLink); }), "NativeUtilsFactory not initialized yet!");
  Create();
  EXPECT_EQ(failure([] { NativeUtilsFactory::OpenUrl(""); }), "url can not null or empty");
}

TEST_F(NativeUtilsTest, WithoutTheNativeDialogAReviewOpensTheLinkAndStoresNothing) {
  Create();
  NativeUtilsFactory::PrepareReview();
  NativeUtilsFactory::OpenReview(kStoreLink);
  // Three steps give a wrongly started routine time to leave a record.
  world.Step(3);
  EXPECT_EQ(Records(), std::vector<std::string>{Opened(kStoreLink)});
  EXPECT_EQ(bridge->ReviewRequestCount(), 0);
  EXPECT_FALSE(engine::Prefs::HasKey(DeviceUtils::nativeReviewKey));
}

TEST_F(NativeUtilsTest, TheNativeReviewRunsOnceAndEveryLaterReviewOpensTheLink) {
  Create();
  NativeUtilsFactory::SetUseNativeDialog(true);
  NativeUtilsFactory::OpenReview(kStoreLink);
  NativeUtilsFactory::OpenReview(kStoreLink);  // while the first is being launched
  // The stored flag is the last thing the launch routine writes, so seeing it means the flow is
  // complete.
  ASSERT_TRUE(world.StepUntil([&] { return NativeReviewUsed(); }, 100));
  EXPECT_EQ(bridge->ReviewRequestCount(), 1);
  EXPECT_EQ(bridge->ReviewLaunchCount(), 1);

  // With the flag stored, UseNative is false: this call does nothing and the next review goes to
  // the link.
  NativeUtilsFactory::PrepareReview();
  NativeUtilsFactory::OpenReview(kStoreLink);
  world.Step(3);
  // The first link comes from the second call, which opened it at once while the first call's
  // request was not yet recorded. The last link is the third call's.
  EXPECT_EQ(Records(), (std::vector<std::string>{Opened(kStoreLink), R"({"review":"requested"})",
                                                 R"({"review":"launched","id":1})", Opened(kStoreLink)}));
  EXPECT_EQ(bridge->ReviewRequestCount(), 1);
  EXPECT_EQ(bridge->ReviewLaunchCount(), 1);
}

TEST_F(NativeUtilsTest, APreparedFlowIsLaunchedWithoutAskingAgain) {
  Create();
  NativeUtilsFactory::SetUseNativeDialog(true);
  NativeUtilsFactory::PrepareReview();
  // The second preparation waits for the first, then finds its info and ends, which keeps the
  // request count at 1.
  NativeUtilsFactory::PrepareReview();
  // HasPreparedReview is not part of INativeUtils; the cast holds because Awake creates a
  // DeviceUtils.
  auto& utils = static_cast<DeviceUtils&>(NativeUtilsFactory::InstanceUtil());
  ASSERT_TRUE(world.StepUntil([&] { return utils.HasPreparedReview(); }, 100));
  NativeUtilsFactory::OpenReview(kStoreLink);
  ASSERT_TRUE(world.StepUntil([&] { return NativeReviewUsed(); }, 100));
  EXPECT_EQ(bridge->ReviewRequestCount(), 1);
  // The info is dropped before the flag is stored, so it must be gone by now.
  EXPECT_FALSE(utils.HasPreparedReview());
}

TEST_F(NativeUtilsTest, AFailedPreparationStoresNothingSoTheNextReviewTriesAgain) {
  engine::testing::LogCapture log;
  Create();
  NativeUtilsFactory::SetUseNativeDialog(true);
  // Only one request fails, so the second review can succeed without further set-up.
  bridge->FailNextReviewRequests(1);
  NativeUtilsFactory::OpenReview(kStoreLink);
  // A fixed number of steps, because a failed preparation sets no state that StepUntil could wait
  // for.
  world.Step(5);
  EXPECT_EQ(bridge->ReviewLaunchCount(), 0);
  EXPECT_FALSE(NativeReviewUsed());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "In-app review could not be prepared: review request failed"));
  NativeUtilsFactory::OpenReview(kStoreLink);
  ASSERT_TRUE(world.StepUntil([&] { return NativeReviewUsed(); }, 100));
  // One failed request and one repeated request make 2.
  EXPECT_EQ(bridge->ReviewRequestCount(), 2);
}

TEST_F(NativeUtilsTest, APermissionChangedWhileAwayIsReportedOnceOnReturn) {
  Create();
  std::vector<MICROPHONE_PERMISSION_RESULT> updates;
  engine::Subscription subscription =
      NativeUtilsFactory::OnPermissionUpdate().Subscribe([&](MICROPHONE_PERMISSION_RESULT r) { updates.push_back(r); });
  world.GetEngine().SetFocus(false);
  // Changed while the focus is away; the facade notices it only at its next check.
  bridge->SetPermission(DeviceUtils::microphonePermissionStr, PermissionState::Granted);
  world.GetEngine().SetFocus(true);
  // This pause and resume runs the check again with the permission still Granted, so no second
  // update may appear.
  world.GetEngine().SetPaused(true);
  world.GetEngine().SetPaused(false);
  EXPECT_EQ(updates, std::vector<MICROPHONE_PERMISSION_RESULT>{MICROPHONE_PERMISSION_RESULT::Granted});
  // The second change is picked up by the resume alone, without a focus change.
  bridge->SetPermission(DeviceUtils::microphonePermissionStr, PermissionState::Denied);
  world.GetEngine().SetPaused(true);
  world.GetEngine().SetPaused(false);
  EXPECT_EQ(updates.back(), MICROPHONE_PERMISSION_RESULT::Denied);
  EXPECT_EQ(updates.size(), 2u);
}

TEST_F(NativeUtilsTest, TheMicrophoneIsAskedForOnceThenTheGamesOwnScreenIsUsed) {
  Create();
  std::vector<MICROPHONE_PERMISSION_RESULT> updates;
  engine::Subscription subscription =
      NativeUtilsFactory::OnPermissionUpdate().Subscribe([&](MICROPHONE_PERMISSION_RESULT r) { updates.push_back(r); });
  // Sets the player's answer in advance; the request then moves the permission from Undetermined
  // to Denied.
  bridge->SetPermissionAnswer(DeviceUtils::microphonePermissionStr, PermissionState::Denied);
  NativeUtilsFactory::RequestMicrophonePermission();
  // The update arrives within the request call itself, with no focus change or step.
  EXPECT_EQ(updates, std::vector<MICROPHONE_PERMISSION_RESULT>{MICROPHONE_PERMISSION_RESULT::Denied});
  EXPECT_EQ(bridge->PermissionRequestCount(), 1);
  try {
    // The permission is now decided and no in-game screen is set, so this call must throw instead
    // of asking the device again.
    NativeUtilsFactory::RequestMicrophonePermission();
    FAIL() << "asked again";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "OnAskInGamePermission must be set.");
  }
  int asked = 0;
  NativeUtilsFactory::AskInGamePermission = [&] { ++asked; };
  NativeUtilsFactory::RequestMicrophonePermission();
  EXPECT_EQ(asked, 1);
  // Still 1: the later calls never reached the device's own question.
  EXPECT_EQ(bridge->PermissionRequestCount(), 1);
}

TEST_F(NativeUtilsTest, DeviceFactsAndTrackingComeFromTheBridge) {
  Create();
  bridge->SetInstalledPackages({"com.other.game"});
  bridge->SetDeviceUniqueIdentifier("device-42");
  // The game's own identifier is expected to count as installed although the list set above does
  // not name it.
  EXPECT_TRUE(NativeUtilsFactory::AppInstalled(engine::Application::identifier()));
  EXPECT_TRUE(NativeUtilsFactory::AppInstalled("com.other.game"));
  EXPECT_FALSE(NativeUtilsFactory::AppInstalled("com.missing.game"));
  EXPECT_FALSE(NativeUtilsFactory::AppInstalled(""));
  EXPECT_EQ(NativeUtilsFactory::DeviceUniqueIdentifier(), "device-42");
  EXPECT_EQ(NativeUtilsFactory::AppTrackingAuthorizationStatus(), IDFA_AUTHORIZATION_STATUS::Authorized);
  // Starts empty, so a value afterwards proves that the callback ran, and that it ran before the
  // call returned.
  std::optional<IDFA_AUTHORIZATION_STATUS> status;
  NativeUtilsFactory::RequestTrackingAuthorization([&](IDFA_AUTHORIZATION_STATUS s) { status = s; });
  EXPECT_EQ(status, IDFA_AUTHORIZATION_STATUS::Authorized);
  NativeUtilsFactory::OpenSettings();
  // Of all the calls above, only OpenSettings is expected to leave a record.
  EXPECT_EQ(Records(), std::vector<std::string>{R"({"open_settings":true})"});
}

TEST_F(NativeUtilsTest, OnlyHttpsAndStoreLinksAreOpened) {
  engine::testing::LogCapture log;
  Create();
  struct Case {
    const char* url;
    bool opened;
  } cases[] = {
      {"https://tovak.example/more-apps", true},
      {"HTTPS://tovak.example/", true},
      {"market://details?id=com.tovak.crash", true},
      {"itms-apps://apps.example/app/id1", true},
      {"http://tovak.example/", false},
      {"javascript:alert(1)", false},
      {"file:///etc/passwd", false},
      {"intent://scan/#Intent;scheme=zxing;end", false},
      {"https://", false},
      {"https://tovak.example/a b", false},
      {"tovak.example/no-scheme", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    // Both are cleared for each link, so the counts belong to it alone: one record and no warning
    // when opened, the reverse when refused.
    sink->Clear();
    log.Clear();
    NativeUtilsFactory::OpenUrl(c.url);
    EXPECT_EQ(sink->Records().size(), c.opened ? 1u : 0u);
    EXPECT_EQ(log.Count(LogLevel::Warning), c.opened ? 0u : 1u);
  }
  sink->Clear();
  // The native dialog is off here, so the review falls back to OpenUrl and its link must pass the
  // same rule.
  NativeUtilsFactory::OpenReview("javascript:alert(1)");  // a "rate_us" link from remote configuration
  EXPECT_TRUE(sink->Records().empty());
}

}  // namespace
}  // namespace tovak::game
