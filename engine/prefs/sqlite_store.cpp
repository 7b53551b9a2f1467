#include "engine/prefs/sqlite_store.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "engine/core/debug.h"

namespace tovak::engine {
namespace {

// Bump with a migration (Inspect, CreateSchema) when the table changes.
constexpr int kSchemaVersion = 1;
// How long a second opener of the same file waits for the lock before its statement fails.
constexpr int kBusyTimeoutMs = 5000;

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

struct ConnectionDeleter {
  void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};
using Connection = std::unique_ptr<sqlite3, ConnectionDeleter>;

std::string ErrorOf(sqlite3* db) { return sqlite3_errmsg(db); }

bool Prepare(sqlite3* db, const char* sql, Statement& out, std::string& error, unsigned flags = 0) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v3(db, sql, -1, flags, &raw, nullptr) != SQLITE_OK) {
    error = ErrorOf(db);
    sqlite3_finalize(raw);
    return false;
  }
  out.reset(raw);
  return true;
}

// Steps a statement that returns no rows to the end, then resets it and drops its bindings.
bool Run(sqlite3* db, sqlite3_stmt* statement, std::string& error) {
  int rc = sqlite3_step(statement);
  while (rc == SQLITE_ROW) rc = sqlite3_step(statement);
  if (rc != SQLITE_DONE) error = ErrorOf(db);  // read before the reset
  sqlite3_reset(statement);
  sqlite3_clear_bindings(statement);
  return rc == SQLITE_DONE;
}

bool RunOnce(sqlite3* db, const char* sql, std::string& error) {
  Statement statement;
  return Prepare(db, sql, statement, error) && Run(db, statement.get(), error);
}

// Runs a statement that yields one integer (a pragma or a count).
bool QueryInt(sqlite3* db, const char* sql, int64_t& out, std::string& error) {
  Statement statement;
  if (!Prepare(db, sql, statement, error)) return false;
  if (sqlite3_step(statement.get()) != SQLITE_ROW) {
    error = ErrorOf(db);
    return false;
  }
  out = sqlite3_column_int64(statement.get(), 0);
  return true;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  const int size = sqlite3_column_bytes(statement, column);  // after sqlite3_column_text, as SQLite asks
  return text ? std::string(text, static_cast<size_t>(size)) : std::string();
}

// Floats are stored as their 32 bits in an INTEGER column: SQLite turns a NaN REAL into NULL.
int64_t FloatBits(float value) { return std::bit_cast<uint32_t>(value); }

// A row as it was read: a value of the wrong type or range is refused, not coerced.
std::optional<PrefValue> DecodeRow(sqlite3_stmt* row) {
  if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
  const int64_t kind = sqlite3_column_int64(row, 1);
  const int valueType = sqlite3_column_type(row, 2);
  if (kind == static_cast<int64_t>(PrefKind::String) && valueType == SQLITE_TEXT) return PrefValue(ColumnText(row, 2));
  if (valueType != SQLITE_INTEGER) return std::nullopt;
  const int64_t number = sqlite3_column_int64(row, 2);
  if (kind == static_cast<int64_t>(PrefKind::Int) && number >= std::numeric_limits<int32_t>::min() &&
      number <= std::numeric_limits<int32_t>::max())
    return PrefValue(static_cast<int32_t>(number));
  if (kind == static_cast<int64_t>(PrefKind::Float) && number >= 0 && number <= std::numeric_limits<uint32_t>::max())
    return PrefValue(std::bit_cast<float>(static_cast<uint32_t>(number)));
  return std::nullopt;
}

}  // namespace

struct SqliteStore::Database {
  // Declared first so the statements are finalized before the connection closes.
  Connection connection;
  Statement begin;
  Statement commit;
  Statement rollback;
  Statement upsert;
  Statement erase;
  Statement eraseAll;

  sqlite3* db() const { return connection.get(); }

  // The statements every save uses, prepared once.
  bool PrepareStatements(std::string& error) {
    auto prepare = [&](const char* sql, Statement& out) {
      return Prepare(db(), sql, out, error, SQLITE_PREPARE_PERSISTENT);
    };
    // IMMEDIATE takes the write lock up front, so a busy file makes us wait at BEGIN rather than fail at COMMIT.
    return prepare("BEGIN IMMEDIATE", begin) && prepare("COMMIT", commit) && prepare("ROLLBACK", rollback) &&
           prepare(
               "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
               "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value",
               upsert) &&
           prepare("DELETE FROM prefs WHERE key = ?1", erase) && prepare("DELETE FROM prefs", eraseAll);
  }

