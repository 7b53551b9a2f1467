/*
 * Runs SqliteStore against real files in temporary folders and checks what it leaves behind from
 * outside: through a separate raw connection, the captured log lines, the file's bytes, or a
 * second open. The early tests cover opening, from new files to refused and damaged ones and rows
 * that do not decode; the middle ones cover what a save writes, rolls back or keeps pending, and
 * what closing does. The last test forks a child that saves in a loop until it is killed, then has
 * the parent inspect the file. Scopes matter throughout: a store commits its pending writes in its
 * destructor, so a block's end is often the step under test.
 */
#include "engine/prefs/sqlite_store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cstdint>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/prefs/prefs_test_util.h"
#include "engine/prefs/store_fault_test_util.h"
#include "engine/testing/kill_harness.h"
#include "engine/testing/log_capture.h"

namespace tovak::engine {
namespace {

using prefs_test::RawDb;
using prefs_test::TempDir;

// Binary mode keeps the bytes exact for before-and-after comparisons. A file that cannot be opened
// gives an empty string, the same as an empty file.
std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(SqliteStoreTest, OpenMakesTheFoldersAndAVersionedWalFile) {
  TempDir dir;
  // None of the three folders exists yet, so opening has to create the whole chain before SQLite
  // can make the file.
  const auto file = dir / "a/b/c/app.prefs.sqlite";
  {
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->File(), file);
    store->SetString("s", "text");
    store->SetInt("i", -3);
    store->SetFloat("f", 1.0f);
    ASSERT_TRUE(store->Save());
  }
  ASSERT_TRUE(std::filesystem::is_regular_file(file));
  RawDb raw(file);
  // WAL mode is recorded in the file itself, so a fresh connection reports it without having set
  // it.
  EXPECT_EQ(raw.Column("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
  EXPECT_EQ(raw.Column("PRAGMA user_version"), std::vector<std::string>{"1"});
  EXPECT_EQ(raw.Column("SELECT name FROM pragma_table_info('prefs') ORDER BY cid"),
            (std::vector<std::string>{"key", "kind", "value"}));
  // Kinds are stored as 0/1/2 and floats as their bits, so NaN survives (a REAL NaN would be NULL).
  EXPECT_EQ(raw.Row("s"), std::make_pair(0, std::string("text")));
  EXPECT_EQ(raw.Row("i"), std::make_pair(1, std::string("-3")));
  // The expected text is the bit pattern read as an integer: 1.0f is 0x3F800000, stored as
  // 1065353216.
  EXPECT_EQ(raw.Row("f"), std::make_pair(2, std::to_string(std::bit_cast<uint32_t>(1.0f))));
}

TEST(SqliteStoreTest, OpenRefusesWhatIsNotAStoreAndLeavesItAlone) {
  TempDir dir;
  struct Case {
    std::string name;
    // Called inside the loop, so a case's file is made just before it is opened, not while the
    // table is being built.
    std::function<std::filesystem::path()> make;
    std::string reason;  // empty: any reason
  };
  const std::vector<Case> cases = {
      {"text file",
       [&] {
         // The text lacks the header SQLite expects, so the integrity check's first read fails and
         // its message is passed on as it is.
         std::ofstream(dir / "text") << std::string(4096, 'x');
         return dir / "text";
       },
       "file is not a database"},
      {"directory",
       [&] {
         std::filesystem::create_directory(dir / "folder");
         return dir / "folder";
       },
       ""},
      {"under a file",
       [&] {
         std::ofstream(dir / "plain") << "x";
         return dir / "plain" / "app.prefs.sqlite";
       },
       ""},
      {"other database",
       [&] {
         // The schema version stays 0 but one table exists, so Inspect does not take the file for
         // a new one and refuses it.
         RawDb(dir / "other").Exec("CREATE TABLE scores (name TEXT, points INTEGER)");
         return dir / "other";
       },
       "it holds other tables and is not a prefs store"},
      {"newer store",
       [&] {
         // The version is compared before the columns are looked at, so 2 > 1 decides the message
         // here.
         RawDb(dir / "newer")
             .Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, kind INTEGER, value); PRAGMA user_version = 2");
         return dir / "newer";
       },
       "it was written by a newer version (schema 2)"},
      {"wrong columns",
       [&] {
         // Version 1 is accepted, so the refusal comes from preparing the SELECT over key, kind
         // and value; SQLite's own message ends up in the parentheses.
         RawDb(dir / "columns").Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY, data); PRAGMA user_version = 1");
         return dir / "columns";
       },
       "it is not a prefs store (no such column: kind)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = c.make();
    // The folder and the path below a plain file have no bytes to compare; they get an empty
    // string and skip the check at the end.
    const std::string before = std::filesystem::is_regular_file(file) ? ReadFile(file) : "";
    testing::LogCapture log;
    EXPECT_EQ(SqliteStore::Open(file), nullptr);
    const auto errors = log.Texts(LogLevel::Error);
    // An ASSERT, because the lines below index errors[0].
    ASSERT_EQ(errors.size(), 1u);
    const std::string prefix = "Prefs store '" + file.string() + "' could not be opened: ";
    EXPECT_EQ(errors[0].substr(0, prefix.size()), prefix);
    if (!c.reason.empty()) {
      EXPECT_EQ(errors[0].substr(prefix.size()), c.reason);
    }
    if (std::filesystem::is_regular_file(file)) {
      // Comparing inside EXPECT_TRUE keeps a mismatch from printing both files' contents.
      EXPECT_TRUE(ReadFile(file) == before) << "the file was changed";
    }
  }
}

// Damage (SQLite finds the file is not a database, or a broken page) is told apart from a file that cannot
// be used for another reason; either way the file is left as it was.
TEST(SqliteStoreTest, TryOpenTellsADamagedFileFromAnUnusableOne) {
  using Failure = SqliteStore::OpenFailure;
  using prefs_test::Damage;
  TempDir dir;
  struct Case {
    std::string name;
    std::function<std::string()> bytes;
    bool readOnlyFolder;
    Failure failure;
    std::string error;  // how it starts
  };
  // The inner lambda runs after the outer one has returned, so it copies the damage kind; a
  // reference to that parameter would dangle. The folder outlives both and can be captured by
  // reference.
  auto damaged = [&](Damage damage) { return [&, damage] { return prefs_test::DamagedStoreBytes(damage, dir / "scratch"); }; };
  auto store = [&] {
    prefs_test::WriteStoreWithRows(dir / "scratch");
    return ReadFile(dir / "scratch");
  };
  // The truncated file keeps half its bytes plus 100, and the damaged page replaces bytes 4096 to
  // 8191, the table's root. The intact store fails in the read-only folder because WAL mode needs
  // companion files that cannot be made there, which says nothing against the file itself.
  const std::vector<Case> cases = {
      {"random bytes", damaged(Damage::RandomBytes), false, Failure::Damaged, "file is not a database"},
      {"truncated store", damaged(Damage::TruncatedStore), false, Failure::Damaged, "database disk image is malformed"},
      {"damaged page", damaged(Damage::DamagedPage), false, Failure::Damaged, "database disk image is malformed"},
      {"store in a read-only folder", store, true, Failure::Unusable, "unable to open database file"},
      {"empty file in a read-only folder", [] { return std::string(); }, true, Failure::Unusable, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto file = dir / (c.name + ".sqlite");
    // The fixture is built before the failing file system is installed, so making it is not
    // affected by the refusals.
    const std::string bytes = c.bytes();
    prefs_test::WriteBytes(file, bytes);
    SqliteStore::Opening opening;
    {
      prefs_test::FailingFileSystem folder;
      folder.SetReadOnlyFolder(c.readOnlyFolder);
      opening = SqliteStore::TryOpen(file);
    }
    EXPECT_EQ(opening.store, nullptr);
    EXPECT_EQ(opening.failure, c.failure);
    // An empty expected start matches whatever the error is, since substr(0, 0) is empty too.
    EXPECT_EQ(opening.error.substr(0, c.error.size()), c.error) << opening.error;
    EXPECT_TRUE(ReadFile(file) == bytes) << "the file was changed";
  }
  // A file that is not a prefs store is not damaged: it is another program's.
  RawDb(dir / "other").Exec("CREATE TABLE scores (name TEXT, points INTEGER)");
  // The pages read back intact and only Inspect refuses the file, so the damaged flag stays false.
  EXPECT_EQ(SqliteStore::TryOpen(dir / "other").failure, Failure::Unusable);
}

TEST(SqliteStoreTest, StoredRowsOfTheWrongShapeAreSkippedWithAWarning) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  {
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    store->SetInt("good", 5);
    ASSERT_TRUE(store->Save());
  }
  // The value column has no declared type, so SQLite keeps '12' as text and 5 as an integer
  // instead of converting them. 4294967296 is 2^32, above the int32 limit of 2147483647, and -1 is
  // below the range of 32 unsigned bits. The last row fails on its key, a blob where DecodeRow
  // wants text.
  RawDb(file).Exec(
      "INSERT INTO prefs VALUES ('bad-kind', 7, 'x'), ('int-too-big', 1, 4294967296), ('text-as-int', 0, 5),"
      " ('negative-float-bits', 2, -1), ('int-as-text', 1, '12'), ('null', 1, NULL), ('real', 2, 1.5),"
      " (x'00ff', 0, 'blob key')");
  testing::LogCapture log;
  auto store = SqliteStore::Open(file);
  ASSERT_NE(store, nullptr);
  EXPECT_EQ(store->GetInt("good"), 5);
  // One warning for each of the eight bad rows. The loop below asks for seven, leaving out the
  // blob key.
  EXPECT_EQ(log.Count(LogLevel::Warning), 8u);
  EXPECT_TRUE(log.Contains(
      LogLevel::Warning,
      "Prefs store '" + file.string() + "': ignoring the stored key 'bad-kind', its kind or value is not valid"));
  for (const char* key :
       {"bad-kind", "int-too-big", "text-as-int", "negative-float-bits", "int-as-text", "null", "real"})
    EXPECT_FALSE(store->HasKey(key)) << key;

  // Setting such a key again replaces the bad row.
  store->SetInt("bad-kind", 3);
  ASSERT_TRUE(store->Save());
  // The upsert replaces kind as well as value: kind 7 becomes 1, the one for integers.
  EXPECT_EQ(RawDb(file).Row("bad-kind"), std::make_pair(1, std::string("3")));
}

TEST(SqliteStoreTest, ASaveWritesOnlyTheKeysChangedSinceTheLastOne) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  auto store = SqliteStore::Open(file);
  ASSERT_NE(store, nullptr);
  store->SetString("a", "one");
  store->SetString("b", "two");
  store->SetString("c", "three");
  ASSERT_TRUE(store->Save());

