/*
 * Checks and writes RIFF WAVE data in memory, with little-endian helpers that work on any host.
 * ReadWavInfo walks the chunks from byte 12, takes the format from "fmt " and returns at the first
 * "data" chunk, so what follows that chunk is not looked at. EncodeMonoWav builds the plain
 * 44-byte header plus samples, and WriteMonoWav puts those bytes in a file. The read helpers do no
 * bounds checks: their caller compares sizes first.
 */
#include "engine/audio/wav_file.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <string_view>
#include <utility>

namespace tovak::engine {
namespace {

constexpr uint16_t kPcmFormat = 1;

uint32_t Read32(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
         static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t Read16(std::span<const uint8_t> bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Needs tag.size() bytes from `at` on; the caller has checked that they are there.
bool IsTag(std::span<const uint8_t> bytes, size_t at, std::string_view tag) {
  return std::equal(tag.begin(), tag.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char a, uint8_t b) { return static_cast<uint8_t>(a) == b; });
}

// Lets ReadWavInfo refuse in one statement; `error` may be null when the caller does not want the
// reason.
std::optional<WavInfo> Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return std::nullopt;
}

// Lowest byte first: 22050 (0x5622) becomes 22 56 00 00.
void Put32(std::vector<uint8_t>& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void Put16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutTag(std::vector<uint8_t>& out, std::string_view tag) { out.insert(out.end(), tag.begin(), tag.end()); }

}  // namespace

std::optional<WavInfo> ReadWavInfo(std::span<const uint8_t> bytes, std::string* error) {
  // The shortest header: tag, length, tag, four bytes each. The length at byte 4 is not compared
  // with the real size; the chunk sizes are checked instead.
  if (bytes.size() < 12 || !IsTag(bytes, 0, "RIFF") || !IsTag(bytes, 8, "WAVE"))
    return Fail(error, "not a RIFF WAVE file");
  std::optional<WavInfo> format;
  size_t at = 12;
  // Chunks are word-aligned: an odd size is followed by a pad byte.
  while (at + 8 <= bytes.size()) {
    const uint32_t size = Read32(bytes, at + 4);
    const size_t body = at + 8;
    // Subtracting from the file's size, which is at least `body` here, avoids the overflow that
    // adding an untested size to `body` could cause.
    if (size > bytes.size() - body) return Fail(error, "a chunk runs past the end of the file");
    if (IsTag(bytes, at, "fmt ")) {
      // A longer format chunk is accepted and its extra bytes are skipped.
      if (size < 16) return Fail(error, "the format chunk is too short");
      if (Read16(bytes, body) != kPcmFormat) return Fail(error, "the samples are not PCM");
      WavInfo info;
      info.channels = Read16(bytes, body + 2);
      // A rate beyond the range of int turns negative here and is refused by the check below.
      info.sampleRate = static_cast<int>(Read32(bytes, body + 4));
      info.bitsPerSample = Read16(bytes, body + 14);
      if (info.channels < 1 || info.sampleRate < 1 || info.bitsPerSample != 16)
        return Fail(error, "the format is not 16-bit PCM with channels and a sample rate");
      format = info;
    } else if (IsTag(bytes, at, "data")) {
      if (!format) return Fail(error, "the data chunk comes before the format chunk");
      const uint32_t frameBytes = static_cast<uint32_t>(format->channels) * 2;
      // A frame is one 16-bit sample per channel: in stereo 4 bytes, so 400 bytes are 100 frames
      // and 402 are refused.
      if (size == 0 || size % frameBytes != 0) return Fail(error, "the data chunk holds no whole samples");
      format->frames = size / frameBytes;
      return format;
    }
    // A chunk at 36 with size 3 has its body at 44 and ends at 47; the pad byte puts the next one
    // at 48.
    at = body + size + (size & 1);
  }
  return Fail(error, format ? "no data chunk" : "no format chunk");
}

std::vector<uint8_t> EncodeMonoWav(std::span<const float> samples, int sampleRate) {
  const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF length leaves out the tag and the length field itself: 44 - 8 = 36 bytes of header,
  // then the samples.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kPcmFormat);
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);  // bytes a second
  Put16(out, 2);                                      // bytes a frame
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (float sample : samples) {
    // NaN would pass through clamp and has no defined integer value, so it becomes silence.
    const float clamped = std::isnan(sample) ? 0.0f : std::clamp(sample, -1.0f, 1.0f);
    // Scaling by 32767 keeps both ends in range and symmetric: 1 gives 32767, -1 gives -32767, and
    // 0.5 gives 16384 after rounding.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(clamped * 32767.0f))));
  }
  return out;
}

bool WriteMonoWav(const std::filesystem::path& file, std::span<const float> samples, int sampleRate) {
  const std::vector<uint8_t> bytes = EncodeMonoWav(samples, sampleRate);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing pushes the buffered bytes out, so a full disk shows up here. A file that could not be
  // opened has already put the stream in a failed state, which also gives false.
  return static_cast<bool>(out.flush());
}

}  // namespace tovak::engine
