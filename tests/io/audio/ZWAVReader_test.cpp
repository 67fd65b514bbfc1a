#include "io/audio/ZWAVReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../core/ZCaught.h"
#include "../../core/ZTempFolder.h"
#include "AudioFixtures.h"
#include "io/audio/ZAudioChunkList.h"
#include "io/audio/ZSampleBuffer.h"

namespace {

TEST(ZWAVReader, ReadsEveryWidthAndFormat) {
  struct Case {
    const char* name;
    int tag, bits;
    std::string data;
    float first, second;
    bool isFloat;
  };
  const Case cases[] = {
      {"8-bit", 1, 8, ZBytes().U8(255).U8(127).Str(), 128.0f / 127.0f, 0.0f, false},
      {"16-bit", 1, 16, ZBytes().LE(0x8000, 2).LE(32767, 2).Str(), -1.0000305f, 1.0f, false},
      {"24-bit", 1, 24, ZBytes().LE(0x800000, 3).LE(8388607, 3).Str(), -1.0000001f, 1.0f, false},
      {"32-bit integer", 1, 32, ZBytes().LE(0x7FFFFFFF, 4).LE(0, 4).Str(), 1.0f, 0.0f, false},
      {"extensible is integer", 0xFFFE, 32, ZBytes().LE(0x7FFFFFFF, 4).LE(0, 4).Str(), 1.0f, 0.0f,
       false},
      {"32-bit float", 3, 32, ZBytes().F32(0.5f).F32(-2.0f).Str(), 0.5f, -2.0f, true},
      {"64-bit integer", 1, 64, ZBytes().LE(1ull << 62, 8).LE(0, 8).Str(), 0.5f, 0.0f, false},
      {"64-bit float", 3, 64, ZBytes().F64(-0.25).F64(1e300).Str(), -0.25f, 100.0f, true},
  };
  for (const Case& c : cases) {
    std::string file = WavFile(c.tag, 1, 22050, c.bits, c.data);
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    buffer.LoadWAV(stream);
    ASSERT_EQ(buffer.GetLength(), 2) << c.name;
    EXPECT_EQ(buffer.GetChannelCount(), 1) << c.name;
    EXPECT_EQ(buffer.GetSampleRate(), 22050.0) << c.name;
    EXPECT_EQ(buffer.GetBitDepth(), c.bits) << c.name;
    EXPECT_EQ(buffer.IsFloatSource(), c.isFloat) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[0], c.first) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[1], c.second) << c.name;
  }
}

