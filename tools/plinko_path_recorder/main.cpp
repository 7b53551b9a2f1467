// plinko_path_recorder: records the chip paths of every board of a Plinko app's packaged game model and
// writes them, as Brotli-compressed JSON, to the packaged resource "Data/PathData".
//
//   plinko_path_recorder [--config assets/Apps/Corvane/GameConfigs.json] [--out assets/Data/PathData.bytes]
//                        [--seed 1] [--paths 10]
//
// Run from the repository root. Every app's boards share the same three row counts, so one app's model
// serves all; the boards' peg and chip sizes come from it. The packaged file was made with the defaults:
//
//   cmake --build --preset dev --target plinko_path_recorder
//   ./build/dev/tools/plinko_path_recorder/plinko_path_recorder
//
// (about a minute; each kept fall is replayed by a play chip on the game's board and kept only when it
// lands in its slot, which game/games/plinko/recorded_paths_replay_test.cpp checks again.)

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/foundation/persistence/json_converters.h"
#include "game/games/plinko/brotli_tools.h"
#include "game/games/plinko/plinko_models.h"
#include "game/games/plinko/row_data.h"
#include "tools/plinko_path_recorder/path_recorder.h"

namespace {

using namespace tovak;

nlohmann::json ReadJsonFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  return nlohmann::json::parse(in);
}

// The boards of the packaged "plinko_model_v3" (held as a JSON value or as JSON text).
std::vector<tools::BoardToRecord> BoardsOf(const std::filesystem::path& configPath) {
  const nlohmann::json config = ReadJsonFile(configPath);
  nlohmann::json model = config.at("defaultConfig").at("plinko_model_v3");
  if (model.is_string()) model = nlohmann::json::parse(model.get<std::string>());
  const auto parsed = game::FromJsonValue<game::PlinkoModel>(model);
  std::vector<tools::BoardToRecord> boards;
  std::set<int32_t> seen;
  for (const game::PlinkoBoardModel& board : parsed.BoardModels.value_or(std::vector<game::PlinkoBoardModel>{})) {
    const int32_t rows = static_cast<int32_t>(board.ChanceItems.value_or(std::vector<game::ChanceItem>{}).size()) - 1;
    if (rows < 2 || !seen.insert(rows).second) continue;
    boards.push_back({rows, board.PegRadius, board.ChipRadius});
  }
  return boards;
}

}  // namespace

int main(int argc, char** argv) {
  std::filesystem::path configPath = "assets/Apps/Corvane/GameConfigs.json";
  std::filesystem::path outPath = "assets/Data/PathData.bytes";
  tools::RecorderSettings settings;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    const std::string value = argv[i + 1];
    if (flag == "--config") configPath = value;
    else if (flag == "--out") outPath = value;
    else if (flag == "--seed") settings.seed = std::stoull(value);
    else if (flag == "--paths") settings.pathsPerSlot = std::stoi(value);
    else {
      std::cerr << "unknown option " << flag << "\n";
      return 2;
    }
  }
  settings.progress = [](const std::string& line) { std::cerr << line << "\n"; };
  try {
    game::RowDataWrapper wrapper;
    wrapper.RowData.emplace();
    for (const tools::BoardToRecord& board : BoardsOf(configPath)) wrapper.RowData->push_back(tools::RecordBoard(board, settings));
    const std::string text = nlohmann::json(game::ToJsonValue(wrapper)).dump();
    const std::vector<uint8_t> compressed = game::BrotliTools::CompressBytes(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()), 11);
    std::filesystem::create_directories(outPath.parent_path());
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(compressed.data()), static_cast<std::streamsize>(compressed.size()));
    if (!out) throw std::runtime_error("cannot write " + outPath.string());
    std::cerr << "wrote " << outPath.string() << ": " << text.size() << " bytes of JSON, " << compressed.size()
              << " compressed\n";
  } catch (const std::exception& e) {
    std::cerr << "plinko_path_recorder: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
