#pragma once
// RecordSink: where the stand-ins of the analytics SDK, the attribution SDK and the crash reporter put what
// they were told, one JSON object per record. The app gives each a JsonLinesFile in its data folder, so a
// person can read what the game reported; tests give them a MemorySink and read the records back.
//
// Writes are locked: a sink may be shared by several stand-ins and written from any thread. A FlatRecord
// (a record of the calls made every frame) is kept without allocating once the sink is warm: the file
// writes its JSON text from a reused buffer, the memory sink packs it and builds its JSON when read.

#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sdk/analytics/flat_record.h"
#include "sdk/analytics/record.h"
#include "sdk/analytics/record_arena.h"

namespace tovak::sdk::analytics {

class RecordSink {
 public:
  virtual ~RecordSink() = default;
  // Each throws std::runtime_error when the record cannot be kept.
  virtual void Write(const Record& record) = 0;
  virtual void Write(const FlatRecord& record) = 0;
};

// Appends each record as one compact line, flushed at once so that a killed app keeps what it reported.
// The file is created on the first write, with its folder; texts that are not valid UTF-8 are written with
// U+FFFD in place of the bad bytes.
class JsonLinesFile final : public RecordSink {
 public:
  explicit JsonLinesFile(std::filesystem::path path);

  const std::filesystem::path& Path() const { return path_; }
  void Write(const Record& record) override;
  void Write(const FlatRecord& record) override;

  // Every record of the file, oldest first; a missing file gives none. A line that is not JSON (a write
  // cut by a kill) is skipped.
  static std::vector<Record> ReadAll(const std::filesystem::path& path);

 private:
  // Appends `line_` (a record's text and its line end) to the file.
  void WriteLine();

  std::filesystem::path path_;
  std::mutex mutex_;
  std::ofstream out_;
  std::string line_;
};

// Keeps the records in memory; for tests.
class MemorySink final : public RecordSink {
 public:
  void Write(const Record& record) override;
  void Write(const FlatRecord& record) override;
  // Every record kept, oldest first.
  std::vector<Record> Records() const;
  // Makes room now for `bytes` of packed flat records, so that keeping them allocates nothing; e.g. before
  // a run whose frames must not allocate.
  void Reserve(size_t bytes);
  void Clear();

 private:
  mutable std::mutex mutex_;
  // The order of every record: flat records packed, the others as their index in `objects_`.
  RecordArena kept_;
  std::vector<Record> objects_;
};

// One stand-in's side of its sink: scripted call failures for tests, and a sink that cannot keep a record
// gives one error line in the engine log (until a write works again) instead of failing the game's call.
class RecordWriter {
 public:
  // `serviceName` prefixes the lines ("[analytics] ..."). A null sink keeps nothing.
  RecordWriter(std::string serviceName, std::shared_ptr<RecordSink> sink);

  // Throws std::runtime_error("<service name>: call failed") while scripted failures remain, using one up.
  void BeginCall();
  void Write(const Record& record);
  void Write(const FlatRecord& record);
  // The next `count` calls fail (0 stops failing).
  void FailNextCalls(int count);
  void LogError(const std::string& message) const;
  void LogWarning(const std::string& message) const;

  const std::shared_ptr<RecordSink>& Sink() const { return sink_; }

 private:
  template <class R>
  void Keep(const R& record);

  std::string name_;
  std::shared_ptr<RecordSink> sink_;
  std::mutex mutex_;
  int fail_next_ = 0;
  bool sink_failing_ = false;
};

}  // namespace tovak::sdk::analytics
