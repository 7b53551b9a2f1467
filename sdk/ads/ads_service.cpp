/*
 * Simulates an ad network: requests change state at once, and their outcomes arrive later as
 * written records and events. InitializeSdk has to succeed before loads can fill; a full-screen ad
 * must then be loaded before it is shown, and a banner created before it is shown. Outcomes of
 * loads and shows are picked when they are requested, from the one-off failures first and then
 * from the script. Ids drawn from one counter let delayed work recognise that its play or banner
 * view is gone.
 */
#include "sdk/ads/ads_service.h"

#include <algorithm>
#include <exception>

#include "engine/async/awaitables.h"
#include "engine/core/debug.h"
#include "sdk/common/default_instance.h"

namespace tovak::sdk::ads {
namespace {

using analytics::Record;

constexpr std::string_view kNetworkName = "StandInNetwork";
constexpr std::string_view kRevenuePrecision = "exact";
constexpr std::string_view kCurrency = "USD";

// The action is taken by value, so the coroutine keeps it alive across the wait. Negative delays
// count as 0.
engine::Task<void> RunLater(int delayMs, std::function<void()> action) {
  auto wait = engine::Delay(std::max(delayMs, 0), engine::DelayType::Realtime);
  co_await wait;
  action();
}

}  // namespace

AdsService::AdsService(Token, std::shared_ptr<analytics::RecordSink> sink) : writer_("ads", std::move(sink)) {}

std::shared_ptr<AdsService> AdsService::Create(std::shared_ptr<analytics::RecordSink> sink) {
  // Later calls shared_from_this, which needs the service to be owned by a shared_ptr; building it
  // here guarantees that.
  return std::make_shared<AdsService>(Token(), std::move(sink));
}

std::shared_ptr<AdsService> AdsService::DefaultInstance() {
  return sdk::DefaultInstance<AdsService>::Get([] { return Create(std::make_shared<analytics::MemorySink>()); });
}

void AdsService::SetDefaultInstance(std::shared_ptr<AdsService> service) {
  sdk::DefaultInstance<AdsService>::Set(std::move(service));
}

template <class Event, class... Args>
void AdsService::Notify(Event& event, const Args&... args) {
  // An exception from a handler is logged and goes no further, so the steps that follow a
  // notification, such as scheduling the end of a play, still run.
  try {
    event.Invoke(args...);
  } catch (...) {
    engine::Debug::LogException(std::current_exception());
  }
}

void AdsService::Later(int32_t delayMs, std::function<void(AdsService&)> action) {
  // Process-wide, keeping its service: an outside service answers whatever became of the one who asked.
  RunLater(delayMs, [self = shared_from_this(), action = std::move(action)] { action(*self); })
      .ForgetOwnedBy(engine::ProcessTasks());
}

// --- Scripting

void AdsService::FailNextLoads(int count, int32_t code) {
  // Replaces what was left of an earlier call instead of adding to it. Interstitial, rewarded and
  // banner loads draw on the same count.
  fail_loads_ = count;
  fail_load_code_ = code;
}

void AdsService::FailNextDisplays(int count, int32_t code) {
  fail_displays_ = count;
  fail_display_code_ = code;
}

std::optional<int32_t> AdsService::NextLoadError() {
  // Checked first, so loads requested before initialisation do not use up the scripted failures.
  // With 2 failures set, the first two loads after initialisation get the given code and the third
  // follows the script.
  if (!initialized_) return ErrorCodes::Unspecified;
  if (fail_loads_ > 0) {
    --fail_loads_;
    return fail_load_code_;
  }
  return script_.loadErrorCode;
}

std::optional<int32_t> AdsService::NextDisplayError() {
  if (fail_displays_ > 0) {
    --fail_displays_;
    return fail_display_code_;
  }
  return script_.displayErrorCode;
}

AdInfo AdsService::NewAd(std::string_view format, const std::string& adUnitId, double revenue) {
  AdInfo ad;
  ad.AdUnitIdentifier = adUnitId;
  ad.AdFormat = std::string(format);
  ad.NetworkName = std::string(kNetworkName);
  // The counter also numbers plays and banner views, so creative numbers are unique but not
  // consecutive.
  ad.CreativeIdentifier = "creative-" + std::to_string(next_id_++);
  ad.Revenue = revenue;
  ad.RevenuePrecision = std::string(kRevenuePrecision);
  return ad;
}

// --- Initialisation

void AdsService::InitializeSdk(const std::vector<std::string>& adUnitIds) {
  ++initialize_count_;
  writer_.Write(Record{{"initialize", adUnitIds}, {"consent", has_user_consent_}});
  // Settled at the call: changing the script during the delay does not alter this attempt. A
  // one-off failure is used up even when the script fails anyway.
  bool fails = script_.initializationFails;
  if (fail_initializations_ > 0) {
    --fail_initializations_;
    fails = true;
  }
  Later(script_.initializationDelayMs, [fails](AdsService& self) {
    // Once initialised, the service stays so: a later failing attempt reports false to its
    // listeners but does not block loads.
    self.initialized_ = self.initialized_ || !fails;
    self.writer_.Write(Record{{"initialized", !fails}});
    self.Notify(self.OnSdkInitializedEvent, !fails);
  });
}

// --- Interstitials and rewarded videos

FullScreenCallbacks& AdsService::CallbacksOf(Format format) {
  // The cast views Rewarded as the callback set both formats share, so the load and show code can
  // serve either format.
  return format == Format::Interstitial ? Interstitial : static_cast<FullScreenCallbacks&>(Rewarded);
}

std::string_view AdsService::FormatText(Format format) {
  return format == Format::Interstitial ? AdFormats::Interstitial : AdFormats::Rewarded;
}

bool AdsService::IsInterstitialReady(const std::string& adUnitId) const {
  // Looks up without inserting, so asking about an unknown unit answers false and creates no
  // entry.
  auto it = units_.find({Format::Interstitial, adUnitId});
  return it != units_.end() && it->second.ready;
}

bool AdsService::IsRewardedAdReady(const std::string& adUnitId) const {
  auto it = units_.find({Format::Rewarded, adUnitId});
  return it != units_.end() && it->second.ready;
}

void AdsService::LoadInterstitial(const std::string& adUnitId) { LoadFullScreen(Format::Interstitial, adUnitId); }
void AdsService::LoadRewardedAd(const std::string& adUnitId) { LoadFullScreen(Format::Rewarded, adUnitId); }
void AdsService::ShowInterstitial(const std::string& adUnitId, const std::string& placement) {
  ShowFullScreen(Format::Interstitial, adUnitId, placement);
}
void AdsService::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
  ShowFullScreen(Format::Rewarded, adUnitId, placement);
}

