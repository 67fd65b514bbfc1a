#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "../../core/ZCaught.h"
#include "../../core/ZTempFolder.h"
#include "AudioFixtures.h"
#include "core/ZMemoryStream.h"
#include "io/audio/ZSampleBuffer.h"
#include "tests/ZTestPaths.h"

namespace {

std::string Wav() { return WavFile(1, 1, 44100, 16, ZBytes().LE(16384, 2).LE(0, 2).Str()); }

std::string AiffFile() {
  const std::string common = ZBytes()
                                 .BE(1, 2)
                                 .BE(2, 4)
                                 .BE(16, 2)
                                 .Raw(std::string("\x40\x0E\xAC\x44\0\0\0\0\0\0", 10))
                                 .Str();
  const std::string sound = ZBytes().BE(0, 4).BE(0, 4).BE(1, 2).BE(2, 2).Str();
  const std::string chunks = ZBytes().Chunk("COMM", common, true).Chunk("SSND", sound, true).Str();
  return ZBytes().Id("FORM").BE(chunks.size() + 4, 4).Id("AIFF").Raw(chunks).Str();
}

std::string Flac() {
  ZSampleBuffer buffer;
  buffer.Prepare(1, 44100.0, 100, true);
  ZMemoryStream stream;
  buffer.SaveFLAC(stream);
  return std::string(reinterpret_cast<const char*>(stream.GetData()),
                     static_cast<size_t>(stream.GetSize()));
}

std::string Mpeg() {
  std::ifstream in(std::string(kTestData) + "/sine441_mono.mp3", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(ZAudioFileLoading, ChoosesTheReaderByExtensionOrTriesThemInTurn) {
  const struct {
    const char* name;
    std::string contents;
    int32_t length;
  } cases[] = {
      {"Loop.WAV", Wav(), 2},   {"loop.wav", Wav(), 2},   {"a.aifc", AiffFile(), 2},
      {"a.aiffx", AiffFile(), 2},   {"kick", Flac(), 100},    {"x.bin", AiffFile(), 2},
      {"take.MP3", Mpeg(), -1}, {"take.mpg", Mpeg(), -1}, {"drum.flac", Flac(), 100},
  };
  ZTempFolder folder;
  for (const auto& c : cases) {
    folder.Put(c.name, c.contents);
    ZSampleBuffer buffer;
    buffer.LoadAudioFile(folder.Path(c.name));
    if (c.length >= 0)
      EXPECT_EQ(buffer.GetLength(), c.length) << c.name;
    else
      EXPECT_GT(buffer.GetLength(), 8000) << c.name;
  }
}

TEST(ZAudioFileLoading, ReportsTheRightFailure) {
  const std::string noData = RiffWave(ZBytes().Chunk("fmt ", WavFormat(1, 1, 44100, 16)).Str());
  const struct {
    const char* name;
    std::string contents;
    const char* message;  // null: loads without error
  } cases[] = {
      {"x.wav", "RIFF", "Invalid file contents. No WAVe header found."},
      {"take.ogg", Mpeg(), "Unknown audio format {path}."},
      {"x.bin", noData, "Empty audio file."},
      {"x.wav", noData, nullptr},
  };
  ZTempFolder folder;
  for (const auto& c : cases) {
    folder.Put(c.name, c.contents);
    ZSampleBuffer buffer;
    if (c.message == nullptr) {
      buffer.LoadAudioFile(folder.Path(c.name));
      EXPECT_EQ(buffer.GetLength(), 0);
      continue;
    }
    std::string expected = c.message;
    const size_t at = expected.find("{path}");
    if (at != std::string::npos) expected.replace(at, 6, folder.Native(c.name));
    EXPECT_EQ(Caught([&] { buffer.LoadAudioFile(folder.Path(c.name)); }).GetMessage().ToUtf8(),
              expected)
        << c.name;
  }
  ZSampleBuffer buffer;
  EXPECT_EQ(Caught([&] { buffer.LoadAudioFile(folder.Path("missing")); }).GetMessage().ToUtf8(),
            "Unknown audio format " + folder.Native("missing") + ".");
}

}  // namespace
