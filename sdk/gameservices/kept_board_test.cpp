/*
 * The hand-written board text is compared with the JSON library's own output, and the move of a
 * single row with a full sort. Both tests thus have an independent reference instead of expected
 * texts or positions typed in by hand.
 */
#include "sdk/gameservices/kept_board.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

namespace tovak::sdk::gameservices {
namespace {

// The text as the JSON library writes the same document, which is what earlier runs kept.
std::string LibraryText(int64_t season, const std::vector<KeptRow>& rows) {
  // An explicit array, because a default-made value would be written as null and not as [] for a
  // board without rows.
  nlohmann::json list = nlohmann::json::array();
  for (const KeptRow& row : rows) {
    nlohmann::json entry = {{"player_id", row.playerId}, {"score", row.score}, {"updated_ms", row.updatedUtcMs},
                            {"metadata", row.metadata}};
    if (row.playerName) entry["player_name"] = *row.playerName;
    list.push_back(std::move(entry));
  }
  return nlohmann::json{{"season", season}, {"rows", list}}.dump();
}

TEST(KeptBoardTest, TheBoardsTextIsTheOneTheJsonLibraryWrites) {
  // The scores cover both number forms: 0.0001 is the smallest plain decimal, while 1.5e-7 and
  // 1e20 take an exponent. The texts cover quotes, backslashes, control characters and multi-byte
  // letters.
  const std::vector<KeptRow> rows = {
      {"player-1", "Guest#1234", 1500, 1'700'000'000'000, ""},
      {"rival-2", std::nullopt, 1234.5, 0, R"({"flag":"de"})"},
      {"quote\"back\\slash", "tab\tnew\nline\x01\x1f", 0.1, -5, "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},
      {"small", "x", 0.0001, 1, ""},
      {"tiny", "x", 1.5e-7, 1, ""},
      {"large", "x", 123456789012345.0, 1, ""},
      {"huge", "x", 1e20, 1, ""},
      {"negative", "x", -0.25, 1, ""},
      {"zero", "x", 0, 1, ""},
  };
  // Old content shows that the writer replaces the buffer and does not append to it.
  std::string text = "left over";
  WriteKeptBoard(3, rows, text);
  EXPECT_EQ(text, LibraryText(3, rows));
  WriteKeptBoard(1, {}, text);
  EXPECT_EQ(text, LibraryText(1, {}));

  std::string metadata = "left over";
  WriteMetadataText({{"flag", "de"}, {"a \"b\"", "\n"}}, metadata);
  EXPECT_EQ(metadata, nlohmann::json({{"flag", "de"}, {"a \"b\"", "\n"}}).dump());
  WriteMetadataText({}, metadata);
  EXPECT_EQ(metadata, "");
}

// A row whose score changed moves up or down to where a full sort puts it; ties go to the earlier
// update, then to the lower id.
TEST(KeptBoardTest, AChangedRowMovesToItsRank) {
  struct Case {
    size_t at;
    double score;
    int64_t updatedMs;
  };
  // Among them, c raised to 40 stays behind b with the later time 9 but passes it with the earlier
  // time 0; d raised to 50 at time 5 ties with a fully and lands behind it by id.
  const Case cases[] = {{4, 100, 9}, {0, 1, 9}, {2, 30, 0}, {2, 40, 9}, {2, 40, 0}, {1, 50, 5}, {3, 50, 5}, {4, 5, 9}};
  for (const Case& c : cases) {
    // Built anew for each case, as MoveToRank needs all the other rows in order.
    std::vector<KeptRow> rows = {{"a", {}, 50, 5, ""}, {"b", {}, 40, 5, ""}, {"c", {}, 30, 5, ""}, {"d", {}, 20, 5, ""},
                                 {"e", {}, 10, 5, ""}};
    rows[c.at].score = c.score;
    rows[c.at].updatedUtcMs = c.updatedMs;
    const std::string moved = rows[c.at].playerId;
    std::vector<KeptRow> sorted = rows;
    std::sort(sorted.begin(), sorted.end(), RanksBefore);
    const size_t rank = MoveToRank(rows, c.at);
    SCOPED_TRACE(moved + " to " + std::to_string(c.score));
    EXPECT_EQ(rows[rank].playerId, moved);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].playerId, sorted[i].playerId) << i;
  }
}

}  // namespace
}  // namespace tovak::sdk::gameservices