// A 40-byte extensible format chunk whose subformat GUID begins with the plain tag.
std::string ExtensibleFormat(int subformat, int bits) {
  return ZBytes()
      .Raw(WavFormat(0xFFFE, 1, 22050, bits))
      .LE(22, 2)
      .LE(bits, 2)
      .LE(4, 4)  // front centre
      .LE(subformat, 2)
      .Raw(std::string("\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 14))
      .Str();
}

TEST(ZWAVReader, TheExtensibleFormatFollowsItsSubformat) {
  const struct {
    const char* name;
    int subformat;
    std::string data;
    float first, second;
    bool isFloat;
  } cases[] = {
      {"float", 3, ZBytes().F32(0.5f).F32(-2.0f).Str(), 0.5f, -2.0f, true},
      {"PCM", 1, ZBytes().LE(0x40000000, 4).LE(0x80000001, 4).Str(),
       static_cast<float>(1073741824.0 / 2147483647.0), -1.0f, false},
  };
  for (const auto& c : cases) {
    std::string file = RiffWave(
        ZBytes().Chunk("fmt ", ExtensibleFormat(c.subformat, 32)).Chunk("data", c.data).Str());
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    buffer.LoadWAV(stream);
    ASSERT_EQ(buffer.GetLength(), 2) << c.name;
    EXPECT_EQ(buffer.IsFloatSource(), c.isFloat) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[0], c.first) << c.name;
    EXPECT_EQ(buffer.GetChannel(0)[1], c.second) << c.name;
  }

  std::string other =
      RiffWave(ZBytes().Chunk("fmt ", ExtensibleFormat(2, 16)).Chunk("data", "abcd").Str());
  ZFixtureStream stream(other);
  ZSampleBuffer buffer;
  EXPECT_EQ(Caught([&] { buffer.LoadWAV(stream); }).GetMessage().ToUtf8(),
            "Invalid file contents. Invalid WAVe file format tag contents.");
}

TEST(ZWAVReader, StereoFloatCrossesItsBlocks) {
  ZBytes data;
  for (int f = 0; f < 1000; ++f) data.F32(static_cast<float>(f)).F32(static_cast<float>(-f));
  // A chunk of another kind with an odd size before the data.
  std::string file = RiffWave(ZBytes()
                                  .Chunk("fmt ", WavFormat(3, 2, 48000, 32))
                                  .Chunk("junk", "abc")
                                  .Chunk("data", data.Str())
                                  .Str());
  ZFixtureStream stream(file);
  ZSampleBuffer buffer;
  buffer.LoadWAV(stream);
  ASSERT_EQ(buffer.GetLength(), 1000);
  for (int f : {0, 511, 512, 999}) {
    EXPECT_EQ(buffer.GetChannel(0)[f], static_cast<float>(f));
    EXPECT_EQ(buffer.GetChannel(1)[f], static_cast<float>(-f));
  }
}

TEST(ZWAVReader, AFileWithoutDataLoadsEmpty) {
  std::string file = RiffWave(ZBytes().Chunk("fmt ", WavFormat(1, 2, 44100, 16)).Str());
  ZFixtureStream stream(file);
  ZSampleBuffer buffer;
  buffer.LoadWAV(stream);
  EXPECT_EQ(buffer.GetLength(), 0);
}

TEST(ZWAVReader, BrokenFilesAreRejectedBeforeAnythingIsAllocated) {
  const std::string fmt16 = ZBytes().Chunk("fmt ", WavFormat(1, 1, 44100, 16)).Str();
  const struct {
    std::string file;
    const char* message;
  } cases[] = {
      {"RIFF\x04\0\0\0WAV", "No WAVe header found."},
      {ZBytes().Id("RIFX").LE(4, 4).Id("WAVE").Str(), "The stream is not a RIFF standard file."},
      {ZBytes().Id("RIFF").LE(4, 4).Id("AVI ").Str(), "Note a WAVe file."},
      {RiffWave("da"), "No chunk identifier found."},
      {RiffWave(ZBytes().Id("fmt ").LE(16, 4).Zeros(8).Str()), "No format chunk found."},
      {RiffWave(ZBytes().Chunk("fmt ", WavFormat(2, 1, 44100, 16)).Str()),
       "Invalid WAVe file format tag contents."},
      {RiffWave(ZBytes().Chunk("fmt ", WavFormat(1, 0, 44100, 16)).Chunk("data", "ab").Str()),
       "Invalid WAVe format chunk contents."},
      {RiffWave(ZBytes().Chunk("fmt ", WavFormat(1, 1, 44100, 4)).Chunk("data", "ab").Str()),
       "Invalid WAVe format chunk contents."},
      {RiffWave(ZBytes().Chunk("data", "abcd").Chunk("fmt ", WavFormat(1, 1, 8000, 16)).Str()),
       "No format chunk before the data chunk."},
      {RiffWave(fmt16 + "da"), "No chunk identifier found."},
      {RiffWave(fmt16 + "data"), "No data chunk length found."},
      {RiffWave(fmt16 + ZBytes().Id("data").LE(0, 4).Str()), "Invalid data chunk length."},
      {RiffWave(fmt16 + ZBytes().Id("data").LE(0x7FFFFFF0, 4).Zeros(64).Str()),
       "Could not load WAV samples."},
      {RiffWave(fmt16 + "LIST"), "No unknown chunk length found."},
      {RiffWave(fmt16 + ZBytes().Id("LIST").LE(static_cast<uint32_t>(-3), 4).Str()),
       "Invalid unknown chunk length."},
  };
  for (const auto& c : cases) {
    std::string file = c.file;
    ZFixtureStream stream(file);
    ZSampleBuffer buffer;
    const ZException e = Caught([&] { buffer.LoadWAV(stream); });
    EXPECT_EQ(e.GetMessage().ToUtf8(), std::string("Invalid file contents. ") + c.message);
    EXPECT_EQ(e.GetCode(), 256);
  }
}

TEST(ZWAVReader, AnUnknownWidthIsReportedByTheConversion) {
  std::string file = WavFile(1, 1, 44100, 12, "abcd");
  ZFixtureStream stream(file);
  ZSampleBuffer buffer;
  EXPECT_TRUE(Caught([&] { buffer.LoadWAV(stream); }).GetMessage() ==
              ZString("Invalid source bitrate."));
}

std::string SmplChunk(uint32_t loops) {
  ZBytes smpl;
  for (int i = 0; i < 7; ++i) smpl.LE(i == 3 ? 60 : 0, 4);  // unity note 60
  smpl.LE(loops, 4).LE(0, 4);
  if (loops != 0) smpl.LE(0, 4).LE(0, 4).LE(100, 4).LE(900, 4).LE(0, 4).LE(0, 4);
  return smpl.Str();
}

TEST(ZAudioChunkList, KeepsTheExtraChunksOfAWavFile) {
  ZTempFolder folder;
  folder.Put("loop.wav", RiffWave(ZBytes()
                                      .Chunk("fmt ", WavFormat(1, 1, 44100, 8))
                                      .Chunk("data", "abc")  // odd: one pad byte
                                      .Chunk("smpl", SmplChunk(1))
                                      .Chunk("inst", std::string("\x3C\x00\x00\x00\x7F\x01\x7F", 7))
                                      .Chunk("tiny", "xyz")
                                      .Str()));
  ZSampleBuffer buffer;
  buffer.LoadWAVFile(folder.Path("loop.wav"));
  EXPECT_EQ(buffer.GetLength(), 3);
  const ZAudioChunkList* list = buffer.GetChunkList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->Count(), 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(list->Item(2).data), 8),
            std::string("tiny\x04\0\0\0", 8));
  EXPECT_EQ(list->Item(2).size, 12);
  EXPECT_TRUE(list->HasSmpl());
  EXPECT_TRUE(list->HasLoop());
  EXPECT_TRUE(list->HasInst());
  EXPECT_EQ(list->GetSmplHeader()[12], 60);
  EXPECT_EQ(list->GetFirstLoop()[8], 100);
  EXPECT_EQ(list->GetFirstLoop()[12], 0x84);  // 900 = 0x384
  EXPECT_EQ(list->GetInst()[4], 0x7F);
}

