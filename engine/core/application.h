#pragma once
// Facts about the application and the device that game code reads; tests set them.

#include <optional>
#include <string>

#include "engine/core/math.h"

namespace tovak::engine {

enum class ScreenOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeLeft = 3, LandscapeRight = 4, AutoRotation = 5 };

enum class NetworkReachability { NotReachable = 0, ReachableViaCarrierDataNetwork = 1, ReachableViaLocalAreaNetwork = 2 };

struct DeviceFacts {
  std::string platform = "Linux";
  std::string appVersion = "1.0.0";
  std::string packageId = "com.tovak.app";
  std::string deviceModel = "PC";
  std::string deviceName = "localhost";
  std::string deviceUniqueIdentifier;
  int systemMemorySizeMb = 4096;
  int screenWidth = 1080;
  int screenHeight = 1920;
  float screenDpi = 420;
  ScreenOrientation screenOrientation = ScreenOrientation::Portrait;
  std::optional<Rect> screenSafeArea;  // in pixels; none: the whole screen
  NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;
};

// Reads the host's facts (model, name, memory, machine id); the rest keep their defaults.
DeviceFacts ReadHostDeviceFacts();

// Main thread only.
class Application {
 public:
  static const DeviceFacts& facts();
  static void SetFacts(DeviceFacts facts);
  static DeviceFacts& MutableFacts();

  static const std::string& platform() { return facts().platform; }
  static const std::string& version() { return facts().appVersion; }
  static const std::string& identifier() { return facts().packageId; }
  static NetworkReachability internetReachability() { return facts().internetReachability; }

  static int targetFrameRate();
  static void SetTargetFrameRate(int fps);  // <= 0: as fast as the loop runs
  static bool isFocused();
  static bool isPaused();
  static bool isQuitting();  // true from the quit broadcast on
};

class SystemInfo {
 public:
  static const std::string& deviceModel() { return Application::facts().deviceModel; }
  static const std::string& deviceName() { return Application::facts().deviceName; }
  static const std::string& deviceUniqueIdentifier() { return Application::facts().deviceUniqueIdentifier; }
  static int systemMemorySize() { return Application::facts().systemMemorySizeMb; }
};

// The setters are for tests and the app's options; main thread only.
class Screen {
 public:
  static int width() { return Application::facts().screenWidth; }
  static int height() { return Application::facts().screenHeight; }
  static float dpi() { return Application::facts().screenDpi; }
  static ScreenOrientation orientation() { return Application::facts().screenOrientation; }
  // The part of the screen that notches and system bars leave free, in pixels from the lower left.
  static Rect safeArea() {
    const DeviceFacts& f = Application::facts();
    return f.screenSafeArea.value_or(Rect{0, 0, static_cast<float>(f.screenWidth), static_cast<float>(f.screenHeight)});
  }

  static void SetSize(int width, int height) {
    Application::MutableFacts().screenWidth = width;
    Application::MutableFacts().screenHeight = height;
  }
  static void SetDpi(float dpi) { Application::MutableFacts().screenDpi = dpi; }
  static void SetOrientation(ScreenOrientation o) { Application::MutableFacts().screenOrientation = o; }
  static void SetSafeArea(std::optional<Rect> area) { Application::MutableFacts().screenSafeArea = area; }
};

}  // namespace tovak::engine
