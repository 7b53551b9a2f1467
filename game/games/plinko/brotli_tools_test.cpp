/*
 * Round trips through memory, Base64 and files must give back the same bytes, and broken input
 * must raise the promised exception type. The compressed samples are made by BrotliTools itself,
 * so both directions are tested against each other.
 */
#include "game/games/plinko/brotli_tools.h"

#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/resources/resources_test_util.h"
#include "game/foundation/persistence/aes256_serializer.h"

namespace tovak::game {
namespace {

// A view only: the string must outlive the span. A temporary argument lasts until the end of the
// full expression, long enough for CompressBytes to return its own vector.
std::span<const uint8_t> Bytes(const std::string& text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(BrotliToolsTest, BytesAndBase64DecompressToTheOriginalText) {
  std::string text = "{\"rowData\": [] , \"name\": \"\xC3\xA9t\xC3\xA9\"}";
  // Gives 0, 919, 838 and so on, repeating after 1000 steps, so the second half of the numbers
  // copies the first.
  for (int i = 0; i < 2000; ++i) text += std::to_string(i * 7919 % 1000) + ",";  // grows past the first guess
  for (int quality : {0, 5, 11}) {
    SCOPED_TRACE(quality);
    const std::vector<uint8_t> compressed = BrotliTools::CompressBytes(Bytes(text), quality);
    EXPECT_LT(compressed.size(), text.size());
    EXPECT_EQ(BrotliTools::DecompressBytes(compressed), text);
    EXPECT_EQ(BrotliTools::DecompressStringBase64(ICryptoSerializer::ToBase64(compressed)), text);
  }
  // Empty text still compresses to a stream of some bytes, unlike the zero-byte input that the
  // next test expects to fail.
  EXPECT_EQ(BrotliTools::DecompressBytes(BrotliTools::CompressBytes({})), "");
}

TEST(BrotliToolsTest, DamagedStreamsAndBadBase64Fail) {
  const std::vector<uint8_t> compressed = BrotliTools::CompressBytes(Bytes(std::string(10000, 'a') + "tail"));
  EXPECT_THROW(BrotliTools::DecompressBytes(std::span(compressed).first(compressed.size() / 2)), std::runtime_error);
  EXPECT_THROW(BrotliTools::DecompressBytes(Bytes("plain text, no stream")), std::runtime_error);
  EXPECT_THROW(BrotliTools::DecompressBytes({}), std::runtime_error);
  // The Base64 step throws before Brotli sees any bytes, hence the different exception type.
  EXPECT_THROW(BrotliTools::DecompressStringBase64("@@not base64@@"), std::invalid_argument);
}

TEST(BrotliToolsTest, FilesRoundTripThroughANewFolder) {
  const engine::resources_test::TempAssets scratch;
  const std::filesystem::path input = scratch.Outside() / "paths.json";
  const std::string text = R"({"rowData": [{"rowCount": 8}]})";
  engine::resources_test::TempAssets::WriteAt(input, text);

  // Two folder levels are absent, so CompressFile has to create both.
  const std::filesystem::path compressed = scratch.Outside() / "made" / "deeper" / "PathData.br";
  BrotliTools::CompressFile(input, compressed);
  EXPECT_EQ(BrotliTools::DecompressFile(compressed), text);
  const std::filesystem::path output = scratch.Outside() / "back.json";
  // At 37 bytes this is longer than the 30 bytes of JSON; without truncation its last 7 would
  // remain at the end.
  engine::resources_test::TempAssets::WriteAt(output, "an older, longer content that must go");
  BrotliTools::DecompressFile(compressed, output);
  EXPECT_EQ(ReadFile(output), text);

  EXPECT_THROW(BrotliTools::CompressFile(input, "PathData.br"), std::logic_error);
  // The refusal must come before any file appears in the working directory.
  EXPECT_FALSE(std::filesystem::exists("PathData.br"));
  EXPECT_THROW(BrotliTools::DecompressFile(scratch.Outside() / "absent.br"), std::runtime_error);
}

}  // namespace
}  // namespace tovak::game
