#include "core/ZVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/ZMemoryStream.h"
#include "core/ZZlibStream.h"
#include "tests/core/ZCaught.h"
#include "tests/core/ZTestStreams.h"

namespace {

ZVariant Text(const char16_t* text) { return ZVariant(ZString(text)); }

ZVariant Buffer(const std::string& bytes, bool compress = false) {
  ZVariant value;
  value.SetCompressedBuffer(bytes.data(), static_cast<int64_t>(bytes.size()), compress);
  return value;
}

struct Conversion {
  const char* name;
  ZVariant value;
  bool asBool;
  int16_t asInt16;
  int32_t asInt;
  int64_t asInt64;
  double asDouble;
};

TEST(ZVariant, ConversionTable) {
  const Conversion cases[] = {
      {"int64 2^32+1", ZVariant(int64_t{0x100000001}), true, 1, 1, 0x100000001, 4294967297.0},
      {"int64 -1", ZVariant(int64_t{-1}), true, -1, -1, -1, -1},
      {"int32 70000", ZVariant(int32_t{70000}), true, 4464, 70000, 70000, 70000},
      {"int16 -300", ZVariant(int16_t{-300}), true, -300, -300, -300, -300},
      {"int8 -5", ZVariant(int8_t{-5}), true, -5, -5, -5, -5},
      {"int8 0", ZVariant(int8_t{0}), false, 0, 0, 0, 0},
      {"float 2.5", ZVariant(2.5f), true, 2, 2, 2, 2.5},
      {"float 3.5", ZVariant(3.5f), true, 4, 4, 4, 3.5},
      {"float -2.5", ZVariant(-2.5f), true, -2, -2, -2, -2.5},
      {"double 1e-11", ZVariant(1e-11), false, 0, 0, 0, 1e-11},
      {"double 1e-10", ZVariant(1e-10), true, 0, 0, 0, 1e-10},
      {"double 1e12", ZVariant(1e12), true, -1, INT32_MAX, INT32_MAX, 1e12},
      {"text -12abc", Text(u"-12abc"), true, -12, -12, -12, -12},
      {"text 1,5", Text(u"1,5"), true, 1, 1, 1, 1.5},
      {"text 300", Text(u"300"), true, 300, 300, 300, 300},
      {"text 512", Text(u"512"), false, 512, 512, 512, 512},
      {"text 70000", Text(u"70000"), true, 4464, 70000, 70000, 70000},
      {"text +5", Text(u"+5"), false, 0, 0, 0, 5},
      {"text ' 5'", Text(u" 5"), false, 0, 0, 0, 5},
      {"text true", Text(u"true"), false, 0, 0, 0, 0},
      {"text 2.5kHz", Text(u"2.5kHz"), true, 2, 2, 2, 2.5},
      {"text 1e3x", Text(u"1e3x"), true, 1, 1, 1, 1000},
      {"text 1e", Text(u"1e"), true, 1, 1, 1, 1},
      {"text 0x10", Text(u"0x10"), false, 0, 0, 0, 0},
      {"text empty", ZVariant(), false, 0, 0, 0, 0},
      {"text 9223372036854775808", Text(u"9223372036854775808"), false, 0, 0, INT64_MIN,
       9223372036854775808.0},
      {"buffer", Buffer("abc"), false, 0, 0, 0, 0},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(c.value.GetBool(), c.asBool) << c.name;
    EXPECT_EQ(c.value.GetInt16(), c.asInt16) << c.name;
    EXPECT_EQ(c.value.GetInt(), c.asInt) << c.name;
    EXPECT_EQ(c.value.GetInt64(), c.asInt64) << c.name;
    EXPECT_DOUBLE_EQ(c.value.GetDouble(), c.asDouble) << c.name;
    EXPECT_FLOAT_EQ(c.value.GetFloat(), static_cast<float>(c.asDouble)) << c.name;
  }
}

TEST(ZVariant, TextForms) {
  const std::pair<ZVariant, ZString> cases[] = {
      {ZVariant(int64_t{-1234567890123}), "-1234567890123"},
      {ZVariant(int8_t{-128}), "-128"},
      {ZVariant(0.1f), "0.100000"},
      {ZVariant(1e-7f), "0.000000"},
      {ZVariant(0.1), "0.1"},
      {ZVariant(1e20), "1e+20"},
      {ZVariant(123456789012345.0), "1.23456789012e+14"},
      {Text(u"x\u00E9"), ZString(u"x\u00E9")},
      {Buffer("abc"), "$YWJj"},
      {ZVariant(), ""},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(value.ToString(), text);
    ZString held(u"an old text long enough to live in a heap block of its own, not inline");
    const ZString sharer(held);
    held.AssignNumber(value);
    EXPECT_EQ(held, text);
    EXPECT_EQ(sharer.ShareCount(), 1) << "the old text is released";
  }
  ZVariant empty;
  empty.SetCompressedBuffer("", 0, false);
  EXPECT_EQ(empty.GetType(), ZVariant::kText);
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(ZVariant, ToNumberKeepsRealsExactAndReadsTextAsANumber) {
  const std::pair<ZVariant, double> cases[] = {
      {ZVariant(1e-7f), double{1e-7f}},  // its text is "0.000000"
      {ZVariant(1.0 / 3.0), 1.0 / 3.0},   // its text keeps 12 digits
      {ZVariant(int32_t{-7}), -7.0},
      {Text(u"2,5"), 2.5},
  };
  for (const auto& [value, number] : cases)
    EXPECT_EQ(value.ToNumber(), number) << value.ToString().ToUtf8();
  EXPECT_TRUE(std::isnan(Text(u"nan").ToNumber()));
  EXPECT_EQ(Text(u"nan").GetDouble(), 0.0);
}

TEST(ZVariant, CopiesNeverShareBufferBytes) {
  const ZVariant original = Buffer("abc");
  ZVariant copy(original);
  ZVariant assigned;
  assigned = original;
  ASSERT_NE(copy.GetBuffer(), nullptr);
  EXPECT_NE(copy.GetBuffer()->data, original.GetBuffer()->data);
  EXPECT_NE(assigned.GetBuffer()->data, original.GetBuffer()->data);
  EXPECT_EQ(copy.Compare(original), 0);
  EXPECT_EQ(assigned.Compare(original), 0);
  assigned = int32_t{5};
  EXPECT_EQ(assigned.GetType(), ZVariant::kInt32);
  EXPECT_EQ(assigned.GetInt(), 5);
  assigned.Clear();
  EXPECT_EQ(assigned.GetType(), ZVariant::kText);
  EXPECT_TRUE(assigned.IsEmpty());
}

TEST(ZVariant, CompressedBufferWritesBackWhatWasGiven) {
  std::string data(10000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 7);
  const ZVariant value = Buffer(data, true);
  EXPECT_EQ(value.GetType(), ZVariant::kBuffer);
  EXPECT_TRUE(value.IsCompressed());
  EXPECT_FALSE(value.GetBool());
  EXPECT_LT(value.GetBuffer()->size, 1000);
  ZTestSink sink;
  EXPECT_EQ(value.WriteBytesToStream(sink, false, true, INT64_MAX), 10000);
  EXPECT_EQ(sink.bytes, data);
  ZTestSink some;
  EXPECT_EQ(value.WriteBytesToStream(some, false, true, 100), 100);
  EXPECT_EQ(some.bytes, data.substr(0, 100));
  ZTestSink plain;
  EXPECT_EQ(Buffer("xyz").WriteBytesToStream(plain, false, true, 2), 2);
  EXPECT_EQ(plain.bytes, "xy");
}

TEST(ZVariant, TextValuesWriteTheirDecodedBytes) {
  const std::tuple<const char16_t*, bool, bool, std::string> cases[] = {
      {u"$YWJj", false, true, "abc"},
      {u"616263", false, true, "abc"},
      {u"YWJj", false, false, "abc"},
      {u"$YWJj", true, true, "abc"},  // not zlib data: written raw
  };
  for (const auto& [text, inflate, allowPrefix, bytes] : cases) {
    ZTestSink sink;
    EXPECT_EQ(Text(text).WriteBytesToStream(sink, inflate, allowPrefix, INT64_MAX), 3);
    EXPECT_EQ(sink.bytes, bytes);
  }
  // A zlib-compressed text is inflated when asked.
  const ZString packed = Buffer("hello hello hello", true).ToString();
  ZTestSink sink;
  EXPECT_EQ(ZVariant(packed).WriteBytesToStream(sink, true, true, INT64_MAX), 17);
  EXPECT_EQ(sink.bytes, "hello hello hello");
  const ZException e = Caught([] {
    ZTestSink target;
    ZVariant(3.0).WriteBytesToStream(target, false, true, 10);
  });
  EXPECT_EQ(e.GetMessage(), ZString("Not a buffer variant."));
}

TEST(ZVariant, CorruptCompressedBufferThrows) {
  ZVariant value = Buffer("hello", true);
  const ZByteBuffer* stored = value.GetBuffer();
  for (int64_t i = 2; i < stored->size; ++i) stored->data[i] ^= 0x5A;
  ZTestSink sink;
  EXPECT_THROW(value.WriteBytesToStream(sink, false, true, INT64_MAX), ZException);
}

TEST(ZVariant, AppendText) {
  ZVariant value(int32_t{7});
  value.AppendText("ab");
  EXPECT_EQ(value.GetType(), ZVariant::kText);
  EXPECT_EQ(value.ToString(), ZString("ab"));
  value.AppendText(ZString(u"\u0100cdefghijklmnopqrstuvwxyz"));
  EXPECT_EQ(value.ToString(), ZString(u"ab\u0100cdefghijklmnopqrstuvwxyz"));
}

int Sign(int32_t x) { return (x > 0) - (x < 0); }

TEST(ZVariant, CompareTable) {
  const std::tuple<ZVariant, ZVariant, int> cases[] = {
      {ZVariant(int32_t{2147483647}), ZVariant(int32_t{-1}), 1},
      {ZVariant(int64_t{-5}), ZVariant(int64_t{3}), -1},
      {ZVariant(int8_t{5}), ZVariant(5.0), 0},
      {Text(u"5"), ZVariant(int32_t{5}), 0},
      {ZVariant(1.0), ZVariant(1.0 + 1e-11), 0},
      {ZVariant(1.0), ZVariant(1.0 + 1e-9), -1},
      {ZVariant(2.0f), ZVariant(1.0f), 1},
      {Buffer("ab"), Buffer("abc"), -1},
      {Buffer("abd"), Buffer("abc"), 1},
      {Buffer("ab\xFF"), Buffer("ab\x01"), 1},
      {Text(u"caf\u00E9"), Text(u"cafe"), 0},
      {Text(u"Cafe"), Text(u"cafe"), -1},
      {Text(u"abc"), ZVariant(ZString("abd")), -1},
      {Buffer("abc"), Text(u"$YWJj"), 0},
  };
  for (const auto& [a, b, sign] : cases) {
    EXPECT_EQ(Sign(a.Compare(b)), sign) << a.ToString().ToUtf8() << " vs " << b.ToString().ToUtf8();
    EXPECT_EQ(Sign(b.Compare(a)), -sign)
        << b.ToString().ToUtf8() << " vs " << a.ToString().ToUtf8();
  }
  EXPECT_EQ(ZVariant(int16_t{5}).Compare(ZVariant(int16_t{-3})), 8);
}

}  // namespace
