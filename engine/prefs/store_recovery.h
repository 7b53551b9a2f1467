#pragma once
// Opening a store the player can do without when it is damaged (saved settings and progress, a cache): the
// damaged file is kept aside under a name that says so (damaged_file.h), one error line tells it, and a
// new store starts in its place. The player hears of it through DamagedStoreReports.

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/sqlite_store.h"

namespace tovak::engine {

struct DamagedStore {
  std::string what;              // what the store holds, as the log line names it ("the saved data")
  std::filesystem::path file;    // where it was, and where the new store is
  std::filesystem::path keptAs;  // where the damaged file is now
  std::string reason;            // what SQLite found
};

// `what` names the store in the log lines ("the saved data"); `now` stamps the kept file's name. nullptr,
// after one error line, when the file cannot be opened for another reason than damage (it is left as it
// is), or when the damaged one cannot be moved aside or no new store opens. Main thread, at start-up.
std::unique_ptr<SqliteStore> OpenStoreOrStartOver(const std::filesystem::path& file, std::string_view what,
                                                  std::chrono::system_clock::time_point now);

// The hook that tells the player of a store started over: the shell sets the listener once its message
// box exists. Reports made before that wait for it; each is delivered once. Main thread only.
class DamagedStoreReports {
 public:
  using Listener = std::function<void(const DamagedStore&)>;

  // Delivers the waiting reports to `listener` at once; an empty listener makes later reports wait.
  static void SetListener(Listener listener);
  static void Report(DamagedStore damaged);
};

}  // namespace tovak::engine
