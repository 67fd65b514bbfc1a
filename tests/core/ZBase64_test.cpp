#include "core/ZBase64.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZException.h"
#include "core/ZMemoryStream.h"
#include "tests/core/ZTestStreams.h"

namespace {

std::string Encode(const std::string& bytes) {
  char out[64];
  const int32_t n = EncodeBase64Block(reinterpret_cast<const uint8_t*>(bytes.data()),
                                      static_cast<int32_t>(bytes.size()), out);
  return std::string(out, static_cast<size_t>(n));
}

TEST(ZBase64, EncodesBlocksWithTheFrameworkAlphabet) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"abc", "YWJj"},
      {"\xFB", "+w=="},
      {"\xFF\xFF", "--8="},
      {"\xFF\xFF\xFF", "----"},
      {"\xFB\xFF\xFF", "+---"},
      {"\x4D", "TQ=="},
      {"Man is", "TWFuIGlz"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(Encode(bytes), text) << text;
}

TEST(ZBase64, ReadAllAsBase64EncodesTheWholeStream) {
  ZTestSource abc("abc");
  EXPECT_EQ(abc.ReadAllAsBase64(false, true), ZString("$YWJj"));
  ZTestSource empty("");
  EXPECT_EQ(empty.ReadAllAsBase64(false, true), ZString("$"));
  EXPECT_EQ(empty.ReadAllAsBase64(true, false), ZString());
  // Full 192-byte blocks join into one text, padded only at its end.
  std::string data(500, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 13);
  ZTestSource long_source(data);
  const ZString text = long_source.ReadAllAsBase64(true, false);
  EXPECT_EQ(text.Length(), (500 + 2) / 3 * 4);
  ZTestSink sink;
  EXPECT_EQ(sink.WriteEncodedText(text, false), 500);
  EXPECT_EQ(sink.bytes, data);
}

struct DecodeCase {
  const char16_t* text;
  bool allowPrefix;
  std::string bytes;
};

TEST(ZBase64, WriteEncodedTextDecodesBase64AndHex) {
  const DecodeCase cases[] = {
      {u"", true, ""},
      {u"$YWJj", true, "abc"},
      {u"$YW", true, "a"},
      {u"$YWI", true, "ab"},
      {u"$Y", true, ""},
      {u"$YW=J", true, "a"},
      {u"$YWJj/YWJj", true, "abc"},
      {u"$YWJjY/WJj", true, "abc"},
      {u"$Y\nW\nJ\nj", true, "abc"},
      {u"$YWJj\r", true, "abc"},
      {u"$--8=", true, "\xFF\xFF"},
      {u"$YW\u0100Jj", true, ""},
      {u"616263", true, "abc"},
      {u"61626", true, "ab"},
      {u"4a4B", true, "JK"},
      {u"YWJj", false, "abc"},
  };
  for (const DecodeCase& c : cases) {
    ZTestSink sink;
    const ZString text(c.text);
    EXPECT_EQ(sink.WriteEncodedText(text, c.allowPrefix), static_cast<int32_t>(c.bytes.size()))
        << text.ToUtf8();
    EXPECT_EQ(sink.bytes, c.bytes) << text.ToUtf8();
  }
  // An 8-bit text decodes the same way.
  ZTestSink sink;
  EXPECT_EQ(sink.WriteEncodedText("$YWJj", true), 3);
  EXPECT_EQ(sink.bytes, "abc");
}

TEST(ZBase64, BadHexWritesNothing) {
  for (const char16_t* text : {u"61zz", u"YWJj", u"6\u0100"}) {
    ZTestSink sink;
    try {
      sink.WriteEncodedText(ZString(text), true);
      ADD_FAILURE() << "no exception";
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Invalid character to be converted to a number."));
    }
    EXPECT_TRUE(sink.bytes.empty());
    EXPECT_TRUE(sink.sizes.empty());
  }
}

TEST(ZBase64, RoundTripsEveryLength) {
  for (int length = 0; length < 200; ++length) {
    std::string data(static_cast<size_t>(length), 0);
    for (int i = 0; i < length; ++i)
      data[static_cast<size_t>(i)] = static_cast<char>(i * 31 + length);
    ZMemoryStream memory;
    memory.Write(data.data(), length);
    const ZString text = memory.ReadAllAsBase64(true, true);
    ZTestSink sink;
    EXPECT_EQ(sink.WriteEncodedText(text, true), length);
    EXPECT_EQ(sink.bytes, data);
  }
}

}  // namespace
