/*
 * Checks how the facade is created, in which order it hands events out, and what a late
 * registration or a failing provider does to that walk. The fixture drops the facade around each
 * test, so the first Instance() in a test builds the two built-in providers anew. Recording
 * providers registered behind them write into one list owned by the test, which makes the order
 * across providers visible.
 */
#include "game/services/analytics/analytic_factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/services/analytics/analytic_events.h"
#include "game/services/analytics/analytic_test_util.h"

namespace tovak::game {
namespace {

// Keeps each event it gets: the alternative and the object handed over.
class RecordingProvider final : public IAnalytic {
 public:
  struct Received {
    const RecordingProvider* provider;
    size_t alternative;
    // Kept for comparing addresses: a copied event would fail the defaulted equality even with the
    // same contents.
    const analytics::Event* event;
    friend bool operator==(const Received&, const Received&) = default;
  };
  explicit RecordingProvider(std::vector<Received>& calls) : calls_(calls) {}

  void Report(const analytics::Event& event) override { calls_.push_back({this, event.index(), &event}); }

 private:
  // The facade keeps the provider past the end of the test body, when this list is already gone,
  // so nothing may be reported after that.
  std::vector<Received>& calls_;
};

class AnalyticFactoryTest : public testing::AnalyticsTest {};

TEST_F(AnalyticFactoryTest, TouchMakesOneFacadeWithTheEventsProviderFirst) {
  AnalyticFactory::Instance().Touch();
  AnalyticFactory* first = &AnalyticFactory::Instance();
  AnalyticFactory::Instance().Touch();
  EXPECT_EQ(&AnalyticFactory::Instance(), first);
  // Stops the test on a wrong count, since Provider() uses at() and would throw for a missing
  // index.
  ASSERT_EQ(first->ProviderCount(), 2u);
  EXPECT_NE(dynamic_cast<AnalyticEvents*>(&first->Provider(0)), nullptr);
  EXPECT_NE(dynamic_cast<AnalyticAttribution*>(&first->Provider(1)), nullptr);
  EXPECT_EQ(Lines(*attributionSink).size(), 1u);  // the SDK started once
}

TEST_F(AnalyticFactoryTest, EveryEventReachesEachProviderInOrderUnchanged) {
  std::vector<RecordingProvider::Received> calls;
  AnalyticFactory& facade = AnalyticFactory::Instance();
  auto first = std::make_unique<RecordingProvider>(calls);
  auto second = std::make_unique<RecordingProvider>(calls);
  // Taken before the moves below, which leave both unique_ptrs null.
  const RecordingProvider* firstAt = first.get();
  const RecordingProvider* secondAt = second.get();
  facade.RegisterEvents(std::move(first));
  facade.RegisterEvents(std::move(second));
  // A named object, because OnAdRevenuePaidEvent holds a reference to it that must stay valid
  // while the events are in use.
  const AdRevenueInfo info{"n", "u", "f", "pl", 0.25, "x"};
  const std::vector<analytics::Event> events = {
      analytics::StoreOpen{StorePaths::GAME_TABLE},
      analytics::LogPurchase{"gems_1", 0.99, "USD", "o", "r", true, StorePaths::GAME_TABLE},
      analytics::OnAdRevenuePaidEvent{info},
      analytics::RateUsShowed{},
      analytics::GameFinish{10, true, 20, 1, 2, 1.5f, 3},
      analytics::MenuOpened{"m", true},
  };
  for (const analytics::Event& event : events) {
    calls.clear();
    facade.Report(event);
    EXPECT_EQ(calls, (std::vector<RecordingProvider::Received>{{firstAt, event.index(), &event},
                                                               {secondAt, event.index(), &event}}));
  }
}

TEST_F(AnalyticFactoryTest, AProviderRegisteredWhileAnEventIsHandedOutGetsItToo) {
  std::vector<RecordingProvider::Received> calls;
  AnalyticFactory& facade = AnalyticFactory::Instance();
  // Sits at index 2 and appends a recorder at index 3 from inside Report; the facade's loop then
  // sees size() grow from 3 to 4 and goes on to it. Each further event would append one more
  // recorder.
  struct Registering final : IAnalytic {
    AnalyticFactory& facade;
    std::vector<RecordingProvider::Received>& calls;
    Registering(AnalyticFactory& f, std::vector<RecordingProvider::Received>& c) : facade(f), calls(c) {}
    void Report(const analytics::Event&) override { facade.RegisterEvents(std::make_unique<RecordingProvider>(calls)); }
  };
  facade.RegisterEvents(std::make_unique<Registering>(facade, calls));
  facade.Report(analytics::InsufficientBalance{});
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].alternative, analytics::Event(analytics::InsufficientBalance{}).index());
}

TEST_F(AnalyticFactoryTest, TheEventsProviderReportsBeforeTheAttributionProvider) {
  // Both SDKs write to one sink here, since separate sinks could not show which provider came
  // first. The services are replaced before the first Instance() of the test, so the start record
  // lands in this sink too.
  auto shared = std::make_shared<testing::MemorySink>();
  sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(shared));
  sdk::attribution::AttributionService::SetDefaultInstance(
      std::make_shared<sdk::attribution::AttributionService>(shared));
  AnalyticFactory::Instance().Report(
      analytics::LogPurchase{"gems_1", 0.99, "USD", "order-1", "receipt", true, StorePaths::GAME_TABLE});
  std::vector<std::string> lines = Lines(*shared);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with(R"({"start")"));
  EXPECT_EQ(lines[1], R"({"event":"purchase","params":{"path":"game_table","value":0.99,"currency":"USD"}})");
  EXPECT_EQ(lines[2], R"({"event":"purchase-token","revenue":0.99,"currency":"USD","transaction_id":"order-1"})");
}

TEST_F(AnalyticFactoryTest, AProviderErrorReachesTheCallerAndSkipsTheLaterProviders) {
  std::vector<RecordingProvider::Received> calls;
  AnalyticFactory& facade = AnalyticFactory::Instance();
  facade.RegisterEvents(std::make_unique<RecordingProvider>(calls));
  const analytics::LogPurchase purchase{"gems_1", 0.99, "USD", "o", "r", true, StorePaths::GAME_TABLE};
  // The events provider is first in the list, so its failure keeps the purchase from both the
  // attribution provider and the recorder. The fixture member and the namespace share a name:
  // before :: only namespaces and types are looked up.
  analytics->FailNextCalls(1);
  EXPECT_THROW(facade.Report(purchase), std::runtime_error);
  EXPECT_TRUE(AttributionLines().empty());
  EXPECT_TRUE(calls.empty());
  // The failed walk left nothing behind, so the same event now passes through the whole list, and
  // the counts of one show that the first attempt was not replayed.
  facade.Report(purchase);
  EXPECT_EQ(AttributionLines().size(), 1u);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace tovak::game