void AdsService::LoadFullScreen(Format format, const std::string& adUnitId) {
  FullScreenUnit& unit = units_[{format, adUnitId}];
  if (unit.loading) return;  // the SDK drops a second load of a unit
  ++load_count_;
  unit.loading = true;
  // Taken at the request, not at the answer: a load requested before initialisation fails even if
  // initialisation completes during the delay.
  const std::optional<int32_t> error = NextLoadError();
  Later(script_.loadDelayMs, [format, adUnitId, error](AdsService& self) {
    FullScreenUnit& done = self.units_[{format, adUnitId}];
    // Cleared before listeners are told, so a handler can request the next load of the same unit
    // from inside its callback; otherwise that request would be dropped.
    done.loading = false;
    const std::string_view text = FormatText(format);
    // A failure leaves the ready flag alone, so an ad loaded earlier can still be shown.
    if (error) {
      self.writer_.Write(Record{{"load", text}, {"ad_unit", adUnitId}, {"error", *error}});
      self.Notify(self.CallbacksOf(format).OnAdLoadFailedEvent, adUnitId, ErrorInfo{*error, "the ad did not load"});
      return;
    }
    done.ready = true;
    done.ad = self.NewAd(text, adUnitId, format == Format::Interstitial ? kInterstitialRevenue : kRewardedRevenue);
    self.writer_.Write(Record{{"load", text}, {"ad_unit", adUnitId}, {"result", "loaded"}});
    self.Notify(self.CallbacksOf(format).OnAdLoadedEvent, adUnitId, done.ad);
  });
}

void AdsService::ShowFullScreen(Format format, const std::string& adUnitId, const std::string& placement) {
  FullScreenUnit& unit = units_[{format, adUnitId}];
  if (full_screen_showing_) return FailDisplay(format, adUnitId, placement, ErrorCodes::FullscreenAdAlreadyShowing);
  if (!unit.ready) return FailDisplay(format, adUnitId, placement, ErrorCodes::FullscreenAdNotReady);
  // Asked last, so a show refused because another ad is up or none is loaded does not use up a
  // scripted display failure. A failure here returns before the ready flag is cleared, and the
  // loaded ad remains available.
  if (const std::optional<int32_t> error = NextDisplayError()) return FailDisplay(format, adUnitId, placement, *error);
  // One load pays for one show; the unit must be loaded again before the next.
  unit.ready = false;
  AdInfo ad = unit.ad;
  ad.Placement = placement;
  // Set at the request rather than at the display, so a second show made before the first one
  // appears is refused.
  full_screen_showing_ = true;
  const uint64_t playId = next_id_++;
  Later(0, [format, adUnitId, ad, playId](AdsService& self) {
    const std::string_view text = FormatText(format);
    // Recorded before the displayed event, so listeners already find a current play. Until this
    // point SkipFullScreen has nothing to end and returns false.
    self.playing_ = Playing{playId, format, adUnitId, ad};
    self.writer_.Write(Record{{"shown", text}, {"ad_unit", adUnitId}, {"placement", ad.Placement}});
    self.Notify(self.CallbacksOf(format).OnAdDisplayedEvent, adUnitId, ad);
    self.writer_.Write(Record{{"paid", ad.Revenue}, {"currency", kCurrency}, {"format", text},
                              {"ad_unit", adUnitId}, {"placement", ad.Placement}});
    self.Notify(self.CallbacksOf(format).OnAdRevenuePaidEvent, adUnitId, ad);
    self.Notify(self.OnPlaybackStarted, AdPlayback{std::string(text), adUnitId, ad.Placement, self.script_.playMs,
                                                   format == Format::Interstitial});
    // This timer is not cancelled by a skip; it carries the play id so that FinishFullScreen can
    // tell it came too late.
    self.Later(self.script_.playMs, [format, adUnitId, ad, playId](AdsService& later) {
      later.FinishFullScreen(format, adUnitId, ad, playId, false);
    });
  });
}

