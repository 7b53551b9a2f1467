// lifecycle_soak: runs the engine's random lifecycle worlds over a range of seeds, for longer than the test
// run does, and prints each seed that breaks a contract (with what broke) so it can be replayed with --trace.
//
//   lifecycle_soak FIRST LAST [--objects N] [--frames N] [--trace]
//
// Exits 0 when every seed held, 1 when one broke, 2 on bad arguments. A crash (or a sanitizer report)
// names the seed it happened in on stderr.

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include <unistd.h>

#include "engine/testing/lifecycle_soak.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TOVAK_HAS_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define TOVAK_HAS_ASAN 1
#endif
#ifdef TOVAK_HAS_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace {

volatile std::sig_atomic_t g_seed_known = 0;
char g_seed_line[64] = {};

void WriteSeedLine() {
  if (g_seed_known) {
    ssize_t ignored = write(STDERR_FILENO, g_seed_line, std::strlen(g_seed_line));
    (void)ignored;
  }
}

extern "C" void OnFatalSignal(int signal) {
  WriteSeedLine();
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

bool ParseCount(const char* text, uint64_t& out) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (!text[0] || *end != '\0') return false;
  out = value;
  return true;
}

int Usage() {
  std::cerr << "usage: lifecycle_soak FIRST LAST [--objects N] [--frames N] [--trace]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  using tovak::engine::testing::LifecycleSoakOptions;
  using tovak::engine::testing::RunLifecycleSoak;
  if (argc < 3) return Usage();
  uint64_t first = 0;
  uint64_t last = 0;
  if (!ParseCount(argv[1], first) || !ParseCount(argv[2], last) || last < first) return Usage();
  LifecycleSoakOptions options;
  for (int i = 3; i < argc; ++i) {
    const std::string arg = argv[i];
    uint64_t value = 0;
    if (arg == "--trace") {
      options.trace = [](const std::string& line) { std::cout << line << '\n'; };
    } else if ((arg == "--objects" || arg == "--frames") && i + 1 < argc && ParseCount(argv[i + 1], value) &&
               value > 0 && value < 1000000) {
      (arg == "--objects" ? options.objects : options.frames) = static_cast<int>(value);
      ++i;
    } else {
      return Usage();
    }
  }

  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) std::signal(signal, OnFatalSignal);
#ifdef TOVAK_HAS_ASAN
  __sanitizer_set_death_callback(WriteSeedLine);
#endif

  uint64_t failed = 0;
  for (uint64_t seed = first; seed <= last; ++seed) {
    std::snprintf(g_seed_line, sizeof g_seed_line, "crashed in seed %llu\n", static_cast<unsigned long long>(seed));
    g_seed_known = 1;
    const auto result = RunLifecycleSoak(seed, options);
    if (!result.ok()) {
      ++failed;
      std::cout << "seed " << seed << " FAILED: " << result.failure << std::endl;
    }
    if (seed == last) break;  // the range may end at the largest seed
  }
  g_seed_known = 0;
  std::cout << (last - first + 1) << " seeds, " << failed << " failed" << std::endl;
  return failed == 0 ? 0 : 1;
}