  // Rows edited behind the store's back show which rows the later saves touch.
  RawDb raw(file);
  raw.SetText("a", "edited");
  raw.SetText("c", "edited");
  ASSERT_TRUE(store->Save());  // nothing pending: the file is not touched
  store->SetString("b", "TWO");
  store->SetString("a", "one");  // unchanged in memory: not written
  store->DeleteKey("c");
  store->SetInt("d", 4);
  ASSERT_TRUE(store->Save());
  // The outside edit survives because setting the value already in memory did not mark the key as
  // changed.
  EXPECT_EQ(raw.Row("a"), std::make_pair(0, std::string("edited")));
  EXPECT_EQ(raw.Row("b"), std::make_pair(0, std::string("TWO")));
  // The erase goes by key alone, so the row goes although its value had been edited outside.
  EXPECT_EQ(raw.Row("c"), std::nullopt);
  EXPECT_EQ(raw.Row("d"), std::make_pair(1, std::string("4")));

  store->DeleteAll();
  store->SetInt("e", 5);
  ASSERT_TRUE(store->Save());
  // The clear has to run before the upserts of the same batch, or it would take "e" away as well.
  EXPECT_EQ(raw.Column("SELECT key FROM prefs ORDER BY key"), std::vector<std::string>{"e"});
}

TEST(SqliteStoreTest, AFailedSaveRollsBackAndKeepsThePendingWrites) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  auto store = SqliteStore::Open(file);
  ASSERT_NE(store, nullptr);
  store->SetInt("x", 1);
  ASSERT_TRUE(store->Save());

