#pragma once
// AdsService: the stand-in of the ad-mediation SDK. It initialises, loads and "plays" banners,
// interstitials and rewarded videos, and tells the game through its notifications, each on the main
// thread in a later frame:
//
//   InitializeSdk                  OnSdkInitializedEvent(success) after the initialisation delay
//   LoadInterstitial/RewardedAd    OnAdLoadedEvent or OnAdLoadFailedEvent after the load delay
//   ShowInterstitial/RewardedAd    next frame: OnAdDisplayedEvent and OnAdRevenuePaidEvent, then after the
//                                  play time (rewarded, watched to the end: OnAdReceivedRewardEvent)
//                                  OnAdHiddenEvent; or OnAdDisplayFailedEvent
//   CreateBanner                   loads the banner view: OnAdLoadedEvent or OnAdLoadFailedEvent
//   ShowBanner                     the view is on screen; OnAdRevenuePaidEvent when it is loaded
//   ClickBanner (the viewer)       OnAdClickedEvent, OnAdExpandedEvent, after the play time OnAdCollapsedEvent
//
// A shown ad is used up; a display failure keeps it ready (the SDK does not take it back). What it shows
// and pays goes to its record sink, one JSON object per line:
//
//   {"initialize":["unit-a"],"consent":true}         {"initialized":true}
//   {"load":"REWARDED","ad_unit":"unit-a","result":"loaded"}   {"load":...,"error":204}
//   {"shown":"REWARDED","ad_unit":"unit-a","placement":"fortune_wheel_rewarded"}
//   {"paid":0.02,"currency":"USD","format":"REWARDED","ad_unit":"unit-a","placement":"..."}
//   {"closed":"REWARDED","ad_unit":"unit-a","rewarded":false}   {"display_failed":...,"error":-4205}
//
// A throwing subscriber is logged and the other notifications still go out. Main thread only (the
// answers need the running engine).

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/event.h"
#include "sdk/ads/ads_script.h"
#include "sdk/ads/ads_types.h"
#include "sdk/analytics/record_sink.h"

namespace tovak::sdk::ads {

using AdEvent = engine::Event<const std::string& /*adUnitId*/, const AdInfo&>;
using AdErrorEvent = engine::Event<const std::string&, const ErrorInfo&>;
using AdDisplayFailedEvent = engine::Event<const std::string&, const ErrorInfo&, const AdInfo&>;
using AdRewardEvent = engine::Event<const std::string&, const Reward&, const AdInfo&>;

// The notifications of one full-screen ad format.
struct FullScreenCallbacks {
  AdEvent OnAdLoadedEvent;
  AdErrorEvent OnAdLoadFailedEvent;
  AdEvent OnAdDisplayedEvent;
  AdDisplayFailedEvent OnAdDisplayFailedEvent;
  AdEvent OnAdHiddenEvent;
  AdEvent OnAdRevenuePaidEvent;
};

struct RewardedCallbacks : FullScreenCallbacks {
  AdRewardEvent OnAdReceivedRewardEvent;
};

struct BannerCallbacks {
  AdEvent OnAdLoadedEvent;
  AdErrorEvent OnAdLoadFailedEvent;
  AdEvent OnAdClickedEvent;
  AdEvent OnAdExpandedEvent;
  AdEvent OnAdCollapsedEvent;
  AdEvent OnAdRevenuePaidEvent;
};

// A full-screen ad now playing, for whatever shows it to a person (the app's window draws a placeholder).
struct AdPlayback {
  std::string format;  // "INTER" or "REWARDED"
  std::string adUnitId;
  std::string placement;
  int32_t playMs = 0;      // from its display to its close
  bool skippable = false;  // the viewer may close it early (interstitials)
};

class AdsService : public std::enable_shared_from_this<AdsService> {
 public:
  // The impression prices it pays, in US dollars.
  static constexpr double kBannerRevenue = 0.0005;
  static constexpr double kInterstitialRevenue = 0.01;
  static constexpr double kRewardedRevenue = 0.02;

  // A null sink keeps nothing.
  static std::shared_ptr<AdsService> Create(std::shared_ptr<analytics::RecordSink> sink);

  // The instance the game uses. Without one installed, the first call makes one over a MemorySink.
  static std::shared_ptr<AdsService> DefaultInstance();
  // nullptr removes it.
  static void SetDefaultInstance(std::shared_ptr<AdsService> service);

  // --- The SDK's operations.
  void SetHasUserConsent(bool hasUserConsent) { has_user_consent_ = hasUserConsent; }
  bool HasUserConsent() const { return has_user_consent_; }
  void InitializeSdk(const std::vector<std::string>& adUnitIds);
  bool IsInitialized() const { return initialized_; }

  bool IsInterstitialReady(const std::string& adUnitId) const;
  void LoadInterstitial(const std::string& adUnitId);
  void ShowInterstitial(const std::string& adUnitId, const std::string& placement);

