/*
 * Brotli streams become text and files become Brotli files through libbrotli. Each decompressing
 * form ends in DecompressBytes: the Base64 form decodes its text first, the file forms load the
 * whole file first. Input and output are held in memory in full, failures leave as exceptions, and
 * no state survives a call.
 */
#include "game/games/plinko/brotli_tools.h"

#include <brotli/decode.h>
#include <brotli/encode.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "game/foundation/persistence/aes256_serializer.h"

namespace tovak::game {
namespace {

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Could not open " + path.string());
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw std::runtime_error("Could not read " + path.string());
  return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("Could not create " + path.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("Could not write " + path.string());
}

using DecoderPtr = std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)>;

}  // namespace

std::string BrotliTools::DecompressBytes(std::span<const uint8_t> bytes) {
  DecoderPtr decoder(BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
  if (!decoder) throw std::runtime_error("Brotli decoder could not be created");
  std::string text;
  // A guess for text that compresses well; the loop grows it as needed.
  text.resize(bytes.size() * 8 + 1024);
  // The decoder advances availableIn and nextIn itself, so they live outside the loop and each
  // pass resumes where the last one stopped.
  size_t availableIn = bytes.size();
  const uint8_t* nextIn = bytes.data();
  size_t written = 0;
  for (;;) {
    size_t availableOut = text.size() - written;
    // Taken afresh on each pass, because the resize below may move the buffer.
    uint8_t* nextOut = reinterpret_cast<uint8_t*>(text.data()) + written;
    const BrotliDecoderResult result =
        BrotliDecoderDecompressStream(decoder.get(), &availableIn, &nextIn, &availableOut, &nextOut, nullptr);
    // Counts the output of all passes so far. For 100 input bytes the buffer starts at 1824; once
    // that is full it doubles to 3648 and the next pass has 1824 bytes free.
    written = text.size() - availableOut;
    if (result == BROTLI_DECODER_RESULT_SUCCESS) break;
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
      text.resize(text.size() * 2);
      continue;
    }
    // The first call was already offered all the input, so a wish for more means the stream stops
    // before its end. Empty input ends here too.
    if (result == BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT) throw std::runtime_error("Brotli stream is truncated");
    throw std::runtime_error(std::string("Brotli stream is damaged: ") +
                             BrotliDecoderErrorString(BrotliDecoderGetErrorCode(decoder.get())));
  }
  text.resize(written);
  return text;
}

std::string BrotliTools::DecompressStringBase64(std::string_view text) {
  const std::vector<uint8_t> bytes = ICryptoSerializer::FromBase64(text);
  return DecompressBytes(bytes);
}

std::string BrotliTools::DecompressFile(const std::filesystem::path& inputPath) {
  const std::vector<uint8_t> bytes = ReadFileBytes(inputPath);
  return DecompressBytes(bytes);
}

void BrotliTools::DecompressFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath) {
  // Decompression finishes before the output is opened, so a damaged input leaves an existing
  // output file as it was.
  WriteFileBytes(outputPath, DecompressFile(inputPath));
}

void BrotliTools::CompressFile(const std::filesystem::path& inputPath, const std::filesystem::path& outputPath) {
  const std::filesystem::path folder = outputPath.parent_path();
  // Checked before anything is created: a bare file name such as "PathData.br" has an empty parent
  // path.
  if (folder.empty()) throw std::logic_error("The output path has no folder: " + outputPath.string());
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> compressed = CompressBytes(ReadFileBytes(inputPath));
  WriteFileBytes(outputPath, std::string_view(reinterpret_cast<const char*>(compressed.data()), compressed.size()));
}

std::vector<uint8_t> BrotliTools::CompressBytes(std::span<const uint8_t> bytes, int quality) {
  // The worst-case size for this input. libbrotli returns 0 when that size would overflow, which
  // the out.empty() test below turns into the failure.
  std::vector<uint8_t> out(BrotliEncoderMaxCompressedSize(bytes.size()));
  // Passed in as the room available and handed back as the bytes written, to which the buffer is
  // then cut.
  size_t size = out.size();
  if (out.empty() || !BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, bytes.size(), bytes.data(),
                                            &size, out.data()))
    throw std::runtime_error("Brotli compression failed");
  out.resize(size);
  return out;
}

}  // namespace tovak::game
