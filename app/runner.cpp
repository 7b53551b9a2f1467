#include "app/runner.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <limits>
#include <optional>
#include <thread>

#include "app/boot.h"
#include "app/display_setup.h"
#include "app/scene.h"
#include "app/store_opening.h"
#include "engine/async/scheduler.h"
#include "engine/async/thread_pool.h"
#include "engine/audio/audio_output.h"
#include "engine/core/application.h"
#include "engine/core/clock.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/random.h"
#include "engine/prefs/data_directory.h"
#include "engine/prefs/prefs.h"
#include "engine/render/screenshot_display.h"
#include "engine/ui/input_script_player.h"
#include "game/foundation/text/date_utils.h"
#include "game/services/analytics/analytic_attribution.h"
#include "game/services/device/native_utils_device.h"
#include "game/shell/config/game_configs.h"
#include "game/shell/startup/shipped_achievements.h"
#include "sdk/ads/ads_service.h"
#include "sdk/analytics/analytics_service.h"
#include "sdk/attribution/attribution_service.h"
#include "sdk/crash/crash_reporter.h"
#include "sdk/device/device_bridge.h"
#include "sdk/gameservices/game_services.h"
#include "sdk/purchasing/purchasing_service.h"
#include "sdk/push/push_service.h"
#include "sdk/remoteconfig/make_source.h"
#include "sdk/remoteconfig/remote_config_service.h"
#include "sdk/remoteconfig/scripted_source.h"

namespace tovak::app {
namespace {

std::atomic<bool> g_stop_requested{false};

extern "C" void OnStopSignal(int) { g_stop_requested.store(true); }

void PaceFrame(std::chrono::steady_clock::time_point& next, int targetFrameRate) {
  if (targetFrameRate <= 0) return;
  const auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
      std::chrono::duration<double>(1.0 / targetFrameRate));
  next += frame;
  const auto now = std::chrono::steady_clock::now();
  if (next < now) next = now;  // fell behind: do not try to catch up
  std::this_thread::sleep_until(next);
}

// The clocks of a --fixed-step run: the engine's and the game's UTC time both start where the wall clock
// stands and then move by exactly one frame each frame. Static: the services keep reading the UTC time
// after the run's own objects are gone.
class FixedStepClocks {
 public:
  static FixedStepClocks& Instance() {
    static FixedStepClocks clocks;
    return clocks;
  }
  void Start(int64_t utcMilliseconds) {
    start_utc_ms_ = utcMilliseconds;
    micros_ = 0;
    utc_.SetUtcMilliseconds(start_utc_ms_);
  }
  // One frame at `framesPerSecond` (60 when the engine names none), kept in whole microseconds.
  void AdvanceFrame(int framesPerSecond) {
    const int64_t step = 1000000 / (framesPerSecond > 0 ? framesPerSecond : 60);
    micros_ += step;
    engine_.AdvanceMicros(step);
    utc_.SetUtcMilliseconds(UtcMilliseconds());
  }
  int64_t UtcMilliseconds() const { return start_utc_ms_ + micros_ / 1000; }
  engine::ManualClock& EngineClock() { return engine_; }
  const game::IUtcClock& UtcClock() const { return utc_; }

 private:
  engine::ManualClock engine_;
  game::ManualUtcClock utc_;
  int64_t start_utc_ms_ = 0;
  int64_t micros_ = 0;
};

}  // namespace

