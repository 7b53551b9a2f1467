#pragma once
// Test helpers for the prefs tests: a temporary folder, and a plain SQLite connection for looking at (and
// tampering with) a store's file from the outside.

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace tovak::engine::prefs_test {

// A fresh folder under the system's temp folder, removed with everything in it.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovak-prefs-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// A second connection to a store's file. Exec runs constant SQL; the typed helpers bind their arguments.
class RawDb {
 public:
  explicit RawDb(const std::filesystem::path& file) {
    if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
      throw std::runtime_error("cannot open " + file.string());
    sqlite3_busy_timeout(db_, 5000);
  }
  ~RawDb() { sqlite3_close_v2(db_); }
  RawDb(const RawDb&) = delete;
  RawDb& operator=(const RawDb&) = delete;

  void Exec(const std::string& sql) {
    char* message = nullptr;
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
      std::string text = message ? message : "?";
      sqlite3_free(message);
      throw std::runtime_error("sql failed: " + text + " in: " + sql);
    }
  }

  // The first column of every row of a constant query, as text.
  std::vector<std::string> Column(const std::string& sql) {
    sqlite3_stmt* statement = Prepare(sql);
    std::vector<std::string> out;
    while (sqlite3_step(statement) == SQLITE_ROW) out.push_back(Text(statement, 0));
    sqlite3_finalize(statement);
    return out;
  }

  // The stored row of one key: (kind, value as text), or nothing.
  std::optional<std::pair<int, std::string>> Row(const std::string& key) {
    sqlite3_stmt* statement = Prepare("SELECT kind, value FROM prefs WHERE key = ?1");
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::pair<int, std::string>> out;
    if (sqlite3_step(statement) == SQLITE_ROW) out.emplace(sqlite3_column_int(statement, 0), Text(statement, 1));
    sqlite3_finalize(statement);
    return out;
  }

  void SetText(const std::string& key, const std::string& value) {
    sqlite3_stmt* statement = Prepare("UPDATE prefs SET kind = 0, value = ?2 WHERE key = ?1");
    sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(statement, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(statement);
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE) throw std::runtime_error("update failed");
  }

  sqlite3* get() { return db_; }

 private:
  sqlite3_stmt* Prepare(const std::string& sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
      throw std::runtime_error(std::string("prepare failed: ") + sqlite3_errmsg(db_));
    return statement;
  }
  static std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(statement, column))) : "<null>";
  }

  sqlite3* db_ = nullptr;
};

}  // namespace tovak::engine::prefs_test
