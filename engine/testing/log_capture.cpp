/*
 * Keeps log lines in memory so that a test can query them by level and text. The object is a sink
 * from construction to destruction: Write appends to one list and the queries scan it in arrival
 * order. One mutex guards that list, so lines may arrive from other threads while a test reads.
 */
#include "engine/testing/log_capture.h"

namespace tovak::engine::testing {

LogCapture::LogCapture() { Debug::AddSink(this); }
// Unregistering happens in the destructor body, before the mutex and the list are destroyed.
LogCapture::~LogCapture() { Debug::RemoveSink(this); }

void LogCapture::Write(LogLevel level, std::string_view message) {
  std::lock_guard lock(mutex_);
  lines_.push_back({level, std::string(message)});
}

std::vector<LogLine> LogCapture::Lines() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock, so later writes do not disturb the caller's iteration.
  return lines_;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& line : lines_)
    if (line.level == level) out.push_back(line.text);
  return out;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.level == level && line.text == text) return true;
  return false;
}

bool LogCapture::ContainsSubstring(LogLevel level, std::string_view part) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.level == level && line.text.find(part) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  std::lock_guard lock(mutex_);
  size_t n = 0;
  for (const auto& line : lines_) n += line.level == level;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace tovak::engine::testing
