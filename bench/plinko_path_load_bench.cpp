// Loading the Plinko path data: the game's own decompress-and-parse (ReadRecordedPaths: libbrotli's
// stream decoder, then the streaming reader into the model) against the floor of the same run, the
// brotli command-line tool decompressing the same file (its process start included) plus a plain
// nlohmann::json::parse of the text into a tree. BM_PathLoadToFloorRatio alternates the two and
// reports "ratio" (the game's time over the floor's; it must stay under 1.5). For a closer look,
// BM_OneShotDecodeAndTreeParse is the library's one-shot decoder plus the same tree parse, with no
// process to start.
//
// The data is the packaged "Data/PathData" when it exists; otherwise a synthetic file of its shape:
// boards of 8, 12 and 16 peg rows, 10 paths per slot, 150 points per path, written as the recorder
// writes it (4 decimals) at the best quality.

#include <benchmark/benchmark.h>

#include <brotli/decode.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/resources/resources.h"
#include "game/games/plinko/brotli_tools.h"
#include "game/games/plinko/recorded_paths_loader.h"

namespace {

using namespace tovak;
using game::BrotliTools;

std::vector<uint8_t> SyntheticPathData() {
  game::RowDataWrapper wrapper;
  std::vector<game::RowData>& rows = wrapper.RowData.emplace();
  uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
  };
  for (int32_t rowCount : {8, 12, 16}) {
    game::RowData& row = rows.emplace_back(rowCount);
    for (int32_t slot = 0; slot <= rowCount; ++slot) {
      game::PathData& slotPaths = row.PathData.emplace_back(slot);
      for (int32_t p = 0; p < game::PathData::PathLimit; ++p) {
        std::vector<engine::Vector2> points;
        float x = (next() - 0.5f) * 40.0f, y = 480.0f;
        for (int i = 0; i < 150; ++i) {
          x += (next() - 0.5f) * 12.0f;
          y -= 6.4f + next();
          points.push_back({x, y});
        }
        slotPaths.Paths.emplace_back(std::move(points));
      }
    }
  }
  const std::string text = game::ToJsonValue(wrapper).dump();
  return BrotliTools::CompressBytes(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

struct PathFile {
  std::vector<uint8_t> bytes;
  std::filesystem::path path;  // the same bytes on disk, for the command-line tool
  bool packaged = false;

  ~PathFile() {
    std::error_code error;
    if (!path.empty()) std::filesystem::remove(path, error);
  }
};

const PathFile& Data() {
  static PathFile file;
  if (!file.path.empty()) return file;
  if (engine::Resources::Exists(game::kRecordedPathsResource)) {
    file.bytes = *engine::Resources::LoadBytes(game::kRecordedPathsResource);
    file.packaged = true;
  } else {
    file.bytes = SyntheticPathData();
  }
  file.path = std::filesystem::temp_directory_path() / ("tovak_path_data_bench_" + std::to_string(::getpid()) + ".br");
  std::ofstream out(file.path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
  return file;
}

// The command-line tool's output for the file, read through a pipe; none when it could not run.
std::optional<std::string> DecompressWithTool(const std::filesystem::path& path) {
  const std::string command = "brotli -d -c '" + path.string() + "'";
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return std::nullopt;
  std::string text;
  char buffer[1 << 16];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  if (::pclose(pipe) != 0) return std::nullopt;
  return text;
}

// The floor once: the tool's decompression, then the tree parse. False when the tool could not run.
bool RunFloor(const PathFile& data) {
  const std::optional<std::string> text = DecompressWithTool(data.path);
  if (!text) return false;
  nlohmann::json tree = nlohmann::json::parse(*text);
  benchmark::DoNotOptimize(tree);
  return true;
}

void Describe(benchmark::State& state) {
  state.counters["compressed_kb"] = static_cast<double>(Data().bytes.size()) / 1024.0;
  state.counters["packaged"] = Data().packaged ? 1 : 0;
}

void BM_LoadRecordedPaths(benchmark::State& state) {
  const PathFile& data = Data();
  for (auto _ : state) {
    auto wrapper = game::ReadRecordedPaths(data.bytes);
    benchmark::DoNotOptimize(wrapper);
  }
  Describe(state);
}
BENCHMARK(BM_LoadRecordedPaths)->Unit(benchmark::kMillisecond);

void BM_ToolAndTreeParseFloor(benchmark::State& state) {
  const PathFile& data = Data();
  for (auto _ : state) {
    if (!RunFloor(data)) {
      state.SkipWithError("the brotli command-line tool did not run");
      return;
    }
  }
  Describe(state);
}
BENCHMARK(BM_ToolAndTreeParseFloor)->Unit(benchmark::kMillisecond);

void BM_OneShotDecodeAndTreeParse(benchmark::State& state) {
  const PathFile& data = Data();
  const size_t size = BrotliTools::DecompressBytes(data.bytes).size();
  std::string text(size, '\0');
  for (auto _ : state) {
    size_t decoded = text.size();
    if (BrotliDecoderDecompress(data.bytes.size(), data.bytes.data(), &decoded, reinterpret_cast<uint8_t*>(text.data())) !=
        BROTLI_DECODER_RESULT_SUCCESS) {
      state.SkipWithError("the one-shot decoder failed");
      return;
    }
    nlohmann::json tree = nlohmann::json::parse(text);
    benchmark::DoNotOptimize(tree);
  }
  Describe(state);
}
BENCHMARK(BM_OneShotDecodeAndTreeParse)->Unit(benchmark::kMillisecond);

void BM_PathLoadToFloorRatio(benchmark::State& state) {
  const PathFile& data = Data();
  using Clock = std::chrono::steady_clock;
  Clock::duration game{}, floor{};
  for (auto _ : state) {
    const auto start = Clock::now();
    auto wrapper = game::ReadRecordedPaths(data.bytes);
    benchmark::DoNotOptimize(wrapper);
    const auto middle = Clock::now();
    if (!RunFloor(data)) {
      state.SkipWithError("the brotli command-line tool did not run");
      return;
    }
    const auto end = Clock::now();
    game += middle - start;
    floor += end - middle;
  }
  state.counters["ratio"] = std::chrono::duration<double>(game) / std::chrono::duration<double>(floor);
  Describe(state);
}
BENCHMARK(BM_PathLoadToFloorRatio)->Unit(benchmark::kMillisecond);

}  // namespace
