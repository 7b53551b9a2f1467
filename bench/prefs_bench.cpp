// The app's key-value store saving: one Save() committing 100 changed keys (ints, floats and short
// strings, among 400 unchanged ones) to a SqliteStore in a temp folder. WAL with synchronous=FULL, so
// the figure includes waiting for the disk; it is wall time. It must stay under 5 ms on the development
// machine.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_store.h"

namespace {

using namespace tovak::engine;

class TempFolder {
 public:
  TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tovak-prefs-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_SqliteSave100ChangedKeys(benchmark::State& state) {
  TempFolder folder;
  auto store = folder.Path().empty() ? nullptr : SqliteStore::Open(folder.Path() / "bench.prefs.sqlite");
  if (!store) {
    state.SkipWithError("cannot open a store in the temp folder");
    return;
  }
  for (int i = 0; i < 400; ++i) store->SetString("unchanged." + std::to_string(i), "a value that stays the same");
  std::vector<std::string> keys;
  for (int i = 0; i < 100; ++i) keys.push_back("changed." + std::to_string(i));
  store->Save();

  int32_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (size_t i = 0; i < keys.size(); ++i) {
      switch (i % 3) {
        case 0: store->SetInt(keys[i], round); break;
        case 1: store->SetFloat(keys[i], static_cast<float>(round) * 0.5f); break;
        default: store->SetString(keys[i], "value " + std::to_string(round)); break;
      }
    }
    state.ResumeTiming();
    if (!store->Save()) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SqliteSave100ChangedKeys)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
