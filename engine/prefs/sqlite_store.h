#pragma once
// The app's store: one SQLite file per app, in WAL mode. Every row is read into memory when the file is
// opened; writes land in memory at once, and Save() commits the keys changed since the last successful
// save in one transaction. A crash or kill loses at most the writes not yet saved.

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/cached_store.h"

namespace tovak::engine {

class SqliteStore final : public CachedStore {
 public:
  // Why an open failed. Damaged: SQLite finds the file is not a database or has a broken page (the check
  // at open reads every page). Unusable: anything else (no access, a read-only folder, another program's
  // lock, another program's database, a newer version's store); the file may be fine.
  enum class OpenFailure { None, Damaged, Unusable };
  struct Opening {
    std::unique_ptr<SqliteStore> store;  // null when the open failed
    OpenFailure failure = OpenFailure::None;
    std::string error;  // why it failed, one line
  };

  // Creates the parent folders and the file as needed. nullptr (and an error line) when the file cannot be
  // opened or is not a prefs store. Another opener of the same file waits for this one's saves.
  static std::unique_ptr<SqliteStore> Open(const std::filesystem::path& file);
  // Open without the error line, for a caller that decides what a failure means. A file that fails the
  // check is left as it was (nothing is written to it before the check passes).
  static Opening TryOpen(const std::filesystem::path& file);

  // Commits the writes still pending, then closes the file. NOTE: when that last commit fails, those
  // writes are lost (an error line says so).
  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  const std::filesystem::path& File() const { return file_; }

 protected:
  bool Commit(const PrefTable& table, std::string& error) override;
  std::string Name() const override { return "Prefs store '" + file_.string() + "'"; }

 private:
  struct Database;
  SqliteStore(std::filesystem::path file, std::unique_ptr<Database> database);

  std::filesystem::path file_;
  std::unique_ptr<Database> db_;
};

}  // namespace tovak::engine
