/*
 * Tries the store file and, if SQLite finds it damaged, sets it aside and tries the same path once
 * more. A replacement that opens is passed on as a DamagedStore, which goes straight to the
 * listener or into a queue that the next non-empty listener drains. Listener and queue are one
 * state for the whole process with no lock, so the calls must stay on one thread.
 */
#include "engine/prefs/store_recovery.h"

#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "engine/prefs/damaged_file.h"

namespace tovak::engine {
namespace {

struct Reports {
  DamagedStoreReports::Listener listener;
  std::vector<DamagedStore> waiting;
};

Reports& GetReports() {
  static Reports reports;
  return reports;
}

// An empty text comes back as it is. The cast to unsigned char matters because toupper is
// undefined for negative values, which a plain char can hold.
std::string Capitalized(std::string_view text) {
  std::string out(text);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

}  // namespace

std::unique_ptr<SqliteStore> OpenStoreOrStartOver(const std::filesystem::path& file, std::string_view what,
                                                  std::chrono::system_clock::time_point now) {
  const std::string where = std::string(what) + " in '" + file.string() + "'";
  SqliteStore::Opening opening = SqliteStore::TryOpen(file);
  if (opening.store) return std::move(opening.store);
  // Only damage goes further: a file that fails for another reason may hold good data and must not
  // be moved.
  if (opening.failure != SqliteStore::OpenFailure::Damaged) {
    Debug::LogError("Cannot open " + where + ": " + opening.error);
    return nullptr;
  }
  std::string error;
  const std::optional<std::filesystem::path> kept = SetDamagedFileAside(file, now, error);
  if (!kept) {
    Debug::LogError("Cannot start over " + where + ", which is damaged (" + opening.error + "): " + error);
    return nullptr;
  }
  const std::string damaged = Capitalized(where) + " is damaged (" + opening.error + "): it is kept as '" +
                              kept->filename().string() + "'";
  SqliteStore::Opening fresh = SqliteStore::TryOpen(file);
  if (!fresh.store) {
    Debug::LogError(damaged + ", and no new one opens: " + fresh.error);
    return nullptr;
  }
  Debug::LogError(damaged + " and a new one is started");
  DamagedStoreReports::Report({std::string(what), file, *kept, opening.error});
  return std::move(fresh.store);
}

void DamagedStoreReports::SetListener(Listener listener) {
  Reports& reports = GetReports();
  reports.listener = std::move(listener);
  if (!reports.listener) return;
  // The queue is emptied before the first call, so what is delivered here does not reach a later
  // listener again.
  std::vector<DamagedStore> waiting = std::move(reports.waiting);
  reports.waiting.clear();
  for (const DamagedStore& damaged : waiting) reports.listener(damaged);
}

void DamagedStoreReports::Report(DamagedStore damaged) {
  Reports& reports = GetReports();
  if (reports.listener) {
    reports.listener(damaged);
  } else {
    reports.waiting.push_back(std::move(damaged));
  }
}

}  // namespace tovak::engine
