/*
 * Keeps the one set of device facts that Application, SystemInfo and Screen read, and forwards the
 * run state to the current Engine. ReadHostDeviceFacts only returns what it finds; the values take
 * effect when they are passed to SetFacts. Without an engine the queries give fixed answers: no
 * frame rate (-1), focused, neither paused nor quitting.
 */
#include "engine/core/application.h"

#include <unistd.h>

#include <fstream>
#include <sstream>

#include "engine/core/engine.h"

namespace tovak::engine {
namespace {

DeviceFacts& Facts() {
  static DeviceFacts facts;
  return facts;
}

// Empty when the file is missing or unreadable, which makes the caller keep its default.
std::string ReadFirstLine(const char* path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

DeviceFacts ReadHostDeviceFacts() {
  DeviceFacts facts;
  char host[256] = {};
  // One byte less than the buffer, so a name that is cut short still ends in the zero set above.
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) facts.deviceName = host;
  const std::string product = ReadFirstLine("/sys/devices/virtual/dmi/id/product_name");
  if (!product.empty()) facts.deviceModel = product;
  const std::string machineId = ReadFirstLine("/etc/machine-id");
  if (!machineId.empty()) facts.deviceUniqueIdentifier = machineId;
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long long kb = 0;
  while (meminfo >> key >> kb) {
    if (key == "MemTotal:") {
      // The file counts in kB: 16384000 becomes 16000 MB.
      facts.systemMemorySizeMb = static_cast<int>(kb / 1024);
      break;
    }
    // Skips the unit and the line end, so that the next read starts at a key.
    meminfo.ignore(256, '\n');
  }
  return facts;
}

const DeviceFacts& Application::facts() { return Facts(); }
void Application::SetFacts(DeviceFacts facts) { Facts() = std::move(facts); }
DeviceFacts& Application::MutableFacts() { return Facts(); }

int Application::targetFrameRate() {
  Engine* e = Engine::Current();
  return e ? e->TargetFrameRate() : -1;
}
void Application::SetTargetFrameRate(int fps) {
  if (Engine* e = Engine::Current()) e->SetTargetFrameRate(fps);
}
bool Application::isFocused() {
  Engine* e = Engine::Current();
  return e ? e->HasFocus() : true;
}
bool Application::isPaused() {
  Engine* e = Engine::Current();
  return e && e->IsPaused();
}
bool Application::isQuitting() {
  Engine* e = Engine::Current();
  return e && e->IsQuitting();
}

}  // namespace tovak::engine