bool AdsService::SkipFullScreen() {
  // Only interstitials can be ended early. A rewarded video runs its full time, and the script
  // decides whether its reward is given.
  if (!playing_ || playing_->format != Format::Interstitial) return false;
  // A copy is needed because FinishFullScreen resets playing_ while still using the unit id it
  // received by reference.
  const Playing playing = *playing_;
  FinishFullScreen(playing.format, playing.adUnitId, playing.ad, playing.id, true);
  return true;
}

void AdsService::FinishFullScreen(Format format, const std::string& adUnitId, AdInfo ad, uint64_t playId, bool skipped) {
  // Comparing ids also covers a newer play: if play 7 is skipped and play 9 has begun, the timer
  // of 7 finds 9 and leaves it running.
  if (!playing_ || playing_->id != playId) return;  // skipped already
  // Both are cleared before any listener runs, so a handler of the hidden event can show another
  // loaded ad straight away.
  playing_.reset();
  full_screen_showing_ = false;
  const std::string_view text = FormatText(format);
  if (format == Format::Interstitial) {
    if (skipped) {
      writer_.Write(Record{{"closed", text}, {"ad_unit", adUnitId}, {"skipped", true}});
    } else {
      writer_.Write(Record{{"closed", text}, {"ad_unit", adUnitId}});
    }
  } else {
    // Read when the video ends, so a script changed during playback still counts.
    const bool rewarded = !script_.viewerSkips;
    writer_.Write(Record{{"closed", text}, {"ad_unit", adUnitId}, {"rewarded", rewarded}});
    // The reward is announced before the hidden event, so a listener that settles the result on
    // hiding already knows about it.
    if (rewarded) Notify(Rewarded.OnAdReceivedRewardEvent, adUnitId, Reward{"reward", 1}, ad);
  }
  Notify(OnPlaybackEnded);
  Notify(CallbacksOf(format).OnAdHiddenEvent, adUnitId, ad);
}

void AdsService::FailDisplay(Format format, const std::string& adUnitId, const std::string& placement, int32_t code) {
  // Reports the ad last loaded for the unit, or a default AdInfo carrying just the placement when
  // none has loaded.
  AdInfo ad = units_[{format, adUnitId}].ad;
  ad.Placement = placement;
  Later(0, [format, adUnitId, ad, code](AdsService& self) {
    self.writer_.Write(Record{{"display_failed", FormatText(format)}, {"ad_unit", adUnitId},
                              {"placement", ad.Placement}, {"error", code}});
    self.Notify(self.CallbacksOf(format).OnAdDisplayFailedEvent, adUnitId, ErrorInfo{code, "the ad did not display"}, ad);
  });
}

// --- Banners

AdsService::BannerView* AdsService::FindBanner(const std::string& adUnitId, uint64_t viewId) {
  auto it = banners_.find(adUnitId);
  // The id must match as well as the unit: a banner destroyed and created again under the same
  // unit has a new id, so answers meant for the old view find nothing.
  return it == banners_.end() || it->second.id != viewId ? nullptr : &it->second;
}

bool AdsService::IsBannerVisible(const std::string& adUnitId) const {
  auto it = banners_.find(adUnitId);
  return it != banners_.end() && it->second.visible;
}

void AdsService::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  // One view per unit: a repeated call keeps the existing view and its position and starts no
  // load.
  if (banners_.count(adUnitId)) return;
  BannerView view;
  view.id = next_id_++;
  view.position = position;
  banners_[adUnitId] = view;
  ++banner_views_created_;
  LoadBanner(adUnitId, view.id);
}