  // Whether the file holds our table at a version we know (empty = a new file). Reads only.
  bool Inspect(bool& empty, std::string& error) {
    int64_t version = 0;
    int64_t objects = 0;
    if (!QueryInt(db(), "PRAGMA user_version", version, error) ||
        !QueryInt(db(), "SELECT count(*) FROM sqlite_schema", objects, error))
      return false;
    empty = version == 0 && objects == 0;
    if (empty) return true;
    if (version == 0) {
      error = "it holds other tables and is not a prefs store";
      return false;
    }
    if (version > kSchemaVersion) {
      error = "it was written by a newer version (schema " + std::to_string(version) + ")";
      return false;
    }
    Statement select;
    if (version < 0 || !Prepare(db(), "SELECT key, kind, value FROM prefs", select, error)) {
      error = "it is not a prefs store (" + (version < 0 ? "schema " + std::to_string(version) : error) + ")";
      return false;
    }
    return true;
  }

  bool CreateSchema(std::string& error) {
    static_assert(kSchemaVersion == 1, "write the migration");
    // WITHOUT ROWID: the key is the only index, so a save writes one b-tree.
    return RunOnce(db(),
                   "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID",
                   error) &&
           RunOnce(db(), "PRAGMA user_version = 1", error);
  }

  bool LoadRows(PrefTable& table, const std::filesystem::path& file, std::string& error) {
    Statement select;
    if (!Prepare(db(), "SELECT key, kind, value FROM prefs", select, error)) return false;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
      if (std::optional<PrefValue> value = DecodeRow(select.get())) {
        table.Load(ColumnText(select.get(), 0), std::move(*value));
      } else {
        Debug::LogWarning("Prefs store '" + file.string() + "': ignoring the stored key '" +
                          ColumnText(select.get(), 0) + "', its kind or value is not valid");
      }
    }
    if (rc != SQLITE_DONE) {
      error = ErrorOf(db());
      return false;
    }
    return true;
  }

  // Whether every page of the file reads back as SQLite wrote it. `damaged` tells a file that is not a
  // database or has a broken page from a check that could not run (no access, busy). Reads only.
  // NOTE: opening is lazy in SQLite: such a file fails only at its first read, here.
  bool CheckIntact(bool& damaged, std::string& error) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db(), "PRAGMA quick_check(1)", -1, &raw, nullptr);
    Statement check(raw);
    std::string problem;
    if (rc == SQLITE_OK) {
      while ((rc = sqlite3_step(raw)) == SQLITE_ROW) {
        if (std::string row = ColumnText(raw, 0); row != "ok" && problem.empty()) problem = std::move(row);
      }
    }
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
      const int primary = rc & 0xff;  // the extended codes are on
      damaged = primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
      error = ErrorOf(db());
      return false;
    }
    if (!problem.empty()) {
      damaged = true;
      for (char& c : problem)
        if (c == '\n') c = ' ';
      error = "database disk image is malformed (" + problem + ")";
      return false;
    }
    return true;
  }

  bool Open(const std::filesystem::path& file, PrefTable& table, bool& damaged, std::string& error) {
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    connection.reset(raw);  // SQLite may hand back a handle even when it fails
    if (rc != SQLITE_OK) {
      error = raw ? ErrorOf(raw) : sqlite3_errstr(rc);
      return false;
    }
    sqlite3_extended_result_codes(db(), 1);
    sqlite3_busy_timeout(db(), kBusyTimeoutMs);
    // Until the file has passed every check, closing must not fold a write-ahead log into it.
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // NOTE: the file is checked before anything is written to it, so one that is not ours stays as it was.
    bool empty = false;
    if (!CheckIntact(damaged, error) || !Inspect(empty, error)) return false;

    Statement mode;
    if (!Prepare(db(), "PRAGMA journal_mode = WAL", mode, error)) return false;
    if (sqlite3_step(mode.get()) != SQLITE_ROW) {
      error = ErrorOf(db());
      return false;
    }
    if (ColumnText(mode.get(), 0) != "wal") {
      error = "it cannot be put in WAL mode";
      return false;
    }
    mode.reset();
    // FULL: a commit is on disk when Save() returns, and a 100-key save still takes well under 5 ms here
    // (bench/prefs_bench.cpp).
    if (!RunOnce(db(), "PRAGMA synchronous = FULL", error)) return false;

    // Checked again under the write lock: another opener may have set up the same new file meanwhile.
    if (!RunOnce(db(), "BEGIN IMMEDIATE", error)) return false;
    const bool loaded = Inspect(empty, error) && (!empty || CreateSchema(error)) && LoadRows(table, file, error);
    std::string ignored;
    if (!loaded) {
      RunOnce(db(), "ROLLBACK", ignored);
      return false;
    }
    if (!RunOnce(db(), "COMMIT", error) || !PrepareStatements(error)) return false;
    sqlite3_db_config(db(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return true;
  }
};

SqliteStore::Opening SqliteStore::TryOpen(const std::filesystem::path& file) {
  Opening opening;
  auto fail = [&opening](OpenFailure failure, std::string why) {
    opening.failure = failure;
    opening.error = std::move(why);
    return std::move(opening);
  };
  if (file.empty()) return fail(OpenFailure::Unusable, "no file was given");
  if (file.has_parent_path()) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return fail(OpenFailure::Unusable, ec.message());
  }
  // Reading a damaged file in WAL mode makes its log and the log's index when they are not there yet.
  const std::filesystem::path companions[] = {file.string() + "-wal", file.string() + "-shm"};
  bool existed[std::size(companions)];
  for (size_t i = 0; i < std::size(companions); ++i) existed[i] = std::filesystem::exists(companions[i]);
  auto database = std::make_unique<Database>();
  PrefTable table;
  bool damaged = false;
  std::string error;
  if (!database->Open(file, table, damaged, error)) {
    database.reset();
    if (damaged) {
      // NOTE: so that a damaged file is kept as it was found; a log that was there is its own and stays.
      std::error_code ignored;
      for (size_t i = 0; i < std::size(companions); ++i)
        if (!existed[i]) std::filesystem::remove(companions[i], ignored);
    }
    return fail(damaged ? OpenFailure::Damaged : OpenFailure::Unusable, std::move(error));
  }
  opening.store.reset(new SqliteStore(file, std::move(database)));
  opening.store->UnlockedTable() = std::move(table);
  return opening;
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::filesystem::path& file) {
  Opening opening = TryOpen(file);
  if (!opening.store) Debug::LogError("Prefs store '" + file.string() + "' could not be opened: " + opening.error);
  return std::move(opening.store);
}

