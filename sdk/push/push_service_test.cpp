/*
 * Drives a PushService inside a simulated World and checks what its subscribers receive and which
 * lines reach an in-memory analytics sink. Each test acts on the service, steps or runs the world
 * where work is deferred, then compares what its handlers captured with the sink's records. A
 * current token reaches a new subscriber in a later frame, while new tokens and messages arrive
 * within the call that brings them.
 */
#include "sdk/push/push_service.h"

#include <gtest/gtest.h>

#include "engine/testing/world.h"
#include "sdk/analytics/analytics_test_util.h"

namespace tovak::sdk::push {
namespace {

class PushServiceTest : public ::testing::Test {
 protected:
  std::vector<std::string> Records() const { return analytics::testing::RecordLines(*sink); }

  engine::testing::World world;
  // Must stay above service: members are initialised in declaration order, and service is created
  // from this sink.
  std::shared_ptr<analytics::MemorySink> sink = std::make_shared<analytics::MemorySink>();
  std::shared_ptr<PushService> service = PushService::Create(sink);
};

TEST_F(PushServiceTest, SubscribingDeliversTheCurrentTokenInTheNextFrame) {
  service->SetToken("tok-1");
  std::vector<std::string> first, second;
  engine::Subscription a = service->SubscribeTokenReceived([&](const TokenReceivedEventArgs& e) { first.push_back(e.Token); });
  engine::Subscription b = service->SubscribeTokenReceived([&](const TokenReceivedEventArgs& e) { second.push_back(e.Token); });
  // Nothing may arrive inside the subscribe calls themselves; one Step then serves both
  // subscribers.
  EXPECT_TRUE(first.empty());
  world.Step();
  EXPECT_EQ(first, std::vector<std::string>{"tok-1"});
  EXPECT_EQ(second, std::vector<std::string>{"tok-1"});
  b.Reset();
  service->SetToken("tok-2");
  // No Step lies between SetToken and this check, so a changed token must reach live subscribers
  // at once.
  EXPECT_EQ(first, (std::vector<std::string>{"tok-1", "tok-2"}));
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(PushServiceTest, WithoutATokenNothingIsDeliveredOnSubscribing) {
  int tokens = 0;
  engine::Subscription a = service->SubscribeTokenReceived([&](const TokenReceivedEventArgs&) { ++tokens; });
  world.Step(3);
  EXPECT_EQ(tokens, 0);
  EXPECT_TRUE(Records().empty());
}

TEST_F(PushServiceTest, MessagesReachTheirSubscribersAndAreRecorded) {
  std::vector<std::string> ids;
  engine::Subscription a =
      service->SubscribeMessageReceived([&](const MessageReceivedEventArgs& e) { ids.push_back(e.Message.MessageId); });
  service->DeliverMessage({"crm", "m-1", "Hi", "Come back", {{"k", "v"}}});
  EXPECT_EQ(ids, std::vector<std::string>{"m-1"});
  EXPECT_EQ(Records(), std::vector<std::string>{
                           R"({"push_message":{"from":"crm","id":"m-1","title":"Hi","body":"Come back","data":{"k":"v"}}})"});
}

TEST_F(PushServiceTest, ThePermissionAnswerIsScriptable) {
  auto granted = service->RequestPermissionAsync();
  EXPECT_TRUE(world.Run(granted, 2));
  service->SetPermissionAnswer(false);
  auto denied = service->RequestPermissionAsync();
  EXPECT_FALSE(world.Run(denied, 2));
  service->FailNextPermissionRequests(1);
  auto failing = service->RequestPermissionAsync();
  EXPECT_THROW(world.Run(failing, 2), std::runtime_error);
  // The failed request counts as the third, yet leaves no record, so only two lines are expected.
  EXPECT_EQ(service->PermissionRequestCount(), 3);
  EXPECT_EQ(Records(), (std::vector<std::string>{R"({"push_permission_request":true})", R"({"push_permission_request":false})"}));
}

}  // namespace
}  // namespace tovak::sdk::push