  RawDb raw(file);
  // RAISE(ABORT) undoes only the failing statement and leaves the transaction open, so the store
  // has to roll back itself. The trigger is added after the store prepared its statements; SQLite
  // prepares them again when the schema changes.
  raw.Exec(
      "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' BEGIN SELECT RAISE(ABORT, 'refused'); END");
  store->DeleteAll();  // the batch: delete every row, then write x, y and poison
  store->SetInt("x", 2);
  store->SetString("y", "new");
  store->SetInt("poison", 3);
  testing::LogCapture log;
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(log.Texts(LogLevel::Error),
            std::vector<std::string>{"Prefs store '" + file.string() +
                                     "' could not save: refused; the changes stay pending"});
  EXPECT_TRUE(store->HasUnsavedChanges());
  EXPECT_EQ(store->GetInt("x"), 2);
  // Nothing of the failed batch reached the file, not even the delete that ran before the failure.
  EXPECT_EQ(raw.Column("SELECT key || '=' || value FROM prefs ORDER BY key"), std::vector<std::string>{"x=1"});

  // This needs the write lock, which the rollback has released.
  raw.Exec("DROP TRIGGER refuse");
  // Nothing is set again in between: the kept batch, its clear included, is what gets written now.
  EXPECT_TRUE(store->Save());
  EXPECT_FALSE(store->HasUnsavedChanges());
  EXPECT_EQ(raw.Column("SELECT key || '=' || value FROM prefs ORDER BY key"),
            (std::vector<std::string>{"poison=3", "x=2", "y=new"}));
}

