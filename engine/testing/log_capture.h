#pragma once
// Captures engine log lines for assertions. Installs itself for its lifetime; the app's stderr sink is
// not involved, so captured lines do not clutter the test output.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/debug.h"

namespace tovak::engine::testing {

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogCapture final : public ILogSink {
 public:
  LogCapture();
  ~LogCapture() override;
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  void Write(LogLevel level, std::string_view message) override;

  std::vector<LogLine> Lines() const;
  std::vector<std::string> Texts(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;      // a line of that level equal to text
  bool ContainsSubstring(LogLevel level, std::string_view part) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<LogLine> lines_;
};

}  // namespace tovak::engine::testing
