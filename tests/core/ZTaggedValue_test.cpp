#include "core/ZTaggedValue.h"

#include <gtest/gtest.h>

#include <string>

#include "core/ZMemoryStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

std::string Tagged(const ZVariant& value) {
  ZTestSink sink;
  ZBXWriter out(&sink);
  value.WriteTagged(out);
  out.Finish();
  return sink.bytes;
}

ZByteBuffer Block(const std::string& bytes) {
  ZByteBuffer block;
  block.Attach(bytes.data(), static_cast<int64_t>(bytes.size()));
  return block;
}

// Reads one value back and checks that the reader consumed exactly the bytes.
ZVariant ReadBack(const std::string& bytes) {
  ZVariant value;
  EXPECT_EQ(value.ReadTagged(Block(bytes), 0), static_cast<int64_t>(bytes.size()));
  return value;
}

TEST(ZTaggedValue, IntegersTakeTheSmallestWidth) {
  const std::pair<int64_t, char> cases[] = {
      {127, '1'},    {128, '2'},       {-128, '1'},          {-129, '2'},
      {32767, '2'},  {32768, '4'},     {2147483647, '4'},    {2147483648, '8'},
      {-32769, '4'}, {INT64_MIN, '8'}, {-2147483649LL, '8'}, {0, '1'},
  };
  for (const auto& [number, tag] : cases) {
    const std::string bytes = Tagged(ZVariant(number));
    EXPECT_EQ(bytes[0], tag) << number;
    const ZVariant back = ReadBack(bytes);
    EXPECT_EQ(back.GetInt64(), number);
  }
  EXPECT_EQ(Tagged(ZVariant(int16_t{5})), "\x31\x05");
  EXPECT_EQ(Tagged(ZVariant(int64_t{5})), "\x31\x05");
  EXPECT_EQ(ReadBack("\x31\x05").GetType(), ZVariant::kInt8);
  EXPECT_EQ(Tagged(ZVariant(int32_t{-2})), "\x31\xFE");
  EXPECT_EQ(Tagged(ZVariant(int32_t{0x12345678})), "\x34\x78\x56\x34\x12");
}

TEST(ZTaggedValue, EveryTagRoundTrips) {
  std::string big(100000, 0);
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 11);
  ZVariant plain;
  plain.SetCompressedBuffer(big.data(), static_cast<int64_t>(big.size()), false);
  ZVariant packed;
  packed.SetCompressedBuffer(big.data(), static_cast<int64_t>(big.size()), true);
  ZVariant empty;
  empty.SetCompressedBuffer("x", 1, false);
  const std::pair<ZVariant, char> cases[] = {
      {ZVariant(1.5f), 'f'},
      {ZVariant(-1e300), 'd'},
      {ZVariant(ZString()), 's'},
      {ZVariant(ZString(u"\u00E9t\u00E9 long enough to leave the inline area")), 's'},
      {ZVariant(ZString(u"\u0100\xD83D\xDE00")), 'u'},
      {plain, 'b'},
      {packed, 'z'},
      {empty, 'b'},
  };
  for (const auto& [value, tag] : cases) {
    const std::string bytes = Tagged(value);
    EXPECT_EQ(bytes[0], tag);
    const ZVariant back = ReadBack(bytes);
    EXPECT_EQ(back.GetType(), value.GetType());
    EXPECT_EQ(back.Compare(value), 0) << value.ToString().ToUtf8();
    EXPECT_EQ(back.IsCompressed(), value.IsCompressed());
  }
}

TEST(ZTaggedValue, ByteLayouts) {
  EXPECT_EQ(Tagged(ZVariant()), std::string("s\0", 2));
  EXPECT_EQ(Tagged(ZVariant(ZString(u"\u00E9"))), std::string("s\xE9\0", 3));
  EXPECT_EQ(Tagged(ZVariant(ZString(u"\u0100"))), std::string("u\x02\0\0\0\xC4\x80", 7));
  ZVariant three;
  three.SetCompressedBuffer("abc", 3, false);
  std::string bytes = Tagged(three);
  EXPECT_EQ(bytes, std::string("b\x03\0\0\0abc", 8));
  // The compressed flag travels in the tag.
  bytes[0] = 'z';
  EXPECT_TRUE(ReadBack(bytes).IsCompressed());
  EXPECT_EQ(ReadBack(std::string("B\x03\0\0\0\0\0\0\0abc", 12)).Compare(three), 0);
  EXPECT_EQ(Tagged(ZVariant(1.0)), std::string("d\0\0\0\0\0\0\xF0\x3F", 9));
  // A zero byte inside a 'u' text ends it early.
  EXPECT_EQ(ReadBack(std::string("u\x03\0\0\0a\0b", 8)).ToString(), ZString("a"));
}

