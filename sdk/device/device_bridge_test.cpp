/*
 * Tests DeviceBridge over a MemorySink, comparing whole lists of record lines, so an extra or
 * reordered record fails too. The fixture's World supplies the frames that the review flow waits
 * for. LinkLauncher is tested by itself, with other programs in place of the desktop's opener.
 */
#include "sdk/device/device_bridge.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/testing/log_capture.h"
#include "engine/testing/world.h"
#include "sdk/analytics/analytics_test_util.h"

namespace tovak::sdk::device {
namespace {

// Keeps the addresses it was handed instead of starting a program.
class RecordingLauncher final : public LinkLauncher {
 public:
  bool Launch(std::string_view url) override {
    launched.emplace_back(url);
    // Reports success, which OpenUrl passes on as "launched":true.
    return true;
  }
  std::vector<std::string> launched;
};

class DeviceBridgeTest : public ::testing::Test {
 protected:
  std::vector<std::string> Records() const { return analytics::testing::RecordLines(*sink); }

  engine::testing::World world;
  // Declared before bridge, which is built from it.
  std::shared_ptr<analytics::MemorySink> sink = std::make_shared<analytics::MemorySink>();
  DeviceBridge bridge{sink};
};

TEST_F(DeviceBridgeTest, LinksAreRecordedAndOnlyHttpsOnesReachTheLauncherWhenOneIsSet) {
  bridge.OpenUrl("https://tovak.example/a");
  auto launcher = std::make_shared<RecordingLauncher>();
  bridge.SetLinkLauncher(launcher);
  bridge.OpenUrl("https://tovak.example/b");
  bridge.OpenUrl("http://tovak.example/c");
  bridge.OpenUrl("market://details?id=x");
  // A mail does not go to the launcher and its record has no launched key. %20 and %26 are decoded
  // in the mail part, while open_url keeps them as written.
  bridge.OpenUrl("mailto:help@tovak.example?subject=Hi%20there&body=a%26b");
  EXPECT_EQ(launcher->launched, std::vector<std::string>{"https://tovak.example/b"});
  EXPECT_EQ(Records(), (std::vector<std::string>{
                           R"({"open_url":"https://tovak.example/a","launched":false})",
                           R"({"open_url":"https://tovak.example/b","launched":true})",
                           R"({"open_url":"http://tovak.example/c","launched":false})",
                           R"({"open_url":"market://details?id=x","launched":false})",
                           R"({"mail":{"to":"help@tovak.example","subject":"Hi there","body":"a&b"},)"
                           R"("open_url":"mailto:help@tovak.example?subject=Hi%20there&body=a%26b"})",
                       }));
}

TEST(LinkLauncherTest, OnlyPlainHttpsAddressesAreHandedToTheProgramAsOneArgument) {
  struct Case {
    const char* url;
    bool launchable;
  } cases[] = {
      {"https://tovak.example/a?b=c", true},
      {"HTTPS://tovak.example", true},
      {"http://tovak.example/", false},
      {"https://", false},
      {"https:///path", false},
      {"https://tovak.example/a b", false},
      {"https://tovak.example/$(id);x", true},  // one argument, never a shell: no meaning here
      {"https://tovak.example/\n--version", false},
      {"--help", false},
      {"file:///etc/passwd", false},
  };
  for (const Case& c : cases) {
    // Names the address in a failure, as the cases share one EXPECT.
    SCOPED_TRACE(c.url);
    EXPECT_EQ(LinkLauncher::IsLaunchable(c.url), c.launchable);
  }
  // The ; stays inside the second argument: the address is neither split nor quoted.
  EXPECT_EQ(LinkLauncher().Arguments("https://tovak.example/x;y"),
            (std::vector<std::string>{"xdg-open", "https://tovak.example/x;y"}));
  engine::testing::LogCapture log;
  // On Unix systems true is the standard program that does nothing and succeeds, so a launch can
  // be tested without opening a browser.
  EXPECT_TRUE(LinkLauncher("true").Launch("https://tovak.example/"));
  EXPECT_FALSE(LinkLauncher("tovak-no-such-program").Launch("https://tovak.example/"));
  // Refused for its address, although the same program started above.
  EXPECT_FALSE(LinkLauncher("true").Launch("javascript:alert(1)"));
  // The whole list of warnings is compared, so the successful launch must log none.
  EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
            (std::vector<std::string>{"[device] cannot start tovak-no-such-program for 'https://tovak.example/'",
                                      "[device] not handed to the desktop: 'javascript:alert(1)' is not an https:// address"}));
}

TEST_F(DeviceBridgeTest, APermissionIsAskedForOnceAndKeepsItsAnswer) {
  EXPECT_EQ(bridge.CheckPermission("RECORD_AUDIO"), PermissionState::ShouldAsk);
  bridge.SetPermissionAnswer("RECORD_AUDIO", PermissionState::Denied);
  EXPECT_EQ(bridge.RequestPermission("RECORD_AUDIO"), PermissionState::Denied);
  // Answered from the state the first request left, so the count below stays 1 and one record is
  // written.
  EXPECT_EQ(bridge.RequestPermission("RECORD_AUDIO"), PermissionState::Denied);
  EXPECT_EQ(bridge.PermissionRequestCount(), 1);
  // Changes the state without a request: the records below have no line for it.
  bridge.SetPermission("RECORD_AUDIO", PermissionState::Granted);
  EXPECT_EQ(bridge.CheckPermission("RECORD_AUDIO"), PermissionState::Granted);
  // No answer is scripted for this one, so it gets the default, Granted.
  EXPECT_EQ(bridge.RequestPermission("CAMERA"), PermissionState::Granted);
  EXPECT_EQ(Records(), (std::vector<std::string>{R"({"permission_request":"RECORD_AUDIO","answer":"denied"})",
                                                 R"({"permission_request":"CAMERA","answer":"granted"})"}));
  EXPECT_EQ(ParsePermissionState("ask"), PermissionState::ShouldAsk);
  EXPECT_EQ(ParsePermissionState("maybe"), std::nullopt);
}

TEST_F(DeviceBridgeTest, TheReviewFlowAnswersInTheNextFrameAndCanBeMadeToFail) {
  bridge.FailNextReviewRequests(1);
  auto failing = bridge.RequestReviewFlowAsync();
  // The failure, too, must wait for the frame that Step runs.
  EXPECT_FALSE(failing.IsCompleted());
  world.Step();
  EXPECT_THROW(failing.Result(), std::runtime_error);
  auto request = bridge.RequestReviewFlowAsync();
  const ReviewInfo info = world.Run(request, 2);
  auto launch = bridge.LaunchReviewFlowAsync(info);
  world.Run(launch, 2);
  EXPECT_EQ(bridge.ReviewRequestCount(), 2);
  EXPECT_EQ(bridge.ReviewLaunchCount(), 1);
  // The launched id is 2 because the failed request took 1.
  EXPECT_EQ(Records(), (std::vector<std::string>{R"({"review":"request_failed"})", R"({"review":"requested"})",
                                                 R"({"review":"launched","id":2})"}));
}

TEST_F(DeviceBridgeTest, DeviceFactsDefaultToTheEnginesAndCanBeSet) {
  // Set after bridge was built, so the bridge must read the facts at the call and not keep a copy
  // from its construction.
  engine::Application::MutableFacts().deviceUniqueIdentifier = "host-id";
  EXPECT_EQ(bridge.DeviceUniqueIdentifier(), "host-id");
  EXPECT_EQ(bridge.SystemMemorySize(), engine::Application::facts().systemMemorySizeMb);
  bridge.SetDeviceUniqueIdentifier("set-id");
  bridge.SetSystemMemorySize(2048);
  // The app's own identifier is put last here, yet must come out first and only once.
  bridge.SetInstalledPackages({"com.other", engine::Application::identifier()});
  EXPECT_EQ(bridge.DeviceUniqueIdentifier(), "set-id");
  EXPECT_EQ(bridge.SystemMemorySize(), 2048);
  EXPECT_EQ(bridge.InstalledPackages(), (std::vector<std::string>{engine::Application::identifier(), "com.other"}));
  // The facts are reached through static functions and outlive the fixture, so "host-id" must not
  // be left for later tests.
  engine::Application::MutableFacts().deviceUniqueIdentifier.clear();
}

}  // namespace
}  // namespace tovak::sdk::device
