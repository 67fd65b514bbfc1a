#include <gtest/gtest.h>

#include <string>

#include "../../core/ZCaught.h"
#include "AudioFixtures.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

std::string Header(int rate, int channels, int frames, float peak) {
  return ZBytes()
      .Id("ZAF1")
      .Zeros(32)
      .LE(rate, 4)
      .LE(channels, 4)
      .LE(frames, 4)
      .F32(peak)
      .Zeros(8)
      .Str();
}

TEST(ZZAFReader, ScalesPlanarSamplesByThePeak) {
  std::string file = Header(32000, 2, 2, 0.5f) +
                     ZBytes().LE(0x7FFFFFFF, 4).LE(0, 4).LE(0x80000001, 4).LE(0x40000000, 4).Str();
  ZFixtureStream stream(file);
  ZSampleBuffer buffer;
  buffer.LoadZAF(stream);
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(buffer.GetLength(), 2);
  EXPECT_EQ(buffer.GetSampleRate(), 32000.0);
  EXPECT_EQ(buffer.GetPeak(), 0.5f);
  EXPECT_EQ(buffer.GetBitDepth(), 32);
  EXPECT_EQ(buffer.GetChannel(0)[0], 0.5f);
  EXPECT_EQ(buffer.GetChannel(0)[1], 0.0f);
  EXPECT_EQ(buffer.GetChannel(1)[0], -0.5f);
  EXPECT_EQ(buffer.GetChannel(1)[1], static_cast<float>(1073741824.0 * 0.5 / 2147483647.0));
}

TEST(ZZAFReader, RejectsBrokenFilesWithoutAllocatingForThem) {
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {Header(44100, 1, 1, 1.0f).substr(0, 59), "No ZAF header found."},
      {"ZAF2" + Header(44100, 1, 1, 1.0f).substr(4) + "abcd", "Invalid ZAF header."},
      {Header(44100, 1, 0, 1.0f), "Invalid ZAF header."},
      {Header(0, 1, 1, 1.0f) + "abcd", "Invalid ZAF header."},
      {Header(44100, -1, 1, 1.0f) + "abcd", "Invalid ZAF header."},
      {Header(44100, 2, 2, 1.0f) + std::string(12, '\0'), "Could not load samples."},
      {Header(44100, 65535, 0x7FFFFFFF, 1.0f) + "abcd", "Could not load samples."},
      // Their product times 4 wraps to a small number in 64 bits.
      {Header(44100, 0x7FFFFFFF, 0x7FFFFFFF, 1.0f) + "abcd", "Could not load samples."},
  };
  for (const auto& c : cases) {
    std::string file = c.file;
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    const ZException e = Caught([&] { buffer.LoadZAF(stream); });
    EXPECT_EQ(e.GetMessage().ToUtf8(), std::string("Invalid file contents. ") + c.message);
    EXPECT_EQ(e.GetCode(), 256);
  }
}

}  // namespace
