/*
 * Carries records from a service's call to a file or to memory. RecordWriter stands in front:
 * BeginCall plays out scripted failures, and its Write passes the record to the sink and turns a
 * sink's exception into a log line. JsonLinesFile builds each line in a shared buffer and appends
 * it to a file it opens when first needed. MemorySink keeps flat records packed and JSON objects
 * whole, with one arena holding the order of both.
 */
#include "sdk/analytics/record_sink.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "engine/core/debug.h"
#include "sdk/analytics/flat_record_json.h"

namespace tovak::sdk::analytics {

JsonLinesFile::JsonLinesFile(std::filesystem::path path) : path_(std::move(path)) {}

namespace {

std::string Dumped(const Record& record) {
  return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void JsonLinesFile::Write(const Record& record) {
  // The text is made before the lock is taken, so other writers wait only for the file. The flat
  // overload builds straight in the shared `line_` and has to lock first.
  std::string text = Dumped(record);
  std::lock_guard lock(mutex_);
  line_.swap(text);
  WriteLine();
}

void JsonLinesFile::Write(const FlatRecord& record) {
  std::lock_guard lock(mutex_);
  line_.clear();
  // AppendJson refuses text that is not valid UTF-8; the JSON object's dump then replaces the bad
  // bytes.
  if (!AppendJson(record, line_)) line_ = Dumped(record.ToRecord());
  WriteLine();
}

// The caller must hold `mutex_` and have put the record's text in `line_`. After a failed open the
// stream is still not open, so the next record tries again.
void JsonLinesFile::WriteLine() {
  line_ += '\n';
  if (!out_.is_open()) {
    std::error_code ignored;
    // An error here is ignored because the open that follows fails in that case and reports it.
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ignored);
    out_.open(path_, std::ios::app | std::ios::binary);
    if (!out_) throw std::runtime_error("cannot open " + path_.string());
  }
  out_.write(line_.data(), static_cast<std::streamsize>(line_.size()));
  out_.flush();
  if (!out_) {
    // NOTE: a stream that failed stays failed; close it so the next record tries the file afresh.
    out_.close();
    out_.clear();
    throw std::runtime_error("cannot write " + path_.string());
  }
}

std::vector<Record> JsonLinesFile::ReadAll(const std::filesystem::path& path) {
  std::vector<Record> records;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // With exceptions turned off, a line that cannot be parsed comes back as a discarded value.
    Record record = Record::parse(line, nullptr, false);
    if (!record.is_discarded()) records.push_back(std::move(record));
  }
  return records;
}

void MemorySink::Write(const Record& record) {
  std::lock_guard lock(mutex_);
  // Taken before the push, the size is the index that the new object is about to get.
  kept_.AppendReference(objects_.size());
  objects_.push_back(record);
}

void MemorySink::Write(const FlatRecord& record) {
  std::lock_guard lock(mutex_);
  kept_.Append(record);
}

std::vector<Record> MemorySink::Records() const {
  std::lock_guard lock(mutex_);
  std::vector<Record> records;
  // Both callbacks run under the lock, so they must not call back into this sink.
  kept_.ForEach([&](Record&& record) { records.push_back(std::move(record)); },
                [&](uint64_t index) { records.push_back(objects_[index]); });
  return records;
}

void MemorySink::Reserve(size_t bytes) {
  std::lock_guard lock(mutex_);
  kept_.Reserve(bytes);
}

void MemorySink::Clear() {
  std::lock_guard lock(mutex_);
  kept_.Clear();
  objects_.clear();
}

RecordWriter::RecordWriter(std::string serviceName, std::shared_ptr<RecordSink> sink)
    : name_(std::move(serviceName)), sink_(std::move(sink)) {}

void RecordWriter::BeginCall() {
  std::lock_guard lock(mutex_);
  if (fail_next_ <= 0) return;
  --fail_next_;
  throw std::runtime_error(name_ + ": call failed");
}

// Writes without holding `mutex_`, which guards only the failure state, so a slow sink does not
// hold up BeginCall. An error is logged only when writing goes from working to failing: fail,
// fail, success, fail gives two lines.
template <class R>
void RecordWriter::Keep(const R& record) {
  if (!sink_) return;
  std::string failure;
  try {
    sink_->Write(record);
  } catch (const std::exception& e) {
    failure = e.what();
  }
  std::lock_guard lock(mutex_);
  if (failure.empty()) {
    sink_failing_ = false;
  } else if (!sink_failing_) {
    sink_failing_ = true;
    LogError(failure + ": records are dropped until a write works again");
  }
}

void RecordWriter::Write(const Record& record) { Keep(record); }
void RecordWriter::Write(const FlatRecord& record) { Keep(record); }

void RecordWriter::FailNextCalls(int count) {
  std::lock_guard lock(mutex_);
  // Replaces what was left of an earlier count instead of adding to it.
  fail_next_ = count;
}

void RecordWriter::LogError(const std::string& message) const {
  engine::Debug::LogError("[" + name_ + "] " + message);
}
void RecordWriter::LogWarning(const std::string& message) const {
  engine::Debug::LogWarning("[" + name_ + "] " + message);
}

}  // namespace tovak::sdk::analytics
