#pragma once
// Facts about the application and the device that game code reads; tests set them.

#include <string>

namespace tovak::engine {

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

class Screen {
 public:
  static int width() { return Application::facts().screenWidth; }
  static int height() { return Application::facts().screenHeight; }
  static float dpi() { return Application::facts().screenDpi; }
};

}  // namespace tovak::engine
