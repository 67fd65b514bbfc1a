#include "core/ZStringFormatter.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/ZException.h"

namespace {

using Append = std::function<void(ZStringFormatter&)>;

Append Int(int64_t v) {
  return [v](ZStringFormatter& f) { f.AppendInt(v); };
}
Append UInt(uint64_t v) {
  return [v](ZStringFormatter& f) { f.AppendUInt(v); };
}
Append Double(double v) {
  return [v](ZStringFormatter& f) { f.AppendDouble(v); };
}
Append String(ZString v) {
  return [v](ZStringFormatter& f) { f.AppendString(v); };
}

struct FormatCase {
  const char* format;
  std::vector<Append> appends;
  const char* expected;
};

ZString Format(const FormatCase& c) {
  ZStringFormatter formatter(ZString::FromCString(c.format));
  for (const Append& append : c.appends) append(formatter);
  return formatter.GetOutput();
}

TEST(ZStringFormatter, FormatsTheTableOfFormatTexts) {
  const FormatCase cases[] = {
      {"{{0}}", {}, "{0}"},
      {"a{0}b", {}, "ab"},
      {"{1} of {0}", {Int(3), Int(7)}, "7 of 3"},
      {"{0+}", {Int(0)}, "0"},
      {"{0+}", {Int(5)}, "+5"},
      {"{0+}", {Int(-5)}, "-5"},
      {"{0 5}", {Int(42)}, "   42"},
      {"{0+ 5}", {Int(42)}, "+   42"},
      {"{0:02}", {Int(-5)}, "-05"},
      {"{0x;02}", {UInt(10)}, "0A"},
      {"{0x;02}", {Int(-10)}, "-0A"},
      {"{0.2}", {Double(-0.0000001)}, "0.00"},
      {"{0.0}", {Double(2.5)}, "2"},
      {"{0.0}", {Double(3.5)}, "4"},
      {"{0.12}", {Double(1.0 / 3.0)}, "0.333333333333"},
      {"{0}", {Double(0.5)}, "0.5000"},
      {"{0 6}", {String("abc")}, "abc"},
      {"{0+.1}%", {Double(0)}, "0.0%"},
      {"{0:02}:{1:02}:{2:02}.{3}", {Int(1), Int(2), Int(3), Int(4)}, "01:02:03.4"},
      {"{1.1} {0;.2}", {Double(1.234), Double(5.678)}, "5.7 1.23"},
      {"{+0.2}", {Double(1.5)}, "+1.50"},
      {"{+0.2}", {Double(0.004)}, "0.00"},
      {"{+0.2}", {Double(-0.004)}, "0.00"},
      {"{+0.02}", {Double(-1.5)}, "-1.50"},
      {"{0;+.02} dB", {Double(1e-11)}, "0.00 dB"},
      {"{0+}", {UInt(0)}, "0"},
      {"{0+}", {UInt(18446744073709551615u)}, "+18446744073709551615"},
      {"{0x}", {Int(-9223372036854775807 - 1)}, "-8000000000000000"},
      {"{1}{0}", {String("A"), String("B")}, "BA"},
      {"{0}{1}", {String("A"), String("B")}, "AB"},
      {"{2}{0}{1}", {String("A"), String("B"), String("C")}, "CAB"},
      {"x}}y}z", {}, "x}yz"},
      {"tail}", {}, "tail}"},
      {"{0} {0}", {Int(1)}, " 1"},
      {"{0}, {1}, {2}", {Int(1)}, "1, , "},
      {"{40}{0}", {Int(1)}, "1"},
      {"{-1}{0}", {Int(1)}, "1"},
      {"{31}", {}, ""},
  };
  for (const FormatCase& c : cases)
    EXPECT_EQ(Format(c), ZString::FromCString(c.expected)) << c.format;
}

TEST(ZStringFormatter, AllThirtyTwoPlaceholdersFillInOrder) {
  std::string format;
  for (int i = 31; i >= 0; --i) format += "{" + std::to_string(i) + "}|";
  ZStringFormatter formatter(ZString::FromCString(format.c_str()));
  std::string expected;
  for (int i = 0; i < 32; ++i) formatter.AppendInt(i);
  for (int i = 31; i >= 0; --i) expected += std::to_string(i) + "|";
  EXPECT_EQ(formatter.GetOutput(), ZString::FromCString(expected.c_str()));
}

TEST(ZStringFormatter, LongTextsAndWideArgumentsKeepTheirPlaces) {
  const std::string literal(300, 'l');
  const std::string format = literal + "{1}" + literal + "{0}";
  const std::u16string wide(100, u'\u00FC');
  ZStringFormatter formatter(ZString::FromCString(format.c_str()));
  formatter.AppendString(ZString(wide.c_str())).AppendString("\xE9");
  const ZString out = formatter.GetOutput();
  ASSERT_EQ(out.Length(), 701);
  EXPECT_EQ(out.Mid(0, 300), ZString::FromCString(literal.c_str()));
  EXPECT_EQ(out[300], u'\u00E9');
  EXPECT_EQ(out.Mid(601, 100), ZString(wide.c_str()));
}

TEST(ZStringFormatter, AFormatEndingInsideAPlaceholderThrows) {
  for (const char* format : {"{", "{0", "{0.2", "abc{1 ", "{0:0", "{{{"}) {
    try {
      ZStringFormatter formatter(ZString::FromCString(format));
      ADD_FAILURE() << "no exception for " << format;
    } catch (const ZException& e) {
      EXPECT_EQ(e.GetMessage(), ZString("Formatting string ends inside a placeholder."));
      EXPECT_EQ(e.GetCode(), 0);
    }
  }
}

TEST(ZStringFormatter, TheFormatEndsAtItsFirstZeroUnit) {
  const char16_t format[] = {u'a', u'{', u'0', u'}', 0, u'{', u'1'};
  ZStringFormatter formatter(ZString(format, 7));
  formatter.AppendInt(5);
  EXPECT_EQ(formatter.GetOutput(), ZString("a5"));
}

TEST(ZStringFormatter, ExceptionMessageFromAFormatter) {
  const ZException e = ZException::FromFormatter(
      {}, ZStringFormatter("Invalid lock multiparameter number {0}.").AppendInt(7),
      ZException::kArgumentOutOfRange);
  EXPECT_EQ(e.GetMessage(), ZString("Invalid lock multiparameter number 7."));
  EXPECT_EQ(e.GetCode(), 2);
  EXPECT_TRUE(e.GetContext().IsEmpty());
}

}  // namespace