TEST(SqliteStoreTest, TwoStoresOnOneFileBothSave) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  auto first = SqliteStore::Open(file);
  // Both stores have loaded an empty table by now, and neither sees the other's later writes in
  // memory.
  auto second = SqliteStore::Open(file);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  first->SetInt("first", 1);
  second->SetInt("second", 2);
  EXPECT_TRUE(first->Save());
  // Only changed keys are written, so this save leaves the row "first" in place although the
  // second store does not know it.
  EXPECT_TRUE(second->Save());
  first.reset();
  second.reset();
  auto reopened = SqliteStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetInt("first"), 1);
  EXPECT_EQ(reopened->GetInt("second"), 2);
}

TEST(SqliteStoreTest, ClosingKeepsPendingWrites) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  {
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    // No Save() follows: the commit has to come from the destructor at the end of the block.
    store->SetString("unsaved", "kept");
  }
  auto reopened = SqliteStore::Open(file);
  ASSERT_NE(reopened, nullptr);
  EXPECT_EQ(reopened->GetString("unsaved"), "kept");
}

// Changes that cannot be saved even at closing are lost, and the store says so rather than closing quietly.
TEST(SqliteStoreTest, ClosingWithChangesThatCannotBeSavedSaysTheyAreLost) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  testing::LogCapture log;
  {
    // Declared before the store so that it is destroyed after it: the store's closing save still
    // meets the full disk, and its connection is closed before the file system goes.
    prefs_test::FailingFileSystem disk;
    auto store = SqliteStore::Open(file);
    ASSERT_NE(store, nullptr);
    // Set only after the open, which has to write the new file's schema.
    disk.SetDiskFull(true);
    store->SetInt("coins", 5);
    EXPECT_FALSE(store->Save());
  }
  EXPECT_EQ(log.Texts(LogLevel::Error),
            (std::vector<std::string>{
                "Prefs store '" + file.string() + "' could not save: database or disk is full; the changes stay pending",
                "Prefs store '" + file.string() + "' closed with changes it could not save: they are lost"}));
}