int Run(const Options& options) {
  using namespace tovak::engine;
  static StderrLogSink stderrSink;
  Debug::AddSink(&stderrSink);

  if (options.seed) Random::InitState(*options.seed);
  DeviceFacts facts = ReadHostDeviceFacts();
  facts.packageId = "com.tovak." + options.app;
  Application::SetFacts(facts);
  // The window, the off-screen screenshot or nothing; a window sets the screen's size to its own.
  std::unique_ptr<render::IDisplay> display = OpenDisplay(options);
  if (!display) {
    Debug::RemoveSink(&stderrSink);
    return 1;
  }
  // The window's sound; destroyed before the display, which ends SDL.
  std::unique_ptr<IAudioOutput> sound = OpenSound(*display);

  const std::filesystem::path dataDir = options.dataDir ? std::filesystem::path(*options.dataDir) : DefaultDataDirectory();
  std::optional<AppStores> stores = OpenAppStores(dataDir, options.app, std::chrono::system_clock::now());
  if (!stores) {
    Debug::RemoveSink(&stderrSink);
    return 1;
  }

  std::shared_ptr<sdk::remoteconfig::IConfigSource> remoteConfigSource;
  if (options.remoteConfig) {
    remoteConfigSource = sdk::remoteconfig::MakeSource(*options.remoteConfig);  // checked by ParseOptions
  } else {
    // Without the option the server has no values of its own: the fetch succeeds at once with none, so
    // the start-up is not held by failing fetches and their retries (the leaderboards wait for the sync),
    // and the packaged values apply rather than those a run with the option left behind.
    auto none = std::make_shared<sdk::remoteconfig::ScriptedSource>(nlohmann::json::object());
    none->SetIdentity("none");
    remoteConfigSource = std::move(none);
  }
  sdk::remoteconfig::RemoteConfigService::SetDefaultInstance(
      sdk::remoteconfig::RemoteConfigService::Create(stores->remoteConfig, remoteConfigSource));

  auto purchasing = sdk::purchasing::PurchasingService::Create(stores->purchasing);
  if (options.purchaseOutcome) purchasing->SetPurchaseOutcome(*options.purchaseOutcome);
  sdk::purchasing::PurchasingService::SetDefaultInstance(purchasing);

  FixedStepClocks& fixedStep = FixedStepClocks::Instance();
  sdk::gameservices::UtcClock gameServicesClock;
  if (options.fixedStep) {
    fixedStep.Start(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count());
    game::DateUtils::SetClock(&fixedStep.UtcClock());
    gameServicesClock = [] { return FixedStepClocks::Instance().UtcMilliseconds(); };
  }
  auto gameServices = sdk::gameservices::GameServices::Create(stores->gameServices, gameServicesClock);
  if (options.gameAccountSignIn) gameServices->GameAccount().SetSignInStatus(*options.gameAccountSignIn);
  if (options.signInFailures) gameServices->Authentication().FailNextCalls(*options.signInFailures, "The sign-in service refused the request");
  if (options.leaderboardsFailure) gameServices->Leaderboards().SetFailure(*options.leaderboardsFailure);
  if (options.gameServicesDelayMs) gameServices->Context().SetAnswerDelayMs(*options.gameServicesDelayMs);
  // The platform's game account knows the achievements the app ships with, as its console would.
  gameServices->GameAccount().DefineAchievements(game::ShippedAchievementIds());
  sdk::gameservices::GameServices::SetDefaultInstance(gameServices);

  // Analytics, attribution and the crash reporter write what the game reports as JSON lines a person can read.
  auto jsonLines = [&](const char* suffix) {
    return std::make_shared<sdk::analytics::JsonLinesFile>(dataDir / (options.app + suffix));
  };
  sdk::analytics::AnalyticsService::SetDefaultInstance(std::make_shared<sdk::analytics::AnalyticsService>(jsonLines(".analytics.jsonl")));
  sdk::attribution::AttributionService::SetDefaultInstance(
      std::make_shared<sdk::attribution::AttributionService>(jsonLines(".attribution.jsonl")));
  sdk::crash::CrashReporter::SetDefaultInstance(std::make_shared<sdk::crash::CrashReporter>(jsonLines(".crash.jsonl")));
  // The ad network's stand-in writes what it shows and pays.
  auto ads = sdk::ads::AdsService::Create(jsonLines(".ads.jsonl"));
  if (options.ads) ads->SetScript(*options.ads);
  sdk::ads::AdsService::SetDefaultInstance(ads);

  // The device's services and push messaging, as the options script them; what the game asks is recorded.
  auto device = std::make_shared<sdk::device::DeviceBridge>(jsonLines(".device.jsonl"));
  if (options.openLinks) device->SetLinkLauncher(std::make_shared<sdk::device::LinkLauncher>());
  if (options.micPermission) device->SetPermission(game::DeviceUtils::microphonePermissionStr, *options.micPermission);
  if (options.reviewFails) device->FailNextReviewRequests(std::numeric_limits<int>::max());
  device->SetInstalledPackages(options.installedApps);
  if (options.deviceId) device->SetDeviceUniqueIdentifier(*options.deviceId);
  if (options.memoryMb) device->SetSystemMemorySize(*options.memoryMb);
  sdk::device::DeviceBridge::SetDefaultInstance(device);
  auto push = sdk::push::PushService::Create(jsonLines(".push.jsonl"));
  if (options.pushPermission) push->SetPermissionAnswer(*options.pushPermission);
  const std::string deviceId = device->DeviceUniqueIdentifier();
  push->SetToken(options.pushToken.value_or("push-" + (deviceId.empty() ? options.app : deviceId)));
  sdk::push::PushService::SetDefaultInstance(push);

  std::signal(SIGINT, OnStopSignal);
  std::signal(SIGTERM, OnStopSignal);

  int exitCode = 0;
  {
    SteadyClock steadyClock;
    IClock& clock = options.fixedStep ? static_cast<IClock&>(fixedStep.EngineClock()) : steadyClock;
    AudioOutput::Set(sound.get());
    Engine engine(clock);
    Prefs::SetStore(stores->prefs);
    // The app's packaged configuration; the attribution provider starts with its tokens.
    if (const auto app = game::ParseTovakApp(options.app)) game::GameConfigs::SelectApp(*app);
    game::AnalyticAttribution::SetConfigs(game::GameConfigs::Instance().AttributionBuildConfig());
    BootGame(engine);
    Debug::Log("tovak: " + options.app + " started");
    // Its application root runs the start-up and saves the player on quit.
    BuildScene(!dynamic_cast<render::HeadlessDisplay*>(display.get()));
    // The script's screenshots are drawn off-screen; headless, where nothing touches SDL, they say that
    // none can be taken.
    std::optional<InputScriptPlayer> input;
    if (options.input) {
      input.emplace(*options.input);
      if (!dynamic_cast<render::HeadlessDisplay*>(display.get()))
        input->SetScreenshotHook([](const std::filesystem::path& file) { return render::WriteScreenshot(file); });
      input->Start();
    }

    auto next = std::chrono::steady_clock::now();
    int64_t frames = 0;
    while (!engine.IsQuitting()) {
      if (g_stop_requested.load() || (options.frames && frames >= *options.frames)) {
        engine.Quit();
        break;
      }
      if (!display->PumpEvents()) {  // the window was closed
        engine.Quit();
        break;
      }
      engine.Tick();
      display->Present();
      ++frames;
      if (options.fixedStep) {
        // The frame's background work (jobs, the saved data's commit) ends before the next frame, as if
        // it took no time, so what it brings back arrives at the same frame on any machine.
        engine.GetScheduler().Pool().WaitIdle();
        Prefs::FinishWriting();
        fixedStep.AdvanceFrame(engine.TargetFrameRate());
      } else
        PaceFrame(next, engine.TargetFrameRate());
    }
    if (!display->Finish()) exitCode = 1;
    // A fetch still waiting for a slow server must not hold up the pool's shutdown.
    sdk::remoteconfig::RemoteConfigService::DefaultInstance()->AbortFetches();
    if (!Prefs::Save()) exitCode = 1;
    Prefs::Detach();
    Debug::Log("tovak: stopped after " + std::to_string(frames) + " frames");
  }
  AudioOutput::Set(nullptr);
  Prefs::SetStore(nullptr);
  stores.reset();  // the saved data's store closes here; one that cannot save its last changes says so
  Debug::RemoveSink(&stderrSink);
  return exitCode;
}

}  // namespace tovak::app
