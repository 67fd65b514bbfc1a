#include "core/ZStream.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

using ::testing::ElementsAre;

TEST(ZStream, ServicesNotOfferedNameThemselves) {
  ZStream stream;
  char byte = 0;
  const std::vector<std::pair<std::function<void()>, ZString>> cases = {
      {[&] { stream.GetSubstream(); }, "Service \"return substream\" is not implemented."},
      {[&] { stream.Write(&byte, 1); }, "Service \"write to stream\" is not implemented."},
      {[&] { stream.Read(&byte, 1); }, "Service \"read from stream\" is not implemented."},
      {[&] { stream.GetPosition(); }, "Service \"get stream position\" is not implemented."},
      {[&] { stream.Flush(); }, "Service \"flush stream\" is not implemented."},
      {[&] { stream.IsEnd(); }, "Service \"end of stream test\" is not implemented."},
      {[&] { stream.Truncate(); }, "Service \"truncate stream\" is not implemented."},
      {[&] { stream.GetSize(); }, "Service \"stream size detection\" is not implemented."},
      {[&] { stream.Seek(-1, 1); }, "Service \"backward seek in a stream\" is not implemented."},
  };
  for (const auto& [call, message] : cases) {
    const ZException e = Caught(call);
    EXPECT_EQ(e.GetMessage(), message);
    EXPECT_EQ(e.GetCode(), 1);
    EXPECT_TRUE(e.GetContext().IsEmpty());
  }
  EXPECT_TRUE(stream.IsOpen());
}

TEST(ZStream, SeekWithUnknownOriginIsOutOfRange) {
  ZTestSource source("abc");
  const ZException e = Caught([&] { source.Seek(0, 7); });
  EXPECT_EQ(e.GetMessage(), ZString("Invalid seek origin."));
  EXPECT_EQ(e.GetCode(), 2);
}

TEST(ZStream, DefaultSeekReadsForwardAndStopsAtTheEnd) {
  ZTestSource source("0123456789", 3);
  source.Seek(4, 0);
  EXPECT_EQ(source.GetPosition(), 4);
  source.Seek(2, 1);
  EXPECT_EQ(source.GetPosition(), 6);
  source.Seek(-1, 2);
  EXPECT_EQ(source.GetPosition(), 9);
  source.Seek(100, 1);
  EXPECT_EQ(source.GetPosition(), 10);
}

TEST(ZStream, WriteZerosGoesInPiecesOf1024) {
  ZTestSink sink;
  sink.WriteZeros(2500);
  EXPECT_THAT(sink.sizes, ElementsAre(1024, 1024, 452));
  EXPECT_EQ(sink.bytes, std::string(2500, '\0'));
  sink.sizes.clear();
  sink.WriteZeros(0);
  sink.WriteZeros(-5);
  EXPECT_TRUE(sink.sizes.empty());
}

TEST(ZStream, WriteLineEndsInCrLfAndWritesUtf8) {
  ZTestSink sink;
  sink.WriteLine("abc");
  sink.WriteLine(ZString(u"\u00E9"));
  EXPECT_EQ(sink.bytes, "abc\r\n\xC3\xA9\r\n");
  // An 8-bit text is written byte for byte, not as UTF-8.
  ZTestSink raw;
  raw.WriteString("\xE9");
  EXPECT_EQ(raw.bytes, "\xE9");
}

struct LineCase {
  const char* name;
  std::string bytes;
  int64_t size;
  std::vector<std::pair<int32_t, std::string>> lines;
};

// The default reader and the memory stream's own one must agree on every case.
class ZStreamReadLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ZStreamReadLine, SplitsLines) {
  const LineCase& c = GetParam();
  ZTestSource source(c.bytes, 1);
  ZMemoryStream memory;
  memory.Write(c.bytes.data(), static_cast<int64_t>(c.bytes.size()));
  memory.Seek(0, 0);
  for (ZStream* stream : {static_cast<ZStream*>(&source), static_cast<ZStream*>(&memory)}) {
    std::vector<std::pair<int32_t, std::string>> lines;
    char buffer[64];
    for (size_t i = 0; i < c.lines.size(); ++i) {
      const int32_t result = stream->ReadLine(buffer, c.size);
      lines.emplace_back(result, buffer);
    }
    EXPECT_EQ(lines, c.lines);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZStreamReadLine,
    ::testing::Values(LineCase{"CrLf", "a\r\nb", 16, {{0, "a"}, {0, "b"}, {2, ""}}},
                      LineCase{"Lf", "a\n\nb\n", 16, {{0, "a"}, {0, ""}, {0, "b"}, {2, ""}}},
                      LineCase{"CrAlone", "a\rb\n", 16, {{0, "ab"}, {2, ""}}},
                      LineCase{
                          "TooLong", "abcdef\n", 4, {{1, "abc"}, {1, "def"}, {0, ""}, {2, ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ZStream, ReadLineTextJoinsLongLinesAndEndsWithFalse) {
  const std::string longLine(600, 'x');
  ZTestSource source("x\n\ny\n" + longLine, 7);
  ZString text;
  EXPECT_TRUE(source.ReadLineText(text));
  EXPECT_EQ(text, ZString("x"));
  EXPECT_TRUE(source.ReadLineText(text));
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_TRUE(source.ReadLineText(text));
  EXPECT_EQ(text, ZString("y"));
  EXPECT_TRUE(source.ReadLineText(text));
  EXPECT_EQ(text.Length(), 600);
  EXPECT_FALSE(source.ReadLineText(text));
  EXPECT_TRUE(text.IsEmpty());
  const ZException e = Caught([&] { source.LoadLine(); });
  EXPECT_EQ(e.GetMessage(), ZString("Could not load a line from stream."));
  EXPECT_EQ(e.GetCode(), 256);
}

TEST(ZStream, ReadLinesPrefixesEachLineAndStopsQuietly) {
  ZTestSource source("a\nb");
  EXPECT_EQ(source.ReadLines(3), ZString("\na\nb"));
}

TEST(ZStream, ReadAllTextTurnsZerosIntoLineFeedsAndDropsControls) {
  ZTestSource source(std::string("\x41\x00\x42\x09\x01\x43", 6));
  EXPECT_EQ(source.ReadAllText(true), ZString("A\nB\tC"));
}

TEST(ZStream, ReadAllAsHexWritesUpperCasePairs) {
  ZTestSource source(std::string("\x00\xAB\xFF", 3));
  EXPECT_EQ(source.ReadAllAsHex(false), ZString("00ABFF"));
}

TEST(ZStream, CopyToKeepsReadingPastShortBlocks) {
  std::string data(70000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  ZTestSource whole(data);
  ZTestSink target;
  EXPECT_EQ(whole.CopyTo(target, 100000), 70000);
  EXPECT_THAT(target.sizes, ElementsAre(65536, 4464));
  // A source that gives short blocks before its end is still copied whole.
  ZTestSource pieces(data, 1000);
  ZTestSink all;
  EXPECT_EQ(pieces.CopyTo(all, ZStream::kCopyAll), 70000);
  EXPECT_EQ(all.bytes, data);
  ZTestSource limited(data, 1000);
  ZTestSink some;
  EXPECT_EQ(limited.CopyTo(some, 2500), 2500);
  EXPECT_EQ(some.bytes, data.substr(0, 2500));
}

TEST(ZStream, ThrowReadErrorIsInvalidContent) {
  const ZException e = Caught([] { ZStream::ThrowReadError(); });
  EXPECT_EQ(e.GetMessage(), ZString("Could not read the required data from stream."));
  EXPECT_EQ(e.GetCode(), 256);
}

}  // namespace
