/*
 * Turns analytics calls into records and sends them to the analytics SDK or the crash reporter.
 * Each call builds one or more records, which pass through LogEvent into a shared queue; Process
 * empties the queue and Deliver picks the SDK call by the record's type. Until the start-up check
 * succeeds the records only wait, so a record must own its texts. The queue and the ready flag
 * live in a State that the start-up task reaches through a weak pointer.
 */
#include "game/services/analytic_events.h"

#include <utility>

#include "game/foundation/text/string_utils.h"
#include "game/services/online_services_initializer.h"
#include "sdk/crash/crash_reporter.h"

namespace tovak::game {
namespace {

using sdk::analytics::AnalyticsService;
using sdk::crash::CrashReporter;
using sdk::remoteconfig::DependencyStatus;
namespace Standard = sdk::analytics;

constexpr int32_t kPushTokenPieceLength = 100;

// Makes an owned copy: a record may wait in the queue long after the caller's view has ended.
std::string Text(std::string_view text) { return std::string(text); }
// The spelling is part of the reported data. GameFinish sends "1" or "0" under the same Rewarded
// parameter instead, and Rate sends a number.
std::string TrueFalse(bool value) { return value ? "True" : "False"; }
std::string StorePath(StorePaths path) { return StringUtils::ToLowerEnglish(StorePathsName(path)); }

AnalyticEvents::Parameter Param(std::string_view name, std::string_view value) {
  return {std::string(name), std::string(value)};
}
// An int32_t converts equally well to int64_t and to double, so passing one directly is ambiguous
// and does not compile. This is why callers cast their 32-bit values to int64_t first.
AnalyticEvents::Parameter Param(std::string_view name, int64_t value) { return {std::string(name), value}; }
AnalyticEvents::Parameter Param(std::string_view name, double value) { return {std::string(name), value}; }

}  // namespace

AnalyticEvents::AnalyticEvents(DependencyCheck dependencyCheck) : check_(std::move(dependencyCheck)) {
  // The default has to be in place before Initialize, which copies check_ into the start-up task.
  if (!check_) check_ = [] { return OnlineServicesInitializer::CheckAndFixDependenciesAsync(); };
  Initialize().ForgetOwnedBy(tasks_);
}

// Not a coroutine itself: it gives Start a weak pointer and a copy of the check, so the running
// task holds no pointer to this object.
engine::Task<void> AnalyticEvents::Initialize() { return Start(state_, check_); }

// The parameters are taken by value so that the coroutine keeps its own copies; a reference could
// dangle once the first suspension returns control to the caller.
engine::Task<void> AnalyticEvents::Start(std::weak_ptr<State> weak, DependencyCheck check) {
  DependencyStatus status = DependencyStatus::UnavailableOther;
  // Covers both a check that throws when called and one that fails while awaited. Either way
  // isReadyToSend stays false and records go on queuing up to the limit.
  try {
    auto dependencies = check();
    status = co_await dependencies;
  } catch (...) {
    co_return;
  }
  // Locked only after the wait, so the task does not keep the state of a destroyed provider alive.
  // From here on the shared pointer holds the state until the delivery ends.
  const std::shared_ptr<State> state = weak.lock();
  if (!state || status != DependencyStatus::Available) co_return;
  // NOTE: ready before the backlog goes out, so that a delivery failing halfway leaves the rest queued
  // for the next record instead of holding every record of the run back.
  state->isReadyToSend = true;
  Process(*state);
}

void AnalyticEvents::LogEventWithParam(std::string name, std::vector<Parameter> parameters) {
  EventDataWitParam record;
  record.name = std::move(name);
  record.parameters = std::move(parameters);
  LogEvent(std::move(record));
}

void AnalyticEvents::LogEventWithProperty(std::string property, std::string value) {
  EventDataWithProperty record;
  record.name = std::move(property);
  record.value = std::move(value);
  LogEvent(std::move(record));
}

// The name is not an event name here: Deliver compares it with the known crash-reporter and
// user-id actions to choose the call.
void AnalyticEvents::LogEventWithValue(std::string name, nlohmann::json value) {
  EventDataWitValue record;
  record.name = std::move(name);
  record.value = std::move(value);
  LogEvent(std::move(record));
}

void AnalyticEvents::LogEvent(EventRecord record) {
  // Queuing comes first even when ready, so a new record goes behind any left over from a failed
  // delivery. While not ready, with 100 records waiting, the next one pushes out the oldest and
  // QueuedCount() stays at 100.
  state_->queue.Enqueue(std::move(record));
  if (state_->isReadyToSend) ProcessEvents();
}

void AnalyticEvents::ProcessEvents() { Process(*state_); }

// Each record leaves the queue before it is delivered. If the second of five throws, the first has
// been sent, the second is lost and three remain for the next call; a failing record therefore
// cannot block those behind it.
void AnalyticEvents::Process(State& state) {
  while (state.queue.Count() > 0) Deliver(state.queue.Dequeue());
}

void AnalyticEvents::Deliver(const EventRecord& record) {
  if (const auto* event = std::get_if<EventDataWitParam>(&record)) {
    AnalyticsService::DefaultInstance()->LogEvent(event->name, event->parameters);
  } else if (const auto* property = std::get_if<EventDataWithProperty>(&record)) {
    AnalyticsService::DefaultInstance()->SetUserProperty(property->name, property->value);
  } else if (const auto* action = std::get_if<EventDataWitValue>(&record)) {
    const nlohmann::json& value = action->value;
    // The type is tested before get_ref, which throws on a mismatch. A user id given as the number
    // 42 fails this test, matches no later branch and is dropped without an error.
    if (action->name == AnalyticEventNames::SetUserId && value.is_string()) {
      const std::string& userId = value.get_ref<const std::string&>();
      // Both services get the same id, so events and crash reports can be matched. If the first
      // call throws, the crash reporter does not receive the id.
      AnalyticsService::DefaultInstance()->SetUserId(userId);
      CrashReporter::DefaultInstance()->SetUserId(userId);
    } else if (action->name == AnalyticEventNames::Log && value.is_string()) {
      CrashReporter::DefaultInstance()->Log(value.get_ref<const std::string&>());
    } else if (action->name == AnalyticEventNames::CustomKey && value.is_array() && value.size() == 2 &&
               value[0].is_string() && value[1].is_string()) {
      // Reached only with a list of exactly two texts, the key first and then its value. The size
      // is tested before the elements because reading a const json list by index does not check
      // bounds.
      CrashReporter::DefaultInstance()->SetCustomKey(value[0].get_ref<const std::string&>(),
                                                     value[1].get_ref<const std::string&>());
    }
  }
}

void AnalyticEvents::StoreOpen(StorePaths path) {
  LogEventWithParam(Text(AnalyticEventNames::StoreOpen), {Param(ParameterNames::Path, StorePath(path))});
}

// None of the arguments is sent; the event only counts that a checkout began.
void AnalyticEvents::LogStartCheckout(double, std::string_view, std::string_view, StorePaths) {
  LogEventWithParam(Text(AnalyticEventNames::BeginCheckout), {});
}

// The product id, order id, receipt and production flag stay out of the event.
void AnalyticEvents::LogPurchase(std::string_view, double price, std::string_view currencyCode, std::string_view,
                                 std::string_view, bool, StorePaths path) {
  LogEventWithParam(Text(Standard::StandardEvents::Purchase),
                    {Param(ParameterNames::Path, StorePath(path)), Param(ParameterNames::Value, price),
                     Param(ParameterNames::Currency, currencyCode)});
}

// Splits the token and sends the pieces as parameters of a single event, so they wait, leave or
// are dropped together. If the split gives no pieces, the event still goes out without parameters.
void AnalyticEvents::SetPushToken(std::string_view pushToken) {
  std::vector<Parameter> pieces;
  const std::vector<std::string> lines = StringUtils::WrapText(pushToken, kPushTokenPieceLength);
  pieces.reserve(lines.size());
  // The suffix counts from 0, so three pieces end in _0, _1 and _2 and can be joined again in
  // order.
  for (size_t i = 0; i < lines.size(); ++i)
    pieces.push_back(Param(Text(AnalyticEventNames::PushToken) + "_" + std::to_string(i), lines[i]));
  LogEventWithParam(Text(AnalyticEventNames::PushToken), std::move(pieces));
}

void AnalyticEvents::WatchRewardedVideoClicked(std::string_view place) {
  LogEventWithParam(Text(AnalyticEventNames::RewardedVideoButtonClick), {Param(ParameterNames::Place, place)});
}

void AnalyticEvents::RewardedVideoShowComplete(std::string_view place, std::string_view status) {
  LogEventWithParam(Text(AnalyticEventNames::RewardedVideoShowComplete),
                    {Param(ParameterNames::Place, place), Param(ParameterNames::Type, status)});
}

void AnalyticEvents::ShowInterstitial(std::string_view place) {
  LogEventWithParam(Text(AnalyticEventNames::ShowInterstitial), {Param(ParameterNames::Place, place)});
}

void AnalyticEvents::InterstitialShowComplete(std::string_view status) {
  LogEventWithParam(Text(AnalyticEventNames::InterstitialShowComplete), {Param(ParameterNames::Type, status)});
}

void AnalyticEvents::BannerLoadComplete(std::string_view place, std::string_view status) {
  LogEventWithParam(Text(AnalyticEventNames::BannerLoadComplete),
                    {Param(ParameterNames::Place, place), Param(ParameterNames::Type, status)});
}

void AnalyticEvents::AdMedianInitialize(std::string_view state) {
  LogEventWithParam(Text(AnalyticEventNames::AdMedianInitialize), {Param(ParameterNames::Type, state)});
}

void AnalyticEvents::OnBannerClicked(std::string_view adUnitId) {
  LogEventWithParam(Text(AnalyticEventNames::BannerClicked), {Param(ParameterNames::AdUnitName, adUnitId)});
}

// The revenue is passed on unconverted and labelled as US dollars, so it must already be in that
// currency.
void AnalyticEvents::OnAdRevenuePaidEvent(const AdRevenueInfo& adInfo) {
  LogEventWithParam(Text(Standard::StandardEvents::AdImpression),
                    {Param(ParameterNames::AdPlatform, kAdPlatformName),
                     Param(ParameterNames::AdSource, adInfo.NetworkName),
                     Param(ParameterNames::AdUnitName, adInfo.AdUnitIdentifier),
                     Param(ParameterNames::AdFormat, adInfo.AdFormat), Param(ParameterNames::Value, adInfo.Revenue),
                     Param(ParameterNames::Currency, AnalyticValues::UsDollar),
                     Param(ParameterNames::Precision, adInfo.RevenuePrecision)});
}

void AnalyticEvents::LevelUp(int32_t level) {
  LogEventWithParam(Text(Standard::StandardEvents::LevelUp),
                    {Param(Standard::StandardParameters::Level, static_cast<int64_t>(level))});
}

// Makes three separate user-property records, not one event. Each takes its own place in the
// queue, so at the limit they can push out up to three older records.
void AnalyticEvents::SetAttributes(std::string_view campaignName, std::string_view campaignNetwork,
                                   std::string_view adGroup) {
  LogEventWithProperty(Text(ParameterNames::CampaignName), Text(campaignName));
  LogEventWithProperty(Text(ParameterNames::CampaignNetwork), Text(campaignNetwork));
  LogEventWithProperty(Text(ParameterNames::AdGroup), Text(adGroup));
}

void AnalyticEvents::Rate(bool isRated) {
  // The braces make the value an int64_t, which selects the whole-number overload; a plain int
  // would be ambiguous.
  LogEventWithParam(Text(AnalyticEventNames::RateApp), {Param(ParameterNames::Amount, int64_t{isRated ? 1 : 0})});
}

void AnalyticEvents::RateUsShowed() { LogEventWithParam(Text(AnalyticEventNames::RateUsShowed), {}); }

void AnalyticEvents::BalanceUpdate(int64_t value) {
  // A user property holds text, so the number is written out in decimal.
  LogEventWithProperty(Text(ParameterNames::Balance), std::to_string(value));
}

void AnalyticEvents::InsufficientBalance() { LogEventWithParam(Text(AnalyticEventNames::InsufficientBalance), {}); }

void AnalyticEvents::FortuneWheelRewardClaimed(std::string_view wheelType, bool rewarded) {
  LogEventWithParam(Text(AnalyticEventNames::FortuneWheelRewardClaimed),
                    {Param(ParameterNames::Type, wheelType), Param(ParameterNames::Rewarded, TrueFalse(rewarded))});
}

void AnalyticEvents::LuckyChestRewardClaimed(bool rewarded) {
  LogEventWithParam(Text(AnalyticEventNames::LuckyChestRewardClaimed),
                    {Param(ParameterNames::Rewarded, TrueFalse(rewarded))});
}

void AnalyticEvents::Log(std::string_view message) {
  // Goes to the crash reporter, not to the analytics events. The parentheses matter: with braces,
  // json may build a one-element list, which Deliver would drop.
  LogEventWithValue(Text(AnalyticEventNames::Log), nlohmann::json(Text(message)));
}

void AnalyticEvents::BalanceChange(int64_t changeAmount, std::string_view currencyType, std::string_view place) {
  // The sign chooses the event and also stays in the value: 250 is reported as earned with 250,
  // -40 as spent with -40. Zero falls on the spending side.
  const std::string_view name = changeAmount < 1 ? Standard::StandardEvents::SpendVirtualCurrency
                                                 : Standard::StandardEvents::EarnVirtualCurrency;
  LogEventWithParam(Text(name), {Param(ParameterNames::Currency, currencyType), Param(ParameterNames::Path, place),
                                 Param(ParameterNames::Value, changeAmount)});
}

// Amount carries the reward and BetAmount the bet, so the two must not be swapped. The float
// multiplier is widened, which keeps its rounding: 0.2f arrives as about 0.200000003.
void AnalyticEvents::GameFinish(int64_t betAmount, bool isRewarded, int64_t rewardAmount, int32_t riskIndex,
                                int32_t boardIndex, float multiplier, int32_t segment) {
  LogEventWithParam(Text(AnalyticEventNames::GameFinish),
                    {Param(ParameterNames::Amount, rewardAmount), Param(ParameterNames::BetAmount, betAmount),
                     Param(ParameterNames::BoardIndex, static_cast<int64_t>(boardIndex)),
                     Param(ParameterNames::RiskIndex, static_cast<int64_t>(riskIndex)),
                     Param(ParameterNames::Multiplier, static_cast<double>(multiplier)),
                     Param(ParameterNames::Segment, static_cast<int64_t>(segment)),
                     Param(ParameterNames::Rewarded, std::string_view(isRewarded ? "1" : "0"))});
}

void AnalyticEvents::RegisterButtonEvent(std::string_view buttonPlace, std::string_view buttonType) {
  // The button's place is itself the event name, so each distinct place is reported as an event of
  // its own.
  LogEventWithParam(Text(buttonPlace), {Param(ParameterNames::ButtonType, buttonType)});
}

void AnalyticEvents::LoginCompleted(std::string_view authType, std::string_view path, std::string_view state) {
  LogEventWithParam(Text(AnalyticEventNames::LoginCompleted),
                    {Param(ParameterNames::Type, authType), Param(ParameterNames::Path, path),
                     Param(ParameterNames::State, state)});
}

void AnalyticEvents::CharacterChanged(int32_t characterIndex) {
  LogEventWithParam(Text(AnalyticEventNames::CharacterChanged),
                    {Param(ParameterNames::Value, static_cast<int64_t>(characterIndex))});
}

// Path tells how the menu came up: by the user's click or by itself.
void AnalyticEvents::MenuOpened(std::string_view menuName, bool byUserClick) {
  LogEventWithParam(Text(AnalyticEventNames::MenuOpened),
                    {Param(ParameterNames::Type, menuName),
                     Param(ParameterNames::Path, byUserClick ? AnalyticValues::UserClicked : AnalyticValues::Auto)});
}

}  // namespace tovak::game
