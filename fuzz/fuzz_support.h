#pragma once
// What every fuzz target shares: a log sink that drops the readers' warning lines, and a way to fail.

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/debug.h"

namespace tovak::fuzz {

class QuietSink final : public engine::ILogSink {
 public:
  void Write(engine::LogLevel, std::string_view) override {}
};

inline void SilenceLog() {
  static QuietSink sink;
  engine::Debug::AddSink(&sink);
}

// A broken property: report it and stop, so that libFuzzer keeps the input.
[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "property failed: %s\n", what);
  std::abort();
}

}  // namespace tovak::fuzz
