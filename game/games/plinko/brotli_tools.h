#pragma once
// BrotliTools: Brotli streams to text and files to Brotli files, over libbrotli. The game reads its
// packaged path data with DecompressBytes; the file forms serve the tools that write that data.
// Decompressed text is taken as UTF-8 and passed on byte for byte. Any thread.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovak::game {

class BrotliTools {
 public:
  BrotliTools() = delete;

  // The whole stream decompressed. std::runtime_error for a damaged or truncated stream.
  static std::string DecompressBytes(std::span<const uint8_t> bytes);
  // Standard Base64, then DecompressBytes; std::invalid_argument for text that is not Base64.
  static std::string DecompressStringBase64(std::string_view text);
  // DecompressBytes over the file's bytes; std::runtime_error when it cannot be read.
  static std::string DecompressFile(const std::filesystem::path& inputPath);
  // Writes the decompressed bytes of the input to a new (or truncated) output file.
  static void DecompressFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath);
  // Creates the output's folder and writes the input compressed at the codec's best quality.
  // std::logic_error for an output path without a folder part.
  static void CompressFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath);

  // The bytes compressed at `quality` (0 to 11, the best). For the tools and tests.
  static std::vector<uint8_t> CompressBytes(std::span<const uint8_t> bytes, int quality = 11);
};

}  // namespace tovak::game