SqliteStore::SqliteStore(std::filesystem::path file, std::unique_ptr<Database> database)
    : file_(std::move(file)), db_(std::move(database)) {}

SqliteStore::~SqliteStore() {
  // A store closed with pending writes keeps them: nothing written is dropped on a clean close.
  if (HasUnsavedChanges() && !Save())
    Debug::LogError(Name() + " closed with changes it could not save: they are lost");
}

bool SqliteStore::Commit(const PrefTable& table, std::string& error) {
  if (!table.HasChanges()) return true;
  Database& d = *db_;
  sqlite3* db = d.db();
  auto write = [&]() -> bool {
    if (!Run(db, d.begin.get(), error)) return false;
    if (table.Cleared() && !Run(db, d.eraseAll.get(), error)) return false;
    for (const std::string& key : table.Changed()) {
      const PrefValue* value = table.Find(key);
      sqlite3_stmt* statement = value ? d.upsert.get() : d.erase.get();
      sqlite3_bind_text64(statement, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
      if (value) {
        sqlite3_bind_int(statement, 2, static_cast<int>(value->index()));
        if (const auto* text = std::get_if<std::string>(value))
          sqlite3_bind_text64(statement, 3, text->data(), text->size(), SQLITE_STATIC, SQLITE_UTF8);
        else if (const auto* number = std::get_if<int32_t>(value))
          sqlite3_bind_int64(statement, 3, *number);
        else
          sqlite3_bind_int64(statement, 3, FloatBits(std::get<float>(*value)));
      }
      if (!Run(db, statement, error)) return false;
    }
    return Run(db, d.commit.get(), error);
  };
  if (write()) return true;
  std::string ignored;
  if (!sqlite3_get_autocommit(db)) Run(db, d.rollback.get(), ignored);
  return false;
}

}  // namespace tovak::engine