void AdsService::LoadBanner(const std::string& adUnitId, uint64_t viewId) {
  ++load_count_;
  // As with full-screen ads, the outcome is drawn at the request, even if the view is destroyed
  // before the answer.
  const std::optional<int32_t> error = NextLoadError();
  Later(script_.loadDelayMs, [adUnitId, viewId, error](AdsService& self) {
    BannerView* view = self.FindBanner(adUnitId, viewId);
    if (!view) return;  // destroyed meanwhile
    if (error) {
      self.writer_.Write(Record{{"load", AdFormats::Banner}, {"ad_unit", adUnitId}, {"error", *error}});
      self.Notify(self.Banner.OnAdLoadFailedEvent, adUnitId, ErrorInfo{*error, "the ad did not load"});
      return;
    }
    // Set before the loaded event, so a handler that calls ShowBanner finds a loaded view and
    // schedules the payment there.
    view->loaded = true;
    view->ad = self.NewAd(AdFormats::Banner, adUnitId, kBannerRevenue);
    // The ad and the visibility are copied because a handler of the loaded event may destroy the
    // view, which would leave the pointer dangling.
    const AdInfo ad = view->ad;
    const bool visible = view->visible;
    self.writer_.Write(Record{{"load", AdFormats::Banner}, {"ad_unit", adUnitId}, {"result", "loaded"}});
    self.Notify(self.Banner.OnAdLoadedEvent, adUnitId, ad);
    // Uses the visibility from before the event. A banner first shown by the handler is paid
    // through ShowBanner, and testing the current flag here would pay it twice. The second lookup
    // drops the payment if the handler destroyed the view.
    if (visible && self.FindBanner(adUnitId, viewId)) {
      self.writer_.Write(Record{{"paid", ad.Revenue}, {"currency", kCurrency}, {"format", AdFormats::Banner}, {"ad_unit", adUnitId}});
      self.Notify(self.Banner.OnAdRevenuePaidEvent, adUnitId, ad);
    }
  });
}

void AdsService::SetBannerBackgroundColor(const std::string& adUnitId, Color color) {
  // Without a banner view the colour is dropped silently, not kept for a later one.
  if (auto it = banners_.find(adUnitId); it != banners_.end()) it->second.background = color;
}

void AdsService::ShowBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end()) {
    writer_.LogWarning("ShowBanner: there is no banner view of " + adUnitId);
    return;
  }
  BannerView& view = it->second;
  // Showing a visible banner again writes no record and pays nothing; hiding and showing it again
  // counts as a new show.
  if (view.visible) return;
  view.visible = true;
  writer_.Write(Record{{"shown", AdFormats::Banner}, {"ad_unit", adUnitId}});
  if (!view.loaded) return;  // paid once it loads
  Later(0, [adUnitId, viewId = view.id](AdsService& self) {
    const BannerView* shown = self.FindBanner(adUnitId, viewId);
    // A banner hidden or destroyed before this runs is not paid.
    if (!shown || !shown->visible) return;
    const AdInfo ad = shown->ad;
    self.writer_.Write(Record{{"paid", ad.Revenue}, {"currency", kCurrency}, {"format", AdFormats::Banner}, {"ad_unit", adUnitId}});
    self.Notify(self.Banner.OnAdRevenuePaidEvent, adUnitId, ad);
  });
}

void AdsService::HideBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  // Hiding an unknown or already hidden banner does nothing, so each hidden record matches a real
  // change.
  if (it == banners_.end() || !it->second.visible) return;
  it->second.visible = false;
  writer_.Write(Record{{"hidden", AdFormats::Banner}, {"ad_unit", adUnitId}});
}

void AdsService::DestroyBanner(const std::string& adUnitId) {
  // Erasing the view is enough to retire its pending work, because that work looks the view up by
  // id. A unit without a view writes no record.
  if (banners_.erase(adUnitId)) writer_.Write(Record{{"destroyed", AdFormats::Banner}, {"ad_unit", adUnitId}});
}

void AdsService::ClickBanner(const std::string& adUnitId) {
  auto it = banners_.find(adUnitId);
  if (it == banners_.end() || !it->second.visible || !it->second.loaded) return;
  // Copied because a handler of the clicked event may destroy the banner before the expanded event
  // and the delayed collapse use the ad.
  const AdInfo ad = it->second.ad;
  writer_.Write(Record{{"clicked", AdFormats::Banner}, {"ad_unit", adUnitId}});
  Notify(Banner.OnAdClickedEvent, adUnitId, ad);
  Notify(Banner.OnAdExpandedEvent, adUnitId, ad);
  // The collapse does not look the view up again, so it is reported even if the banner was hidden
  // or destroyed while expanded.
  Later(script_.playMs, [adUnitId, ad](AdsService& self) { self.Notify(self.Banner.OnAdCollapsedEvent, adUnitId, ad); });
}

}  // namespace tovak::sdk::ads
