#pragma once
// Compact JSON written into a caller's reused text, for the stored documents that are rewritten at every
// commit: once the text has grown to its size, writing allocates nothing. The output is the one the
// project's JSON mapping gives (ObjectUtils::ToJson): standard escaping, no whitespace, U+FFFD in place of
// bytes that are not UTF-8.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tovak::game {

// Appends `text` as a JSON string, quotes included. `validUtf8`: the caller knows the text is UTF-8 (the
// output of a JSON writer), so it is not checked.
void AppendJsonString(std::string& out, std::string_view text, bool validUtf8 = false);
void AppendJsonInteger(std::string& out, int64_t value);
// A double as the mapping writes one: the shortest form that reads back the same, "1.0" for a whole
// number, null for NaN and the infinities.
void AppendJsonDouble(std::string& out, double value);

// Writes JSON values; one writer per thread at a time (it keeps the serializer and its buffers).
class JsonValueWriter {
 public:
  JsonValueWriter();
  ~JsonValueWriter();
  JsonValueWriter(const JsonValueWriter&) = delete;
  JsonValueWriter& operator=(const JsonValueWriter&) = delete;

  void Append(std::string& out, const nlohmann::json& value);

 private:
  struct Output;
  std::shared_ptr<Output> output_;
  std::unique_ptr<nlohmann::detail::serializer<nlohmann::json>> serializer_;
};

}  // namespace tovak::game
