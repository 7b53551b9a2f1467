/*
 * Checks the facade from the outside, both with recording providers added behind the two built-in
 * ones and with memory sinks under the real providers. A recorder turns each call into one JSON
 * array, name first and then the arguments, so a whole call compares as a single string. Where the
 * order between the two built-in providers matters, both SDK services write to one sink and the
 * order of its lines is checked. The recorders write into a vector that belongs to the test, so
 * that vector must outlive the last call made on the facade.
 */
#include "game/services/analytic_factory.h"

#include <gtest/gtest.h>

#include <functional>

#include "game/services/analytic_events.h"
#include "game/services/analytic_test_util.h"

namespace tovak::game {
namespace {

// Writes each call it gets, with its arguments, as one text.
class RecordingProvider final : public IAnalytic {
 public:
  // Keeps a reference and not a copy: the provider moves into the facade, while the test goes on
  // reading and clearing the vector through its own name.
  explicit RecordingProvider(std::vector<std::string>& calls) : calls_(calls) {}

  // The store path is recorded as its integer, so StorePaths::GAME_TABLE reads 0 in the expected
  // texts.
  void StoreOpen(StorePaths p) override { Add("StoreOpen", static_cast<int>(p)); }
  void LogStartCheckout(double price, std::string_view c, std::string_view id, StorePaths p) override {
    Add("LogStartCheckout", price, c, id, static_cast<int>(p));
  }
  void LogPurchase(std::string_view id, double price, std::string_view c, std::string_view order,
                   std::string_view receipt, bool production, StorePaths p) override {
    Add("LogPurchase", id, price, c, order, receipt, production, static_cast<int>(p));
  }
  void SetPushToken(std::string_view t) override { Add("SetPushToken", t); }
  void WatchRewardedVideoClicked(std::string_view p) override { Add("WatchRewardedVideoClicked", p); }
  void RewardedVideoShowComplete(std::string_view p, std::string_view s) override {
    Add("RewardedVideoShowComplete", p, s);
  }
  void ShowInterstitial(std::string_view p) override { Add("ShowInterstitial", p); }
  void InterstitialShowComplete(std::string_view s) override { Add("InterstitialShowComplete", s); }
  void BannerLoadComplete(std::string_view p, std::string_view s) override { Add("BannerLoadComplete", p, s); }
  void AdMedianInitialize(std::string_view s) override { Add("AdMedianInitialize", s); }
  void OnBannerClicked(std::string_view id) override { Add("OnBannerClicked", id); }
  // Spreads the struct into its fields, so the expected text shows whether each one came through
  // the facade unchanged.
  void OnAdRevenuePaidEvent(const AdRevenueInfo& i) override {
    Add("OnAdRevenuePaidEvent", i.NetworkName, i.AdUnitIdentifier, i.AdFormat, i.Placement, i.Revenue,
        i.RevenuePrecision);
  }
  void LevelUp(int32_t l) override { Add("LevelUp", l); }
  void SetAttributes(std::string_view c, std::string_view n, std::string_view g) override {
    Add("SetAttributes", c, n, g);
  }
  void Rate(bool r) override { Add("Rate", r); }
  void RateUsShowed() override { Add("RateUsShowed"); }
  void BalanceUpdate(int64_t v) override { Add("BalanceUpdate", v); }
  void InsufficientBalance() override { Add("InsufficientBalance"); }
  void FortuneWheelRewardClaimed(std::string_view t, bool r) override { Add("FortuneWheelRewardClaimed", t, r); }
  void LuckyChestRewardClaimed(bool r) override { Add("LuckyChestRewardClaimed", r); }
  void Log(std::string_view m) override { Add("Log", m); }
  void BalanceChange(int64_t a, std::string_view c, std::string_view p) override { Add("BalanceChange", a, c, p); }
  // Keeps the interface's argument order: bet before reward, risk before board. These pairs share
  // a type, so a swap would compile and only the recorded text would show it.
  void GameFinish(int64_t bet, bool rewarded, int64_t reward, int32_t risk, int32_t board, float m,
                  int32_t segment) override {
    Add("GameFinish", bet, rewarded, reward, risk, board, m, segment);
  }
  void RegisterButtonEvent(std::string_view p, std::string_view t) override { Add("RegisterButtonEvent", p, t); }
  void LoginCompleted(std::string_view a, std::string_view p, std::string_view s) override {
    Add("LoginCompleted", a, p, s);
  }
  void CharacterChanged(int32_t i) override { Add("CharacterChanged", i); }
  void MenuOpened(std::string_view m, bool b) override { Add("MenuOpened", m, b); }

