/*
 * Leaderboard rows are put in order and written as JSON text by hand into the caller's buffer. The
 * text has to equal what the JSON library's dump gives for the same document, which fixes the
 * member order and the number format. MoveToRank relies on the order that RanksBefore defines, so
 * both have to change together.
 */
#include "sdk/gameservices/kept_board.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "engine/core/json_text.h"

namespace tovak::sdk::gameservices {
namespace {

void AppendText(std::string& out, std::string_view text) { engine::AppendJsonQuoted(out, text); }

void AppendInteger(std::string& out, int64_t value) { engine::AppendJsonInteger(out, value); }

// The shortest text that reads back as the same number: plain decimals from 1e-4 up to 1e15 (with ".0"
// when whole), an exponent outside; null for what JSON cannot hold.
void AppendNumber(std::string& out, double value) {
  // JSON has no text for infinity or NaN.
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  const double size = std::fabs(value);
  const bool plain = size == 0 || (size >= 1e-4 && size < 1e15);
  char digits[64];
  const auto end =
      std::to_chars(digits, digits + sizeof digits, value, plain ? std::chars_format::fixed : std::chars_format::scientific)
          .ptr;
  out.append(digits, end);
  // The shortest fixed form of 1500 is "1500"; the suffix makes it "1500.0", so it reads back as a
  // floating-point number.
  if (plain && std::find(digits, end, '.') == end) out += ".0";
}

}  // namespace

// Scores must not be NaN: it would break the strict order that sorting and the binary searches
// need.
bool RanksBefore(const KeptRow& a, const KeptRow& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.updatedUtcMs != b.updatedUtcMs) return a.updatedUtcMs < b.updatedUtcMs;
  return a.playerId < b.playerId;
}

size_t MoveToRank(std::vector<KeptRow>& rows, size_t at) {
  const auto moved = rows.begin() + static_cast<std::ptrdiff_t>(at);
  // Looks for a place further up first. With scores 50, 40 and a last row changed to 45, the
  // search stops at index 1, and the rotation gives 50, 45, 40.
  const auto ahead = std::partition_point(rows.begin(), moved, [&](const KeptRow& row) { return RanksBefore(row, *moved); });
  if (ahead != moved) {
    std::rotate(ahead, moved, moved + 1);
    return static_cast<size_t>(ahead - rows.begin());
  }
  // Nothing ahead ranks lower, so the row stays or moves down. With a first row changed to 1
  // before 40 and 30, behind is 3 and the new index 2.
  const auto behind = std::partition_point(moved + 1, rows.end(), [&](const KeptRow& row) { return RanksBefore(row, *moved); });
  std::rotate(moved, moved + 1, behind);
  return static_cast<size_t>(behind - rows.begin()) - 1;
}

void WriteMetadataText(const ScoreMetadata& metadata, std::string& out) {
  out.clear();
  if (metadata.empty()) return;
  out += '{';
  for (const auto& [key, value] : metadata) {
    // The opening brace is one character, so anything longer already holds an entry.
    if (out.size() > 1) out += ',';
    AppendText(out, key);
    out += ':';
    AppendText(out, value);
  }
  out += '}';
}

void WriteKeptBoard(int64_t season, const std::vector<KeptRow>& rows, std::string& out) {
  out.clear();
  out += "{\"rows\":[";
  for (size_t i = 0; i < rows.size(); ++i) {
    const KeptRow& row = rows[i];
    if (i > 0) out += ',';
    out += "{\"metadata\":";
    // The metadata is JSON text itself but is kept as a quoted string, not as a nested object.
    AppendText(out, row.metadata);
    out += ",\"player_id\":";
    AppendText(out, row.playerId);
    if (row.playerName) {
      out += ",\"player_name\":";
      AppendText(out, *row.playerName);
    }
    out += ",\"score\":";
    AppendNumber(out, row.score);
    out += ",\"updated_ms\":";
    AppendInteger(out, row.updatedUtcMs);
    out += '}';
  }
  out += "],\"season\":";
  AppendInteger(out, season);
  out += '}';
}

}  // namespace tovak::sdk::gameservices
