#include <gtest/gtest.h>

#include <string>

#include "../../core/ZCaught.h"
#include "AudioFixtures.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

// 44100 as an 80-bit extended number.
const std::string kRate44100("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10);

std::string Common(int channels, int bits, const char* compression = nullptr) {
  ZBytes common;
  common.BE(channels, 2).BE(0, 4).BE(bits, 2).Raw(kRate44100);
  if (compression != nullptr) common.Id(compression).U8(0).U8(0);  // empty name, padded
  return common.Str();
}

std::string Sound(const std::string& samples, uint32_t offset = 0) {
  return ZBytes().BE(offset, 4).BE(0, 4).Zeros(offset).Raw(samples).Str();
}

std::string Form(const char* type, const std::string& chunks) {
  return ZBytes().Id("FORM").BE(chunks.size() + 4, 4).Id(type).Raw(chunks).Str();
}

std::string Aiff(int channels, int bits, const std::string& samples,
                 const char* compression = nullptr) {
  return Form(compression ? "AIFC" : "AIFF",
              ZBytes()
                  .Chunk("COMM", Common(channels, bits, compression), true)
                  .Chunk("SSND", Sound(samples), true)
                  .Str());
}

TEST(ZAIFFReader, FollowsTheFormatForEveryWidth) {
  struct Case {
    const char* name;
    std::string file;
    float first, second;
    bool isFloat;
  };
  const Case cases[] = {
      {"8-bit two's complement", Aiff(1, 8, ZBytes().U8(0x81).U8(0).Str()), -1.0f, 0.0f, false},
      {"8-bit raw is offset binary", Aiff(1, 8, ZBytes().U8(0).U8(127).Str(), "raw "), -1.0f, 0.0f,
       false},
      {"16-bit big-endian", Aiff(1, 16, ZBytes().BE(0x8000, 2).BE(32767, 2).Str()), -1.0000305f,
       1.0f, false},
      {"16-bit sowt", Aiff(1, 16, ZBytes().LE(32767, 2).LE(0x8000, 2).Str(), "sowt"), 1.0f,
       -1.0000305f, false},
      {"24-bit", Aiff(1, 24, ZBytes().BE(0x800000, 3).BE(8388607, 3).Str()), -1.0000001f, 1.0f,
       false},
      {"32-bit integer", Aiff(1, 32, ZBytes().BE(0x7FFFFFFF, 4).BE(0x40000000, 4).Str()), 1.0f,
       static_cast<float>(1073741824.0 / 2147483647.0), false},
      {"fl32", Aiff(1, 32, ZBytes().BE(0x3F000000, 4).BE(0xC0000000, 4).Str(), "fl32"), 0.5f, -2.0f,
       true},
      {"64-bit integer", Aiff(1, 64, ZBytes().BE(1ull << 62, 8).BE(0, 8).Str()), 0.5f, 0.0f, false},
      {"fl64",
       Aiff(1, 64, ZBytes().BE(0xBFD0000000000000ull, 8).BE(0x4415AF1D78B58C40ull, 8).Str(),
            "fl64"),
       -0.25f, 100.0f, true},
  };
  for (const Case& c : cases) {
    std::string file = c.file;
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    buffer.LoadAIFF(stream);
    ASSERT_EQ(buffer.GetLength(), 2) << c.name;
    EXPECT_EQ(buffer.GetSampleRate(), 44100.0) << c.name;
    EXPECT_EQ(buffer.IsFloatSource(), c.isFloat) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[0], c.first) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[1], c.second) << c.name;
  }
}

TEST(ZAIFFReader, SkipsOtherChunksAndTheSoundOffset) {
  // A 5-byte chunk with its pad byte before the common chunk; an offset of 4 before the samples.
  std::string file = Form(
      "AIFF", ZBytes()
                  .Chunk("NAME", "abcde", true)
                  .Chunk("COMM", Common(2, 16), true)
                  .Chunk("SSND", Sound(ZBytes().BE(1, 2).BE(2, 2).BE(3, 2).BE(4, 2).Str(), 4), true)
                  .Str());
  ZFixtureStream stream(file);
  ZSampleBuffer buffer;
  buffer.LoadAIFF(stream);
  ASSERT_EQ(buffer.GetChannelCount(), 2);
  ASSERT_EQ(buffer.GetLength(), 2);
  EXPECT_EQ(buffer.GetBitDepth(), 16);
  EXPECT_EQ(buffer.GetChannel(1)[1], 4.0f * 3.0518509e-05f);
}

TEST(ZAIFFReader, RejectsBrokenFiles) {
  const std::string comm = ZBytes().Chunk("COMM", Common(1, 16), true).Str();
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {ZBytes().Id("RIFF").BE(4, 4).Id("AIFF").Str(),
       "Invalid file contents. The stream is not an AIFF standard file."},
      {Form("AIFX", comm), "Invalid file contents. The stream is not an AIFF standard file."},
      {Form("AIFF", comm), "Could not read the required data from stream."},
      {Form("AIFF",
            ZBytes().Chunk("SSND", Sound("abcd"), true).Chunk("COMM", Common(1, 16), true).Str()),
       "Invalid file contents. No common chunk before the sound data."},
      {Form("AIFF", comm + ZBytes().Id("SSND").BE(8, 4).BE(16, 4).BE(0, 4).Zeros(16).Str()),
       "Invalid file contents. The sound data chunk is shorter than its offset."},
      {Form("AIFF", comm + ZBytes().Id("SSND").BE(0x7FFFFFF0, 4).BE(0, 4).BE(0, 4).Str()),
       "Invalid file contents. Could not load AIFF samples."},
      {Form("AIFF",
            ZBytes().Chunk("COMM", Common(0, 16), true).Chunk("SSND", Sound("ab"), true).Str()),
       "Invalid file contents. Invalid common chunk contents."},
      {Form("AIFF",
            ZBytes().Chunk("COMM", Common(1, 4), true).Chunk("SSND", Sound("ab"), true).Str()),
       "Invalid file contents. Invalid common chunk contents."},
      {Aiff(1, 12, "abcd"), "Invalid source bitrate."},
      // A size of -8 points back at its own header.
      {Form("AIFF", ZBytes().Id("NAME").BE(0xFFFFFFF8, 4).Str() + comm),
       "Invalid file contents. The file format seems to be broken."},
  };
  for (const auto& c : cases) {
    std::string file = c.file;
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    EXPECT_EQ(Caught([&] { buffer.LoadAIFF(stream); }).GetMessage().ToUtf8(), c.message);
  }
}

}  // namespace