// --- killed while saving ---------------------------------------------------------------------------------

constexpr int kCrashKeys = 200;

// The length depends on the counter alone, so the parent can rebuild the expected text from a
// stored counter. It runs from 0 to 120000 characters: counter 6 gives 120000 and counter 7 gives
// 0 again. The counter must not be negative, as the cast would turn a negative length into a huge
// one.
std::string Padding(int32_t counter) { return std::string(static_cast<size_t>(counter % 7 * 20000), 'p'); }

// Runs in the forked child: carries on from the saved counter, sets every key to the next value, saves, and
// so on until it is killed. It reports on the pipe before each save (-counter) and after it (counter), so a
// kill that follows a report lands in the save or just after it. Plain exit codes; no test macros here.
[[noreturn]] void SaveUntilKilled(const std::filesystem::path& file, testing::ChildReporter& reporter) {
  auto store = SqliteStore::Open(file);
  // _exit skips destructors and exit handlers, so the forked child does not run the parent's test
  // cleanup. The codes 10 and 11 tell a failed open from a failed save.
  if (!store) _exit(10);
  int32_t counter = store->GetInt("k0", 0);
  for (;;) {
    ++counter;
    // One value for all the keys makes a half-applied save show up as two different values.
    for (int k = 0; k < kCrashKeys; ++k) store->SetInt("k" + std::to_string(k), counter);
    store->SetString("padding", Padding(counter));  // a row that grows and shrinks moves pages around
    reporter.Report(-counter);
    if (!store->Save()) _exit(11);
    reporter.Report(counter);
  }
}

TEST(SqliteStoreTest, AKillWhileSavingLosesNothingSavedAndNeverCorruptsTheFile) {
  TempDir dir;
  const auto file = dir / "app.prefs.sqlite";
  int32_t reported = 0;
  testing::RunKillRounds<int32_t>(
      {.seed = 20240611u, .rounds = 6, .minReports = 1, .maxReports = 30},
      [&](testing::ChildReporter& reporter, uint32_t) { SaveUntilKilled(file, reporter); },
      [&](const int32_t& value) {
        // A negative report only announces a save, so it proves nothing about the file; a positive
        // one comes after Save() returned true.
        if (value > 0) reported = value;
      },
      [&](int round, const std::string& ended) {
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(ended, "") << "the child stopped by itself";
        {
          // The block closes this connection before the store opens the file.
          RawDb raw(file);
          EXPECT_EQ(raw.Column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
          // Every key comes from the same save, and that save is no older than the last one reported.
          const auto values = raw.Column("SELECT DISTINCT value FROM prefs WHERE key GLOB 'k*'");
          if (values.size() != 1u) {
            ADD_FAILURE() << "the keys come from " << values.size() << " saves";
            return false;
          }
          // Greater is allowed because the kill can land between the commit and its report: with 4
          // reported, the file may already hold 5.
          EXPECT_GE(std::stoi(values[0]), reported);
          // DISTINCT would hide missing rows, so the keys are counted as well.
          EXPECT_EQ(raw.Column("SELECT count(*) FROM prefs WHERE key GLOB 'k*'"),
                    std::vector<std::string>{std::to_string(kCrashKeys)});
          EXPECT_EQ(raw.Row("padding"), std::make_pair(0, Padding(std::stoi(values[0]))));
        }
        auto store = SqliteStore::Open(file);
        if (!store) {
          ADD_FAILURE() << "the file does not open again";
          return false;
        }
        EXPECT_GE(store->GetInt("k0"), reported);
        EXPECT_EQ(store->GetInt("k0"), store->GetInt("k" + std::to_string(kCrashKeys - 1)));
        // The EXPECT checks above do not leave the lambda, so their failures are picked up here.
        return !::testing::Test::HasFailure();
      });
  // Without one completed save reported, the comparisons above would have been against 0 and shown
  // nothing.
  EXPECT_GT(reported, 0);
}

}  // namespace
}  // namespace tovak::engine
