/*
 * Encodes short files in memory and reads them back, first whole, then with an extra chunk, then
 * damaged one field at a time. The byte offsets used rely on the encoder's fixed 44-byte header:
 * format chunk at 12, data chunk at 36, samples from 44.
 */
#include "engine/audio/wav_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tovak::engine {
namespace {

// Not a sine but samples that alternate between 0.5 and -2, so that every second one tests the
// clamping.
std::vector<uint8_t> Sine(size_t frames) {
  std::vector<float> samples(frames);
  for (size_t i = 0; i < frames; ++i) samples[i] = (i % 2 == 0) ? 0.5f : -2.0f;  // the second is clamped
  return EncodeMonoWav(samples, 22050);
}

TEST(WavFileTest, AWrittenFileReadsBackWithItsFormatLengthAndClampedSamples) {
  const std::vector<uint8_t> bytes = Sine(2205);
  std::string error;
  const std::optional<WavInfo> info = ReadWavInfo(bytes, &error);
  ASSERT_TRUE(info) << error;
  EXPECT_EQ(info->channels, 1);
  EXPECT_EQ(info->sampleRate, 22050);
  EXPECT_EQ(info->bitsPerSample, 16);
  EXPECT_EQ(info->frames, 2205u);
  EXPECT_FLOAT_EQ(info->Seconds(), 0.1f);
  ASSERT_EQ(bytes.size(), 44u + 2205 * 2);
  // Bytes 46 and 47 are the second sample, whose -2 was clamped to -1.
  EXPECT_EQ(static_cast<int16_t>(bytes[46] | bytes[47] << 8), -32767);
}

TEST(WavFileTest, ChunksBeforeTheDataAreSkippedWordAligned) {
  std::vector<uint8_t> bytes = Sine(4);
  // An odd-sized "LIST" chunk (with its pad byte) between the format and the data.
  const std::vector<uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // 36 is where the data chunk's tag starts: 12 bytes of RIFF header, 8 of chunk header and 16 of
  // format.
  bytes.insert(bytes.begin() + 36, list.begin(), list.end());
  const std::optional<WavInfo> info = ReadWavInfo(bytes);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->frames, 4u);
}

TEST(WavFileTest, RefusesWhatIsNoWholePcmFile) {
  const std::vector<uint8_t> good = Sine(4);
  // Works on a copy, so each case has exactly one wrong byte.
  auto changed = [&](size_t at, uint8_t value) {
    std::vector<uint8_t> bytes = good;
    bytes[at] = value;
    return bytes;
  };
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // Offsets 20, 22 and 34 hold the sample format, the channel count and the bits per sample; 40 is
  // the low byte of the data size. The real data is 8 bytes: 200 runs past the end, while 7 fits
  // but is no multiple of 2.
  const std::vector<Case> cases = {
      {"empty", {}},
      {"another container", changed(0, 'X')},
      {"compressed samples", changed(20, 3)},
      {"8-bit samples", changed(34, 8)},
      {"no channels", changed(22, 0)},
      {"a data chunk longer than the file", changed(40, 200)},
      {"half a sample", changed(40, 7)},
      {"truncated before the data", std::vector<uint8_t>(good.begin(), good.begin() + 36)},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadWavInfo(c.bytes, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

}  // namespace
}  // namespace tovak::engine
