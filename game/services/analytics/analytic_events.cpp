/*
 * Turns analytics events into records, queues them and delivers them to the analytics SDK and the
 * crash reporter. Report picks an EventWriter overload, which fills one or more records through
 * the queueing methods, and each of those ends in Queued(). Records wait in the shared State until
 * Start has seen the dependency check succeed; from then on each is delivered as soon as it is
 * queued. If the check throws or gives another status, the gate stays closed and records only
 * collect.
 */
#include "game/services/analytics/analytic_events.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <utility>

#include "game/foundation/text/string_utils.h"
#include "game/services/common/online_services_initializer.h"
#include "sdk/crash/crash_reporter.h"

namespace tovak::game {
namespace {

using sdk::analytics::AnalyticsService;
using sdk::crash::CrashReporter;
using sdk::remoteconfig::DependencyStatus;
namespace Standard = sdk::analytics;

constexpr int32_t kPushTokenPieceLength = 100;

std::string Text(std::string_view text) { return std::string(text); }
std::string_view TrueFalse(bool value) { return value ? "True" : "False"; }
// Gives the enum's name in lower case: GAME_TABLE goes out as game_table.
std::string StorePath(StorePaths path) { return StringUtils::ToLowerEnglish(StorePathsName(path)); }

using ParameterView = AnalyticEvents::ParameterView;
// The overloads choose the type the SDK gets. An int32_t would fit both the int64_t and the double
// version equally well and not compile, so callers cast it first.
ParameterView Param(std::string_view name, std::string_view value) { return {name, value}; }
ParameterView Param(std::string_view name, int64_t value) { return {name, value}; }
ParameterView Param(std::string_view name, double value) { return {name, value}; }

// Writes into the string that is already there, which can reuse its memory, and changes the held
// type only when the value was a number.
void AssignText(std::string_view text, sdk::analytics::ParameterValue& into) {
  if (auto* held = std::get_if<std::string>(&into)) {
    held->assign(text);
  } else {
    into.emplace<std::string>(text);
  }
}

}  // namespace

AnalyticEvents::AnalyticEvents(DependencyCheck dependencyCheck) : check_(std::move(dependencyCheck)) {
  // An empty check means the real one, so tests can hand in their own.
  if (!check_) check_ = [] { return OnlineServicesInitializer::CheckAndFixDependenciesAsync(); };
  Initialize().ForgetOwnedBy(tasks_);
}

engine::Task<void> AnalyticEvents::Initialize() { return Start(state_, check_); }

// Works on a weak pointer and its own copy of the check, both kept in the coroutine's frame, so it
// touches nothing of the provider after the wait and does not keep the state alive.
engine::Task<void> AnalyticEvents::Start(std::weak_ptr<State> weak, DependencyCheck check) {
  DependencyStatus status = DependencyStatus::UnavailableOther;
  try {
    auto dependencies = check();
    status = co_await dependencies;
  } catch (...) {
    // A check that throws counts as not available: the task ends quietly and the gate stays
    // closed.
    co_return;
  }
  // Locked only after the wait, since the provider may have gone in the meantime; an expired
  // pointer ends the task.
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

void AnalyticEvents::LogEventWithValue(std::string name, nlohmann::json value) {
  EventDataWitValue record;
  record.name = std::move(name);
  record.value = std::move(value);
  LogEvent(std::move(record));
}

// Takes a finished record of any of the kinds. The visit finds the kind at hand and moves the
// content into a slot set to the same kind.
void AnalyticEvents::LogEvent(EventRecord record) {
  RecordSlot& slot = state_->queue.Push();
  std::visit([&]<class R>(R& held) { slot.Hold<R>() = std::move(held); }, record);
  Queued();
}

// Fills the slot in place, so that memory left from an earlier event can be used again. The slot
// may therefore still hold old parameters: a list of three that now gets one has its first entry
// overwritten and the other two erased.
void AnalyticEvents::QueueEvent(std::string_view name, std::initializer_list<ParameterView> parameters) {
  auto& event = state_->queue.Push().Hold<EventDataWitParam>();
  event.name.assign(name);
  std::vector<Parameter>& list = event.parameters;
  size_t count = 0;
  for (const ParameterView& parameter : parameters) {
    // Grows the list only when the old entries are used up.
    if (count == list.size()) list.emplace_back();
    Parameter& into = list[count++];
    into.name.assign(parameter.name);
    if (const auto* text = std::get_if<std::string_view>(&parameter.value)) {
      AssignText(*text, into.value);
    } else if (const auto* whole = std::get_if<int64_t>(&parameter.value)) {
      into.value = *whole;
    } else {
      into.value = std::get<double>(parameter.value);
    }
  }
  // Without this, parameters left from an earlier event would go out under the new name.
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(count), list.end());
  // Comes last because it may deliver at once, so the record has to be complete, and the
  // references into the slot should not be used after it.
  Queued();
}

// Copies both views into the record, so the caller's text may go as soon as this returns.
void AnalyticEvents::QueueProperty(std::string_view property, std::string_view value) {
  auto& record = state_->queue.Push().Hold<EventDataWithProperty>();
  record.name.assign(property);
  record.value.assign(value);
  Queued();
}

void AnalyticEvents::QueueTextValue(std::string_view name, std::string_view text) {
  auto& record = state_->queue.Push().Hold<EventDataWitValue>();
  record.name.assign(name);
  // Reuses the string inside the JSON value when there is one; any other JSON type is replaced as
  // a whole.
  if (record.value.is_string()) {
    record.value.get_ref<std::string&>().assign(text);
  } else {
    record.value = std::string(text);
  }
  Queued();
}

// The shared last step of the queueing methods: before the gate opens the record just stays in the
// queue, afterwards the whole queue is sent, including anything an earlier failure left behind.
void AnalyticEvents::Queued() {
  if (state_->isReadyToSend) ProcessEvents();
}

void AnalyticEvents::ProcessEvents() { Process(*state_); }

// Sends until the queue is empty, and may be entered again from inside an SDK call. If delivering
// A queues C while B still waits, the inner run sends both B and C before A's call returns, and
// the outer loop then finds nothing left.
void AnalyticEvents::Process(State& state) {
  while (state.queue.Count() > 0) {
    if (state.isDelivering) {
      // A record queued by a delivery (the SDK's own log line): delivered from a record of its own, so
      // the outer delivery's record stays as it is.
      RecordSlot record;
      state.queue.Pop(record);
      Deliver(record);
      continue;
    }
    // NOTE: taken out before the SDK call, so a call that throws loses only its record.
    state.queue.Pop(state.delivering);
    state.isDelivering = true;
    // Clears the flag when the delivery throws as well. If it stayed set, later runs would all
    // take the nested branch above.
    struct Done {
      bool& flag;
      ~Done() { flag = false; }
    } done{state.isDelivering};
    Deliver(state.delivering);
  }
}

// Picks the SDK call by the slot's kind. The record is only read, so its strings stay in place for
// the next use.
void AnalyticEvents::Deliver(const RecordSlot& record) {
  if (record.kind == RecordSlot::Kind::Event) {
    AnalyticsService::DefaultInstance()->LogEvent(record.event.name, record.event.parameters);
  } else if (record.kind == RecordSlot::Kind::Property) {
    AnalyticsService::DefaultInstance()->SetUserProperty(record.property.name, record.property.value);
  } else {
    const EventDataWitValue* action = &record.value;  // a crash-reporter action
    const nlohmann::json& value = action->value;
    // The user id goes to both SDKs, so that crashes and events carry the same id. A value whose
    // name or JSON type fits none of these branches is dropped without an error.
    if (action->name == AnalyticEventNames::SetUserId && value.is_string()) {
      const std::string& userId = value.get_ref<const std::string&>();
      AnalyticsService::DefaultInstance()->SetUserId(userId);
      CrashReporter::DefaultInstance()->SetUserId(userId);
    } else if (action->name == AnalyticEventNames::Log && value.is_string()) {
      CrashReporter::DefaultInstance()->Log(value.get_ref<const std::string&>());
    } else if (action->name == AnalyticEventNames::CustomKey && value.is_array() && value.size() == 2 &&
               value[0].is_string() && value[1].is_string()) {
      CrashReporter::DefaultInstance()->SetCustomKey(value[0].get_ref<const std::string&>(),
                                                     value[1].get_ref<const std::string&>());
    }
  }
}

namespace {

// One overload per operation: the records it queues, in order.
struct EventWriter {
  AnalyticEvents& events;