 private:
  // Puts the operation's name first, then the fold expression appends the arguments from left to
  // right, so the text keeps the call's own order. With no arguments the pack is empty and only
  // the name is left, as in ["RateUsShowed"].
  template <class... Args>
  void Add(std::string_view name, const Args&... args) {
    // The named array() call gives a one-element array. Plain braces around a single value are
    // ambiguous in nlohmann::json and may give the value itself.
    nlohmann::json line = nlohmann::json::array({std::string(name)});
    (line.push_back(Json(args)), ...);
    // dump() without an indent writes compact text on one line, which is the form the expected
    // strings have.
    calls_.push_back(line.dump());
  }
  // Turns a view into a std::string and hands other types to JSON as they are, so numbers and
  // bools stay unquoted: 9 and "9" would not compare equal.
  template <class T>
  static nlohmann::json Json(const T& value) {
    if constexpr (std::is_same_v<T, std::string_view>) {
      return std::string(value);
    } else {
      return value;
    }
  }

  std::vector<std::string>& calls_;
};

class AnalyticFactoryTest : public testing::AnalyticsTest {};

// Equal addresses show that the second Touch() made no new facade, and the casts pin down which
// built-in provider stands at which index.
TEST_F(AnalyticFactoryTest, TouchMakesOneFacadeWithTheEventsProviderFirst) {
  AnalyticFactory::Instance().Touch();
  AnalyticFactory* first = &AnalyticFactory::Instance();
  AnalyticFactory::Instance().Touch();
  EXPECT_EQ(&AnalyticFactory::Instance(), first);
  // Stops the test on a wrong count, since Provider() uses at() and would throw on an index past
  // the end.
  ASSERT_EQ(first->ProviderCount(), 2u);
  EXPECT_NE(dynamic_cast<AnalyticEvents*>(&first->Provider(0)), nullptr);
  EXPECT_NE(dynamic_cast<AnalyticAttribution*>(&first->Provider(1)), nullptr);
  EXPECT_EQ(Lines(*attributionSink).size(), 1u);  // the SDK started once
}

// Two equal recorders follow the built-in providers, so each call must leave its text exactly
// twice. The built-in providers get every call first and must not throw, or the recorders would
// see nothing.
TEST_F(AnalyticFactoryTest, EveryOperationReachesEachProviderInOrderWithTheSameArguments) {
  std::vector<std::string> calls;
  AnalyticFactory& facade = AnalyticFactory::Instance();
  facade.RegisterEvents(std::make_unique<RecordingProvider>(calls));
  facade.RegisterEvents(std::make_unique<RecordingProvider>(calls));
  // Each row pairs a call with the text one recorder must write for it. Arguments of the same type
  // have different values within a row, so swapped ones would show. The balance of 9,000,000,000
  // does not fit 32 bits: cut to 32 bits it would read 410065408. The multiplier 1.5 is exact in
  // binary, so the float prints without a rounding tail.
  const std::vector<std::pair<std::function<void(IAnalytic&)>, std::string>> cases = {
      {[](IAnalytic& a) { a.StoreOpen(StorePaths::GAME_TABLE); }, R"(["StoreOpen",0])"},
      {[](IAnalytic& a) { a.LogStartCheckout(0.5, "EUR", "gems_1", StorePaths::GAME_TABLE); },
       R"(["LogStartCheckout",0.5,"EUR","gems_1",0])"},
      {[](IAnalytic& a) { a.LogPurchase("gems_1", 0.99, "USD", "o", "r", true, StorePaths::GAME_TABLE); },
       R"(["LogPurchase","gems_1",0.99,"USD","o","r",true,0])"},
      {[](IAnalytic& a) { a.SetPushToken("t"); }, R"(["SetPushToken","t"])"},
      {[](IAnalytic& a) { a.WatchRewardedVideoClicked("p"); }, R"(["WatchRewardedVideoClicked","p"])"},
      {[](IAnalytic& a) { a.RewardedVideoShowComplete("p", "s"); }, R"(["RewardedVideoShowComplete","p","s"])"},
      {[](IAnalytic& a) { a.ShowInterstitial("p"); }, R"(["ShowInterstitial","p"])"},
      {[](IAnalytic& a) { a.InterstitialShowComplete("s"); }, R"(["InterstitialShowComplete","s"])"},
      {[](IAnalytic& a) { a.BannerLoadComplete("p", "s"); }, R"(["BannerLoadComplete","p","s"])"},
      {[](IAnalytic& a) { a.AdMedianInitialize("s"); }, R"(["AdMedianInitialize","s"])"},
      {[](IAnalytic& a) { a.OnBannerClicked("u"); }, R"(["OnBannerClicked","u"])"},
      {[](IAnalytic& a) { a.OnAdRevenuePaidEvent({"n", "u", "f", "pl", 0.25, "x"}); },
       R"(["OnAdRevenuePaidEvent","n","u","f","pl",0.25,"x"])"},
      {[](IAnalytic& a) { a.LevelUp(9); }, R"(["LevelUp",9])"},
      {[](IAnalytic& a) { a.SetAttributes("c", "n", "g"); }, R"(["SetAttributes","c","n","g"])"},
      {[](IAnalytic& a) { a.Rate(false); }, R"(["Rate",false])"},
      {[](IAnalytic& a) { a.RateUsShowed(); }, R"(["RateUsShowed"])"},
      {[](IAnalytic& a) { a.BalanceUpdate(9'000'000'000); }, R"(["BalanceUpdate",9000000000])"},
      {[](IAnalytic& a) { a.InsufficientBalance(); }, R"(["InsufficientBalance"])"},
      {[](IAnalytic& a) { a.FortuneWheelRewardClaimed("free", true); }, R"(["FortuneWheelRewardClaimed","free",true])"},
      {[](IAnalytic& a) { a.LuckyChestRewardClaimed(true); }, R"(["LuckyChestRewardClaimed",true])"},
      {[](IAnalytic& a) { a.Log("m"); }, R"(["Log","m"])"},
      {[](IAnalytic& a) { a.BalanceChange(-50, "gem", "play"); }, R"(["BalanceChange",-50,"gem","play"])"},
      {[](IAnalytic& a) { a.GameFinish(10, true, 20, 1, 2, 1.5f, 3); }, R"(["GameFinish",10,true,20,1,2,1.5,3])"},
      {[](IAnalytic& a) { a.RegisterButtonEvent("main_lobby", "b"); }, R"(["RegisterButtonEvent","main_lobby","b"])"},
      {[](IAnalytic& a) { a.LoginCompleted("guest", "NormalLogin", "success"); },
       R"(["LoginCompleted","guest","NormalLogin","success"])"},
      {[](IAnalytic& a) { a.CharacterChanged(2); }, R"(["CharacterChanged",2])"},
      {[](IAnalytic& a) { a.MenuOpened("m", true); }, R"(["MenuOpened","m",true])"},
  };
  for (const auto& [call, expected] : cases) {
    // Starts each row with an empty list, so a call that reaches too many or too few providers
    // cannot be hidden by the row before.
    calls.clear();
    call(facade);
    EXPECT_EQ(calls, (std::vector<std::string>{expected, expected}));
  }
}

// One sink under both services puts their records in a single list, whose order is then the order
// in which the providers reported.
TEST_F(AnalyticFactoryTest, TheEventsProviderReportsBeforeTheAttributionProvider) {
  auto shared = std::make_shared<testing::MemorySink>();
  // Both services are installed before the first Instance(), because the attribution provider
  // starts its SDK while it is being made.
  sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(shared));
  sdk::attribution::AttributionService::SetDefaultInstance(
      std::make_shared<sdk::attribution::AttributionService>(shared));
  AnalyticFactory::Instance().LogPurchase("gems_1", 0.99, "USD", "order-1", "receipt", true, StorePaths::GAME_TABLE);
  std::vector<std::string> lines = Lines(*shared);
  // Three records are due: the start of the attribution SDK, written when the facade is made, then
  // one record from each provider for the purchase.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].starts_with(R"({"start")"));
  // The price and currency go to both SDKs, the path only to this one and the order id only to the
  // attribution one. The product id and the receipt appear in neither line.
  EXPECT_EQ(lines[1], R"({"event":"purchase","params":{"path":"game_table","value":0.99,"currency":"USD"}})");
  EXPECT_EQ(lines[2], R"({"event":"purchase-token","revenue":0.99,"currency":"USD","transaction_id":"order-1"})");
}

// One forced failure in the events SDK is enough, as its provider stands first: both the
// attribution provider and the recorder behind it must stay without the call.
TEST_F(AnalyticFactoryTest, AProviderErrorReachesTheCallerAndSkipsTheLaterProviders) {
  std::vector<std::string> calls;
  AnalyticFactory& facade = AnalyticFactory::Instance();
  facade.RegisterEvents(std::make_unique<RecordingProvider>(calls));
  analytics->FailNextCalls(1);
  EXPECT_THROW(facade.LogPurchase("gems_1", 0.99, "USD", "o", "r", true, StorePaths::GAME_TABLE), std::runtime_error);
  EXPECT_TRUE(AttributionLines().empty());
  EXPECT_TRUE(calls.empty());
  // The same call now goes through to the end, which shows that the facade keeps no trace of the
  // earlier error. One record in each place also shows that the failed call is not made up for
  // later.
  facade.LogPurchase("gems_1", 0.99, "USD", "o", "r", true, StorePaths::GAME_TABLE);
  EXPECT_EQ(AttributionLines().size(), 1u);
  EXPECT_EQ(calls.size(), 1u);
}

}  // namespace
}  // namespace tovak::game
