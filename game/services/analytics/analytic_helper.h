#pragma once
// AnalyticHelper: feeds notifications from outside the game's own code into the analytics facade: paid ad
// impressions and banner clicks, completed store purchases, sign-in results and the tagged logger's
// crash-log lines. The application root makes one after start-up; it lives for the run.
//
// Subscribes in its constructor to the installed ad-mediation SDK's paid impressions and banner clicks,
// IAPManager's purchase completions (IAPManager::Init must have run), the bus's LoginCompletedEvent and
// the logger's crash-log sink; all end with it. Main thread only, except
// that the crash-log sink may be called from any thread (lines from other threads reach the facade on the
// main thread, in the next frame).

#include <string_view>

#include "engine/core/subscription.h"
#include "game/foundation/events/events.h"
#include "game/services/analytics/analytic_types.h"
#include "game/services/iap/iap_args.h"

namespace tovak::game {

class IAPManager;

class AnalyticHelper {
 public:
  AnalyticHelper();
  ~AnalyticHelper();
  AnalyticHelper(const AnalyticHelper&) = delete;
  AnalyticHelper& operator=(const AnalyticHelper&) = delete;

  void OnAdRevenuePaidEvent(std::string_view adUnitId, const AdRevenueInfo& info);
  void OnBannerClickedEvent(std::string_view adUnitId, const AdRevenueInfo& info);
  // A success is logged as a purchase with the service's price and currency, once per store transaction
  // (remembered under "reported_purchases"), with the transaction id as the order id (a fresh 15-character
  // one when the store gave none). It goes out once that record is committed; a product the service does
  // not know gives an exception line and nothing else.
  void OnPurchaseCompleteEvent(IAPManager* sender, const PurchaseCompleteArgs& args);
  void LoginCompleted(const LoginCompletedEvent& event);
  // The logger's crash-log sink: it receives only the lines of tags marked for the crash log. A failure
  // of analytics is written to the engine log and never reaches the line's logger. Any thread.
  static void LoggerOnMessageHandled(std::string_view message);

 private:
  engine::SubscriptionSet subscriptions_;
};

}  // namespace tovak::game