  void operator()(const analytics::StoreOpen& e) const {
    // The text from StorePath is a temporary that lives until QueueEvent returns, and QueueEvent
    // has copied it by then.
    events.QueueEvent(AnalyticEventNames::StoreOpen, {Param(ParameterNames::Path, StorePath(e.path))});
  }
  // Only the fact of the checkout is sent: price, currency, product and path are not used.
  void operator()(const analytics::LogStartCheckout&) const {
    events.QueueEvent(AnalyticEventNames::BeginCheckout, {});
  }
  // The product id, order id, receipt and production flag are left out of this event.
  void operator()(const analytics::LogPurchase& e) const {
    events.QueueEvent(Standard::StandardEvents::Purchase,
                      {Param(ParameterNames::Path, StorePath(e.path)), Param(ParameterNames::Value, e.price),
                       Param(ParameterNames::Currency, e.currencyCode)});
  }
  // The number of pieces depends on the token, so the list is built at run time and goes through
  // LogEventWithParam instead of the fixed list of QueueEvent. Each piece gets a numbered name
  // that ends in _0, _1 and so on, so the token can be put together again in order.
  void operator()(const analytics::SetPushToken& e) const {
    std::vector<AnalyticEvents::Parameter> pieces;
    const std::vector<std::string> lines = StringUtils::WrapText(e.pushToken, kPushTokenPieceLength);
    pieces.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i)
      pieces.push_back({Text(AnalyticEventNames::PushToken) + "_" + std::to_string(i), lines[i]});
    events.LogEventWithParam(Text(AnalyticEventNames::PushToken), std::move(pieces));
  }
  void operator()(const analytics::WatchRewardedVideoClicked& e) const {
    events.QueueEvent(AnalyticEventNames::RewardedVideoButtonClick,
                      {Param(ParameterNames::Place, e.place)});
  }
  void operator()(const analytics::RewardedVideoShowComplete& e) const {
    events.QueueEvent(AnalyticEventNames::RewardedVideoShowComplete,
                      {Param(ParameterNames::Place, e.place), Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::ShowInterstitial& e) const {
    events.QueueEvent(AnalyticEventNames::ShowInterstitial, {Param(ParameterNames::Place, e.place)});
  }
  void operator()(const analytics::InterstitialShowComplete& e) const {
    events.QueueEvent(AnalyticEventNames::InterstitialShowComplete,
                      {Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::BannerLoadComplete& e) const {
    events.QueueEvent(AnalyticEventNames::BannerLoadComplete,
                      {Param(ParameterNames::Place, e.place), Param(ParameterNames::Type, e.status)});
  }
  void operator()(const analytics::AdMedianInitialize& e) const {
    events.QueueEvent(AnalyticEventNames::AdMedianInitialize, {Param(ParameterNames::Type, e.state)});
  }
  void operator()(const analytics::OnBannerClicked& e) const {
    events.QueueEvent(AnalyticEventNames::BannerClicked, {Param(ParameterNames::AdUnitName, e.adUnitId)});
  }
  // The placement is not sent. As the currency is fixed to US dollars, the revenue has to come in
  // that currency.
  void operator()(const analytics::OnAdRevenuePaidEvent& e) const {
    const AdRevenueInfo& adInfo = e.adInfo;
    events.QueueEvent(
        Standard::StandardEvents::AdImpression,
        {Param(ParameterNames::AdPlatform, kAdPlatformName), Param(ParameterNames::AdSource, adInfo.NetworkName),
         Param(ParameterNames::AdUnitName, adInfo.AdUnitIdentifier), Param(ParameterNames::AdFormat, adInfo.AdFormat),
         Param(ParameterNames::Value, adInfo.Revenue), Param(ParameterNames::Currency, AnalyticValues::UsDollar),
         Param(ParameterNames::Precision, adInfo.RevenuePrecision)});
  }
  void operator()(const analytics::LevelUp& e) const {
    events.QueueEvent(Standard::StandardEvents::LevelUp,
                      {Param(Standard::StandardParameters::Level, static_cast<int64_t>(e.level))});
  }
  // Queues three separate properties, which are delivered one by one, so a failing SDK call can
  // leave some of them set and others not.
  void operator()(const analytics::SetAttributes& e) const {
    events.QueueProperty(ParameterNames::CampaignName, e.campaignName);
    events.QueueProperty(ParameterNames::CampaignNetwork, e.campaignNetwork);
    events.QueueProperty(ParameterNames::AdGroup, e.adGroup);
  }
  void operator()(const analytics::Rate& e) const {
    // The answer travels as a number: 1 for rated, 0 for not.
    events.QueueEvent(AnalyticEventNames::RateApp,
                      {Param(ParameterNames::Amount, int64_t{e.isRated ? 1 : 0})});
  }
  void operator()(const analytics::RateUsShowed&) const {
    events.QueueEvent(AnalyticEventNames::RateUsShowed, {});
  }
  void operator()(const analytics::BalanceUpdate& e) const {
    // Room for any 64-bit value: the longest, -9223372036854775808, takes 20 characters. That is
    // why the error code of to_chars is not looked at.
    std::array<char, 24> digits{};
    const auto written = std::to_chars(digits.data(), digits.data() + digits.size(), e.value);
    const auto length = static_cast<size_t>(written.ptr - digits.data());
    events.QueueProperty(ParameterNames::Balance, std::string_view(digits.data(), length));
  }
  void operator()(const analytics::InsufficientBalance&) const {
    events.QueueEvent(AnalyticEventNames::InsufficientBalance, {});
  }
  void operator()(const analytics::FortuneWheelRewardClaimed& e) const {
    events.QueueEvent(AnalyticEventNames::FortuneWheelRewardClaimed,
                      {Param(ParameterNames::Type, e.wheelType),
                       Param(ParameterNames::Rewarded, TrueFalse(e.rewarded))});
  }
  void operator()(const analytics::LuckyChestRewardClaimed& e) const {
    events.QueueEvent(AnalyticEventNames::LuckyChestRewardClaimed,
                      {Param(ParameterNames::Rewarded, TrueFalse(e.rewarded))});
  }
  // Ends up in the crash reporter's log and not in the analytics SDK.
  void operator()(const analytics::Log& e) const {
    events.QueueTextValue(AnalyticEventNames::Log, e.message);
  }
  void operator()(const analytics::BalanceChange& e) const {
    // Anything below 1 counts as spent, so -50 and also 0 go out as a spend, and 1 is the smallest
    // amount earned. The value keeps its sign, so a spend of 50 is sent as -50.
    const std::string_view name = e.changeAmount < 1 ? Standard::StandardEvents::SpendVirtualCurrency
                                                     : Standard::StandardEvents::EarnVirtualCurrency;
    events.QueueEvent(name, {Param(ParameterNames::Currency, e.currencyType), Param(ParameterNames::Path, e.place),
                             Param(ParameterNames::Value, e.changeAmount)});
  }
  // The reward goes out under the general amount name, next to the bet. The rewarded flag is "1"
  // or "0" here, while the wheel and chest events send "True" or "False" under the same parameter
  // name.
  void operator()(const analytics::GameFinish& e) const {
    events.QueueEvent(AnalyticEventNames::GameFinish,
                      {Param(ParameterNames::Amount, e.rewardAmount),
                       Param(ParameterNames::BetAmount, e.betAmount),
                       Param(ParameterNames::BoardIndex, static_cast<int64_t>(e.boardIndex)),
                       Param(ParameterNames::RiskIndex, static_cast<int64_t>(e.riskIndex)),
                       Param(ParameterNames::Multiplier, static_cast<double>(e.multiplier)),
                       Param(ParameterNames::Segment, static_cast<int64_t>(e.segment)),
                       Param(ParameterNames::Rewarded, std::string_view(e.isRewarded ? "1" : "0"))});
  }
  // The button's place is the name of the event itself, so each new place makes a new event; only
  // the type is a parameter.
  void operator()(const analytics::RegisterButtonEvent& e) const {
    events.QueueEvent(e.buttonPlace, {Param(ParameterNames::ButtonType, e.buttonType)});
  }
  void operator()(const analytics::LoginCompleted& e) const {
    events.QueueEvent(AnalyticEventNames::LoginCompleted,
                      {Param(ParameterNames::Type, e.authType), Param(ParameterNames::Path, e.path),
                       Param(ParameterNames::State, e.state)});
  }
  void operator()(const analytics::CharacterChanged& e) const {
    events.QueueEvent(AnalyticEventNames::CharacterChanged,
                      {Param(ParameterNames::Value, static_cast<int64_t>(e.characterIndex))});
  }
  // The path tells whether the player opened the menu or it opened by itself.
  void operator()(const analytics::MenuOpened& e) const {
    events.QueueEvent(AnalyticEventNames::MenuOpened,
                      {Param(ParameterNames::Type, e.menuName),
                       Param(ParameterNames::Path,
                       e.byUserClick ? AnalyticValues::UserClicked : AnalyticValues::Auto)});
  }
};

}  // namespace

// std::visit needs an overload for every kind of event, so a new one without a writer fails to
// compile. The writer only borrows this provider for the call.
void AnalyticEvents::Report(const analytics::Event& event) { std::visit(EventWriter{*this}, event); }

}  // namespace tovak::game