TEST(ZAudioChunkList, AChunkAboveOneMegabyteEndsTheScan) {
  ZTempFolder folder;
  folder.Put("big.wav", RiffWave(ZBytes()
                                     .Chunk("fmt ", WavFormat(1, 1, 44100, 16))
                                     .Chunk("data", "ab")
                                     .Chunk("smpl", SmplChunk(0))
                                     .Chunk("huge", std::string(1048578, 'x'))
                                     .Chunk("inst", "1234567")
                                     .Str()));
  ZSampleBuffer buffer;
  buffer.LoadWAVFile(folder.Path("big.wav"));
  ASSERT_NE(buffer.GetChunkList(), nullptr);
  EXPECT_EQ(buffer.GetChunkList()->Count(), 1);
  EXPECT_TRUE(buffer.GetChunkList()->HasSmpl());
  EXPECT_FALSE(buffer.GetChunkList()->HasLoop());
  EXPECT_FALSE(buffer.GetChunkList()->HasInst());
}

TEST(ZAudioChunkList, ABrokenChunkAfterTheSamplesKeepsTheSamples) {
  ZTempFolder folder;
  folder.Put("x.wav", RiffWave(ZBytes()
                                   .Chunk("fmt ", WavFormat(1, 1, 44100, 16))
                                   .Chunk("data", "abcd")
                                   .Chunk("inst", "1234567")
                                   .Id("bad ")
                                   .LE(static_cast<uint32_t>(-1), 4)
                                   .Str()));
  ZSampleBuffer buffer;
  buffer.LoadWAVFile(folder.Path("x.wav"));
  EXPECT_EQ(buffer.GetLength(), 2);
  ASSERT_NE(buffer.GetChunkList(), nullptr);
  EXPECT_EQ(buffer.GetChunkList()->Count(), 1);
}

}  // namespace
