/*
 * Connects the game's own events to the analytics facade. The constructor subscribes to purchases
 * and logins and sets the logger's crash-log sink, while the ad handlers take the same struct the
 * facade takes. The handlers look up or rename values where needed and pass the result to
 * AnalyticFactory. Log lines can come from other threads, so they move to the main thread before
 * they reach the facade.
 */
#include "game/services/analytic_helper.h"

#include <exception>
#include <stdexcept>
#include <string>

#include "engine/async/scheduler.h"
#include "engine/core/debug.h"
#include "game/foundation/runtime/logger.h"
#include "game/foundation/events/observer.h"
#include "game/foundation/text/string_utils.h"
#include "game/services/analytic_factory.h"
#include "game/services/iap_manager.h"

namespace tovak::game {
namespace {

constexpr int32_t kOrderIdLength = 15;

// Keeps an analytics error away from the code that was only logging a line. That covers the
// std::logic_error from Instance() when a line is logged while the facade is still being made.
void ForwardCrashLog(std::string_view message) {
  try {
    AnalyticFactory::Instance().Log(message);
  } catch (const std::exception& e) {
    engine::Debug::LogException(e);
  }
}

}  // namespace

// Both handlers are bound to this, so the subscriptions are kept in a member and end with the
// helper.
AnalyticHelper::AnalyticHelper() {
  subscriptions_.Add(IAPManager::Instance().OnPurchaseCompleteEvent.Subscribe({this, &AnalyticHelper::OnPurchaseCompleteEvent}));
  subscriptions_.Add(Observer::Instance().Get<LoginCompletedEvent>().Subscribe({this, &AnalyticHelper::LoginCompleted}));
  // NOTE: the sink, not an OnMessageHandled handler: the logger already hands it exactly the crash-log
  // tags' lines, and connecting both would send every line twice.
  Logger::SetCrashLogSink(&AnalyticHelper::LoggerOnMessageHandled);
}

// The sink is a static function that does not depend on the helper's life, so it has to be taken
// out by hand.
AnalyticHelper::~AnalyticHelper() { Logger::SetCrashLogSink(nullptr); }

void AnalyticHelper::OnAdRevenuePaidEvent(std::string_view, const AdRevenueInfo& info) {
  AnalyticFactory::Instance().OnAdRevenuePaidEvent(info);
}

void AnalyticHelper::OnBannerClickedEvent(std::string_view, const AdRevenueInfo& info) {
  AnalyticFactory::Instance().OnBannerClicked(info.AdUnitIdentifier);
}

void AnalyticHelper::OnPurchaseCompleteEvent(IAPManager*, const PurchaseCompleteArgs& args) {
  if (!args.IsSuccess()) return;
  // The event carries only the product id, so price and currency come from the product list. A
  // product that is not in the list is logged and not reported.
  const std::optional<IAPProductTemplate> product = IAPManager::Instance().GetProductByProductId(args.ProductId());
  if (!product) {
    engine::Debug::LogException(std::runtime_error(args.ProductId() + "  product is not exist in productList"));
    return;
  }
  // The order id is random text made for this report, so it does not match any id of the store. A
  // missing receipt goes out as empty text. The temporary strings live until the call returns,
  // which is as long as the views need them.
  AnalyticFactory::Instance().LogPurchase(product->ProductId, product->Price, product->CurrencyCode,
                                          StringUtils::GetRandomString(kOrderIdLength), args.Receipt().value_or(""),
                                          args.IsProduction(), StorePaths::GAME_TABLE);
}

void AnalyticHelper::LoginCompleted(const LoginCompletedEvent& event) {
  const std::string authType = StringUtils::ToLowerEnglish(AuthenticationTypeName(event.AuthType));
  const std::string_view path = event.IsAccountLinking ? AnalyticValues::AccountLinking : AnalyticValues::NormalLogin;
  // On failure the event's error text itself becomes the state, as a view into the event.
  const std::string_view state = event.IsSuccess() ? AnalyticValues::Success : std::string_view(event.Error);
  AnalyticFactory::Instance().LoginCompleted(authType, path, state);
}

void AnalyticHelper::LoggerOnMessageHandled(std::string_view message) {
  // NOTE: without a running engine there is no main-thread queue; the line goes straight on (before the
  // engine starts only the main thread logs).
  engine::Scheduler* scheduler = engine::Scheduler::Current();
  if (!scheduler || scheduler->IsMainThread()) {
    ForwardCrashLog(message);
    return;
  }
  // The line is copied into the task, because the view may no longer be valid when the main thread
  // gets to it.
  scheduler->Post([line = std::string(message)] { ForwardCrashLog(line); });
}

}  // namespace tovak::game
