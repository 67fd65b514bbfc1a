#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>

#include "core/ZException.h"
#include "core/ZString.h"

namespace {

TEST(ZStringNumber, ToNumberReadsACommaLikeAPoint) {
  struct Case {
    ZString text;
    double expected;
  };
  const Case cases[] = {
      {"0,5", 0.5},         {"0.5", 0.5},       {ZString(u"0,5"), 0.5}, {ZString(u"0.5"), 0.5},
      {"1,234.5", 1.234},   {"", 0.0},          {"abc", 0.0},           {"-3e2", -300.0},
      {"12 dB", 12.0},      {"  \t+7.25x", 7.25}, {"0x1A", 26.0},       {"1e", 1.0},
      {".5", 0.5},          {"+-1", 0.0},       {"1e999", HUGE_VAL},    {"-1e-999", -0.0},
      {ZString(u"3\u00B0"), 3.0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text.ToNumber(), c.expected) << c.text.ToUtf8();
  EXPECT_TRUE(std::isnan(ZString("nan").ToNumber()));
  EXPECT_TRUE(std::isinf(ZString("-Infinity").ToNumber()));
}

// A user locale with a decimal comma must change nothing.
TEST(ZStringNumber, ConversionsIgnoreTheUserLocale) {
  const char* german = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
  if (!german) german = std::setlocale(LC_NUMERIC, "de_DE");
  if (!german) GTEST_SKIP() << "no locale with a decimal comma is installed";
  const double read = ZString("1.5").ToNumber();
  const ZString written = ZString::FromDouble(1.5, 2);
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(read, 1.5);
  EXPECT_EQ(written, ZString("1.50"));
}

struct DoubleCase {
  double value;
  int8_t decimals;
  const char* expected;
};

TEST(ZStringNumber, FromDoubleRoundsByItsDecimals) {
  const DoubleCase cases[] = {
      {2.5, 0, "2"},          {3.5, 0, "4"},          {-2.5, 0, "-2"},
      {-0.4, 0, "0"},         {1e10, 0, "-2147483648"}, {-1e10, 0, "-2147483648"},
      {2147483647.0, 0, "2147483647"}, {std::nan(""), 0, "-2147483648"},
      {-0.0000001, 2, "0.00"}, {1234.5678, 2, "1234.57"}, {1.005, 2, "1.00"},
      {-0.004, 2, "0.00"},    {-0.04, 1, "0.0"},      {-0.05001, 1, "-0.1"},
      {0.5, 4, "0.5000"},     {-1.25, 1, "-1.2"},     {0.000001, 6, "0.000001"},
      {0.000123456, 12, "0.000123456"}, {1e20, 10, "1e+20"}, {1.0 / 3.0, 12, "0.333333333333"},
      {-0.0000001, 10, "-1e-07"}, {0.1, 17, "0.10000000000000001"},
  };
  for (const DoubleCase& c : cases)
    EXPECT_EQ(ZString::FromDouble(c.value, c.decimals), ZString::FromCString(c.expected))
        << c.value << " with " << int(c.decimals);
  EXPECT_EQ(ZString::FromDouble(1e300, 9).Length(), 311);
}

TEST(ZStringNumber, FromIntegerPadsInsideTheSign) {
  struct Case {
    int64_t value;
    int8_t radix;
    int8_t width;
    char16_t pad;
    const char* expected;
  };
  const Case cases[] = {
      {255, 16, 4, u'0', "00FF"},  {-42, 10, 0, u' ', "-42"}, {0, 2, 0, u' ', "0"},
      {5, 10, 1, u'0', "5"},       {-5, 10, 3, u'0', "-005"}, {-5, 10, 3, u' ', "-  5"},
      {255, 2, 0, u' ', "11111111"}, {35, 16, 0, u' ', "23"},
      {std::numeric_limits<int64_t>::min(), 10, 0, u' ', "-9223372036854775808"},
      {std::numeric_limits<int64_t>::max(), 16, 0, u' ', "7FFFFFFFFFFFFFFF"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZString::FromInteger(c.value, c.radix, c.width, c.pad),
              ZString::FromCString(c.expected))
        << c.value;
  const ZString wide = ZString::FromInteger(-1, 2, 62, u'0');
  EXPECT_EQ(wide.Length(), 63);
  EXPECT_EQ(wide.Kind(), 2);
}

TEST(ZStringNumber, HexDigitValue) {
  EXPECT_EQ(HexDigitValue(u'0'), 0);
  EXPECT_EQ(HexDigitValue(u'9'), 9);
  EXPECT_EQ(HexDigitValue(u'f'), 15);
  EXPECT_EQ(HexDigitValue(u'F'), 15);
  EXPECT_EQ(HexDigitValue(u'a'), 10);
  for (const char16_t bad : {u'g', u'G', u'/', u':', u'@', u'`', u'\uFF10'}) {
    try {
      HexDigitValue(bad);
      ADD_FAILURE() << "no exception for " << int(bad);
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Invalid character to be converted to a number."));
      EXPECT_EQ(e.GetCode(), 0);
      EXPECT_TRUE(e.GetContext().IsEmpty());
    }
  }
}

}  // namespace