  bool IsRewardedAdReady(const std::string& adUnitId) const;
  void LoadRewardedAd(const std::string& adUnitId);
  void ShowRewardedAd(const std::string& adUnitId, const std::string& placement);

  // Makes the unit's banner view (hidden) and loads it; nothing while the unit has one.
  void CreateBanner(const std::string& adUnitId, BannerPosition position);
  void SetBannerBackgroundColor(const std::string& adUnitId, Color color);
  void ShowBanner(const std::string& adUnitId);
  void HideBanner(const std::string& adUnitId);
  void DestroyBanner(const std::string& adUnitId);

  engine::Event<bool> OnSdkInitializedEvent;
  // For a presenter: a full-screen ad is displayed, and it has closed (after its play time or a skip).
  engine::Event<const AdPlayback&> OnPlaybackStarted;
  engine::Event<> OnPlaybackEnded;
  FullScreenCallbacks Interstitial;
  RewardedCallbacks Rewarded;
  BannerCallbacks Banner;

  // --- Scripting, for tests and the app's options.
  void SetScript(AdsScript script) { script_ = std::move(script); }
  const AdsScript& Script() const { return script_; }
  // The next `count` initialisations fail, before the script decides.
  void FailNextInitializations(int count) { fail_initializations_ = count; }
  // The next `count` loads of any format fail with `code`, before the script decides.
  void FailNextLoads(int count, int32_t code);
  // The next `count` full-screen shows fail to display with `code`, before the script decides.
  void FailNextDisplays(int count, int32_t code);
  // The viewer taps the unit's banner (nothing unless it is on screen).
  void ClickBanner(const std::string& adUnitId);
  // The viewer skips the full-screen ad now playing: an interstitial closes at once; nothing for a
  // rewarded video (it cannot be skipped) or when none plays. True when it closed.
  bool SkipFullScreen();

  // --- What tests read.
  int InitializeCount() const { return initialize_count_; }
  int LoadCount() const { return load_count_; }
  bool IsFullScreenAdShowing() const { return full_screen_showing_; }
  bool HasBannerView(const std::string& adUnitId) const { return banners_.count(adUnitId) != 0; }
  bool IsBannerVisible(const std::string& adUnitId) const;
  int BannerViewsCreated() const { return banner_views_created_; }
  const std::shared_ptr<analytics::RecordSink>& Sink() const { return writer_.Sink(); }

 private:
  struct Token {
    explicit Token() = default;
  };

 public:
  // Only Create makes the token, so every service is owned by a shared_ptr (its answers keep it).
  AdsService(Token, std::shared_ptr<analytics::RecordSink> sink);

 private:
  enum class Format { Interstitial, Rewarded };
  struct FullScreenUnit {
    bool loading = false;
    bool ready = false;
    AdInfo ad;
  };
  struct BannerView {
    uint64_t id = 0;
    bool loaded = false;
    bool visible = false;
    BannerPosition position = BannerPosition::BottomCenter;
    Color background;
    AdInfo ad;
  };

  FullScreenCallbacks& CallbacksOf(Format format);
  static std::string_view FormatText(Format format);
  AdInfo NewAd(std::string_view format, const std::string& adUnitId, double revenue);
  std::optional<int32_t> NextLoadError();
  std::optional<int32_t> NextDisplayError();
  void LoadFullScreen(Format format, const std::string& adUnitId);
  void ShowFullScreen(Format format, const std::string& adUnitId, const std::string& placement);
  void FinishFullScreen(Format format, const std::string& adUnitId, AdInfo ad, uint64_t playId, bool skipped);
  void FailDisplay(Format format, const std::string& adUnitId, const std::string& placement, int32_t code);
  void LoadBanner(const std::string& adUnitId, uint64_t viewId);
  BannerView* FindBanner(const std::string& adUnitId, uint64_t viewId);

  // Runs `action` `delayMs` of real time later on the main thread (0: a later frame's update).
  void Later(int32_t delayMs, std::function<void(AdsService&)> action);
  // Raises one notification; a throwing subscriber is logged, never passed on.
  template <class Event, class... Args>
  void Notify(Event& event, const Args&... args);

  analytics::RecordWriter writer_;
  AdsScript script_;
  bool has_user_consent_ = false;
  bool initialized_ = false;
  int fail_initializations_ = 0;
  int fail_loads_ = 0;
  int32_t fail_load_code_ = ErrorCodes::NoFill;
  int fail_displays_ = 0;
  int32_t fail_display_code_ = ErrorCodes::AdDisplayFailed;
  std::map<std::pair<Format, std::string>, FullScreenUnit> units_;
  std::map<std::string, BannerView> banners_;
  bool full_screen_showing_ = false;
  struct Playing {
    uint64_t id = 0;
    Format format = Format::Interstitial;
    std::string adUnitId;
    AdInfo ad;
  };
  std::optional<Playing> playing_;  // displayed and not closed yet
  uint64_t next_id_ = 1;
  int initialize_count_ = 0;
  int load_count_ = 0;
  int banner_views_created_ = 0;
};

}  // namespace tovak::sdk::ads