// Texts of every storage form and of lengths around the writer's batches: one byte a unit while
// every unit fits eight bits, else UTF-8.
TEST(ZTaggedValue, TextsKeepTheirUnitsInEveryStorageForm) {
  for (const int32_t length : {1, 23, 24, 255, 256, 257, 600}) {
    std::string latin1;
    std::u16string units;
    for (int32_t i = 0; i < length; ++i) {
      latin1 += static_cast<char>(0xA0 + i % 0x60);
      units += static_cast<char16_t>(static_cast<uint8_t>(latin1.back()));
    }
    const std::string expected = "s" + latin1 + std::string(1, '\0');
    const ZString wide(units.c_str(), length);
    EXPECT_EQ(Tagged(ZVariant(ZString::Constant(latin1.c_str(), length))), expected) << length;
    EXPECT_EQ(Tagged(ZVariant(wide)), expected) << length;
    // One unit above eight bits, last, makes the whole text UTF-8.
    units.back() = u'\u0100';
    const std::string utf8 = Tagged(ZVariant(ZString(units.c_str(), length)));
    EXPECT_EQ(utf8[0], 'u') << length;
    EXPECT_EQ(ReadBack(utf8).ToString(), ZString(units.c_str(), length)) << length;
  }
}

TEST(ZTaggedValue, ReadsAtAnOffsetInsideALargerBlock) {
  const std::string bytes = "xx" + Tagged(ZVariant(int16_t{300})) + Tagged(ZVariant(ZString("hi")));
  ZVariant value;
  const int64_t next = value.ReadTagged(Block(bytes), 2);
  EXPECT_EQ(value.GetInt(), 300);
  EXPECT_EQ(value.ReadTagged(Block(bytes), next), static_cast<int64_t>(bytes.size()));
  EXPECT_EQ(value.ToString(), ZString("hi"));
}

TEST(ZTaggedValue, TruncatedOrMalformedValuesThrow) {
  const std::pair<std::string, const char*> cases[] = {
      {"!", "Unknown variant type."},
      {"q", "Unknown variant type."},
      {"", "Data range not available."},
      {"2\x01", "Data range not available."},
      {"4\x01\x02\x03", "Data range not available."},
      {"8", "Data range not available."},
      {"f\0\0", "Data range not available."},
      {"d\0\0\0\0\0\0\0", "Data range not available."},
      {"u\x02\0\0\0\xC4", "Data range not available."},
      {"u\xFF\xFF\xFF\xFF", "Data range not available."},
      {"u\x01\0", "Data range not available."},
      {"b\x04\0\0\0abc", "Data range not available."},
      {"Z\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", "Data range not available."},
      {"B\0\0\0\0\0\0\0\x80", "Data range not available."},
      {"s", "Invalid buffer GetStringLength call."},
      {"sabc", "Not a terminated string for GetStringLength."},
  };
  for (const auto& [input, message] : cases) {
    const std::string bytes = input;
    ZVariant value;
    value.SetCompressedBuffer("keep", 4, false);
    const ZException e = Caught([&] { value.ReadTagged(Block(bytes), 0); });
    EXPECT_EQ(e.GetMessage(), ZString::FromCString(message)) << bytes;
    // The buffer the value held is untouched.
    ASSERT_NE(value.GetBuffer(), nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(value.GetBuffer()->data), 4), "keep");
  }
  // A count that ends exactly at the block's end reads.
  EXPECT_EQ(ReadBack(std::string("u\x02\0\0\0\xC4\x80", 7)).ToString(), ZString(u"\u0100"));
}

TEST(ZTaggedValue, WriterBuffersSmallValuesAndPassesLargeOnes) {
  ZTestSink sink;
  {
    ZBXWriter out(&sink);
    for (int i = 0; i < 300; ++i) ZVariant(int32_t{100000 + i}).WriteTagged(out);
    EXPECT_EQ(sink.sizes.size(), 1u);  // 1500 bytes: one full buffer went out
    EXPECT_LT(sink.sizes[0], 1024);
    ZVariant big;
    const std::string bytes(5000, 'q');
    big.SetCompressedBuffer(bytes.data(), 5000, false);
    big.WriteTagged(out);
    EXPECT_EQ(sink.sizes.back(), 5000);  // straight to the stream, after the buffered bytes
  }                                      // the destructor writes the rest
  EXPECT_EQ(sink.bytes.size(), 300u * 5 + 5 + 5000);
  ZByteBuffer all;
  all.Attach(sink.bytes.data(), static_cast<int64_t>(sink.bytes.size()));
  ZVariant value;
  int64_t offset = 0;
  for (int i = 0; i < 300; ++i) {
    offset = value.ReadTagged(all, offset);
    ASSERT_EQ(value.GetInt(), 100000 + i);
  }
}

}  // namespace
